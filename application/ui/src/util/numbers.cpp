/*
 * Stateless helpers that pick a result by comparison alone, without rounding or scaling.
 */
#include "numbers.h"

int sign(int value)
{
    return value > 0 ? 1 : value < 0 ? -1 : 0;
}

float clamp(float value, float low, float high)
{
    if (value < low) {
        return low;
    }
    if (value > high) {
        return high;
    }
    return value;
}
