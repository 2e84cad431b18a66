// The mono line drawer: every pixel the line passes, both ends included.
#include "raster.h"

#include <stdlib.h>

namespace zef {

void monoLine(Raster& r, int x0, int y0, int x1, int y1)
{
    x0 += r.shiftX;
    x1 += r.shiftX;
    y0 += r.shiftY;
    y1 += r.shiftY;
    // A line without length sets no pixel, not even its own point.
    if (x0 == x1 && y0 == y1) {
        return;
    }
    if (y0 == y1) {
        spanSet(r, x0 < x1 ? x0 : x1, x0 < x1 ? x1 : x0, y0);
        return;
    }
    const int adx = abs(x1 - x0);
    const int ady = abs(y1 - y0);
    // A zero step lets the loop below draw vertical lines as well as diagonals.
    const int sx = x1 > x0 ? 1 : (x1 < x0 ? -1 : 0);
    const int sy = y1 > y0 ? 1 : -1;
    if (adx == 0 || adx == ady) {
        for (int k = 0; k <= ady; ++k) {
            pixelSet(r, x0 + sx * k, y0 + sy * k);
        }
        return;
    }
    const bool sameSense = (sx > 0) == (sy > 0);
    pixelSet(r, x0, y0);
    if (adx > ady) {
        // Ties go as in xMajor of the edge walker: from (0,0) to (4,1) the step comes at x = 3,
        // but towards (4,-1) it comes at x = 2, where e is 0.
        const bool strict = sameSense;
        int y = y0;
        int e = -adx;
        for (int x = x0; x != x1;) {
            x += sx;
            e += 2 * ady;
            if (strict ? e > 0 : e >= 0) {
                y += sy;
                e -= 2 * adx;
            }
            pixelSet(r, x, y);
        }
        return;
    }
    // Steep lines turn the tie rule round, as yMajor does: from (0,0) to (1,4) x steps at y = 2.
    const bool strict = !sameSense;
    int x = x0;
    int e = -ady;
    for (int y = y0; y != y1;) {
        y += sy;
        e += 2 * adx;
        if (strict ? e > 0 : e >= 0) {
            x += sx;
            e -= 2 * ady;
        }
        pixelSet(r, x, y);
    }
}

}  // namespace zef
