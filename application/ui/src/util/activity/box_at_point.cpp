/*
 * Forwards the hit test, with its in-out point, to the toolkit.
 */
#include "box_at_point.h"

#include <lite/box.h>

LiteBox* getBoxAtPoint(LiteBox* box, int* x, int* y, int* active)
{
    return lite_get_box_at_point(box, x, y, active);
}
