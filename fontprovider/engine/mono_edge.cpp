// The mono edge walker of direct rendering: crossings as at the higher
// factors, plus the pixels that a stroke narrower than a pixel would lose.
#include "raster.h"

#include <stdlib.h>

namespace zef {

namespace {

// Steps one pixel in x at a time and adds a crossing when y moves; on steps that stay in the row,
// edges with x and y running in the same sense set the pixel instead. From (0,0) to (5,2) it sets
// (0,0), (1,0), (3,1) and (5,2) and adds crossings at (5,2) and (2,1).
int xMajor(Raster& r, int x0, int y0, int x1, int y1, int direction)
{
    const int adx = abs(x1 - x0);
    const int ady = abs(y1 - y0);
    const int sx = x1 > x0 ? 1 : -1;
    const int sy = y1 > y0 ? 1 : -1;
    const bool xInc = sx > 0;
    const bool yInc = sy > 0;
    const bool sameSense = xInc == yInc;
    if (!(!xInc && yInc)) {
        pixelSet(r, x0, y0);
    }
    // The end row gets its crossing here, at x1, so the loop must not add another when it reaches
    // y1. Edges of opposite sense get theirs from the loop.
    if (sameSense) {
        insertCrossing(r, x1, y1, direction);
    }
    int x = x0;
    int y = y0;
    int e = -adx;
    while (x != x1) {
        x += sx;
        e += 2 * ady;
        // On a tie (e == 0) only edges of opposite sense step. yMajor has it the other way round.
        const bool change = sameSense ? e > 0 : e >= 0;
        if (!change) {
            if (sameSense) {
                pixelSet(r, x, y);
            }
            continue;
        }
        y += sy;
        e -= 2 * adx;
        if (xInc && yInc) {
            if (y < y1 && insertCrossing(r, x, y, direction) < 0) {
                return -1;
            }
        } else if (!xInc && !yInc) {
            if (y > y1) {
                if (insertCrossing(r, x, y, direction) < 0) {
                    return -1;
                }
            } else {
                pixelSet(r, x, y);
            }
        } else if (insertCrossing(r, x, y, direction) < 0) {
            return -1;
        }
    }
    return 0;
}

// Adds one crossing per row, leaving out the start row and including the end row. From (0,0) to
// (1,3) downwards these are (0,1), (1,2) and (1,3).
int yMajor(Raster& r, int x0, int y0, int x1, int y1, int direction)
{
    const int adx = abs(x1 - x0);
    const int ady = abs(y1 - y0);
    const int sx = x1 > x0 ? 1 : -1;
    const int sy = y1 > y0 ? 1 : -1;
    const bool sameSense = (sx > 0) == (sy > 0);
    int x = x0;
    int e = -ady;
    for (int y = y0; y != y1;) {
        y += sy;
        e += 2 * adx;
        if (sameSense ? e >= 0 : e > 0) {
            x += sx;
            e -= 2 * ady;
        }
        if (insertCrossing(r, x, y, direction) < 0) {
            return -1;
        }
    }
    return 0;
}

}  // namespace

int monoEdge(Raster& r, int x0, int y0, int x1, int y1)
{
    x0 += r.shiftX;
    x1 += r.shiftX;
    y0 += r.shiftY;
    y1 += r.shiftY;
    // A horizontal edge adds no crossing and leaves r.remembered alone, so the next sloped edge is
    // still compared with the last sloped one.
    if (y0 == y1) {
        if (x0 != x1) {
            spanSet(r, x0 < x1 ? x0 : x1, x0 < x1 ? x1 : x0, y0);
        }
        return 0;
    }
    const int direction = y1 > y0 ? kDown : kUp;
    // The walks below add no crossing on the start row, since the edge before has ended there with
    // its own. Where the contour turns from down to up or back, that row needs a second one, and
    // r.remembered carries the direction from call to call to notice it.
    if (direction != r.remembered) {
        insertCrossing(r, x0, y0, direction);
        r.remembered = direction;
    }
    const int adx = abs(x1 - x0);
    const int ady = abs(y1 - y0);
    const int sy = y1 > y0 ? 1 : -1;
    if (adx == 0) {
        insertCrossing(r, x1, y1, direction);
        for (int y = y0 + sy; y != y1; y += sy) {
            if (insertCrossing(r, x0, y, direction) < 0) {
                return -1;
            }
        }
        return 0;
    }
    if (adx == ady) {
        const int sx = x1 > x0 ? 1 : -1;
        pixelSet(r, x0, y0);
        insertCrossing(r, x1, y1, direction);
        int x = x0;
        for (int y = y0 + sy; y != y1; y += sy) {
            x += sx;
            if (insertCrossing(r, x, y, direction) < 0) {
                return -1;
            }
        }
        return 0;
    }
    // Equal, vertical and horizontal cases have returned by now, so both walkers can rely on adx
    // and ady being non-zero and different.
    return ady < adx ? xMajor(r, x0, y0, x1, y1, direction) : yMajor(r, x0, y0, x1, y1, direction);
}

}  // namespace zef
