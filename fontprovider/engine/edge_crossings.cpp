// Edge conversion at factors 2 and 4: one crossing for every row an edge
// passes, the start row only when the edge turns the contour's direction.
#include "raster.h"

#include <stdlib.h>

namespace zef {

int edgeToCrossings(Raster& r, int x0, int y0, int x1, int y1)
{
    x0 += r.shiftX;
    x1 += r.shiftX;
    y0 += r.shiftY;
    y1 += r.shiftY;
    if (y0 == y1) {
        // A horizontal edge closes its own row at supersampled resolution.
        if (x0 != x1) {
            insertCrossing(r, x0 < x1 ? x0 : x1, y0, kUp);
            insertCrossing(r, x0 < x1 ? x1 : x0, y0, kDown);
        }
        return 0;
    }
    const int direction = y1 > y0 ? kDown : kUp;
    if (direction != r.remembered) {
        insertCrossing(r, x0, y0, direction);
        r.remembered = direction;
    }
    insertCrossing(r, x1, y1, direction);

    const int adx = abs(x1 - x0);
    const int ady = abs(y1 - y0);
    if (ady <= adx) {
        // Walk from the smaller x so that both directions give the same rows.
        const bool fromStart = x0 <= x1;
        int x = fromStart ? x0 : x1;
        int y = fromStart ? y0 : y1;
        const int ye = fromStart ? y1 : y0;
        const int sy = ye > y ? 1 : -1;
        // The walk of the error term e (from -adx, +2*ady a column, -2*adx
        // a row) taken a row at a time: with -e = a*2*ady + b before a row,
        // the row comes a+1 columns on, and the next row's a and b follow
        // from the quotient and remainder of 2*adx by 2*ady. The walk makes
        // ady rows; the last one, the end row, takes no crossing here.
        const int twoDy = 2 * ady;
        const int q = (2 * adx) / twoDy;
        const int rem = (2 * adx) % twoDy;
        int a = adx / twoDy;
        int b = adx % twoDy;
        for (int k = 1; k < ady; ++k) {
            x += a + 1;
            y += sy;
            if (insertCrossing(r, x, y, direction) < 0) {
                return -1;
            }
            b += rem;
            if (b >= twoDy) {
                b -= twoDy;
                a = q;
            } else {
                a = q - 1;
            }
        }
    } else {
        const bool fromStart = y0 < y1;
        int x = fromStart ? x0 : x1;
        const int ys = fromStart ? y0 : y1;
        const int xe = fromStart ? x1 : x0;
        const int ye = fromStart ? y1 : y0;
        const int sx = xe > x ? 1 : -1;
        int e = -ady;
        // Rows and columns all inside the table: the crossings go straight
        // into the rows, one row further each, with nothing to clip.
        const int xlo = x0 < x1 ? x0 : x1;
        const int xhi = x0 < x1 ? x1 : x0;
        if (r.table != nullptr && ys + 1 >= r.bandFirst && ye - 1 <= r.bandLast && xlo >= 0 &&
            xhi <= r.lastColumn && xhi <= kCrossingX) {
            const uint16_t bit = direction == kDown ? kCrossingDown : 0;
            uint16_t* row = r.table + (ys + 1 - r.bandFirst) * r.perRow;
            const int twoDx = 2 * adx;
            const int twoDy = 2 * ady;
            for (int y = ys + 1; y < ye; ++y, row += r.perRow) {
                e += twoDx;
                if (e >= 0) {
                    x += sx;
                    e -= twoDy;
                }
                if (row[0] + 2 >= r.perRow) {
                    return -1;
                }
                row[1 + row[0]] = static_cast<uint16_t>(x | bit);
                ++row[0];
            }
            return 0;
        }
        for (int y = ys + 1; y < ye; ++y) {
            e += 2 * adx;
            if (e >= 0) {
                x += sx;
                e -= 2 * ady;
            }
            if (insertCrossing(r, x, y, direction) < 0) {
                return -1;
            }
        }
    }
    return 0;
}

}  // namespace zef
