// The anti-aliased edge drawer: the edge's pixels at full value and, where
// it steps diagonally, the two corner pixels at one third.
#include "raster.h"

#include <stdlib.h>

namespace zef {

namespace {

struct Levels {
    int full;
    int third;
};

Levels levelsOf(const Raster& r)
{
    if (r.fullValue) {
        return {255, 85};
    }
    return r.factor == 2 ? Levels{3, 1} : Levels{15, 5};
}

// Columns the drawer may write: the pitch, or fewer where the pipeline
// keeps the row's end clear (a halo's right margin).
int writableColumns(const Raster& r) { return r.columns < r.pitch ? r.columns : r.pitch; }

// A write only raises a pixel, comparing with the present byte as signed;
// the pixel then keeps the bits of both.
void put(Raster& r, int x, int y, int value)
{
    if (r.bitmap == nullptr || x < 0 || x >= writableColumns(r) || y < 0 || y >= r.rows) {
        return;
    }
    uint8_t& p = r.bitmap[static_cast<long>(y) * r.pitch + x];
    if (value > static_cast<int8_t>(p)) {
        p = static_cast<uint8_t>(value | p);
    }
}

}  // namespace

void aaEdge(Raster& r, int x0, int y0, int x1, int y1)
{
    x0 += r.pixelShiftX;
    x1 += r.pixelShiftX;
    y0 += r.pixelShiftY;
    y1 += r.pixelShiftY;
    const Levels lv = levelsOf(r);
    if (y0 == y1) {
        if (x0 == x1 || r.bitmap == nullptr || y0 < 0 || y0 >= r.rows) {
            return;
        }
        int lo = x0 < x1 ? x0 : x1;
        int hi = x0 < x1 ? x1 : x0;
        const int width = writableColumns(r);
        if (hi < 0 || lo >= width) {
            return;
        }
        lo = lo < 0 ? 0 : lo;
        hi = hi >= width ? width - 1 : hi;
        uint8_t* row = r.bitmap + static_cast<long>(y0) * r.pitch;
        for (int x = lo; x <= hi; ++x) {
            row[x] = static_cast<uint8_t>(lv.full);
        }
        return;
    }
    put(r, x0, y0, lv.full);
    put(r, x1, y1, lv.full);
    const int adx = abs(x1 - x0);
    const int ady = abs(y1 - y0);
    if (adx == 0) {
        const int sy = y1 > y0 ? 1 : -1;
        for (int y = y0 + sy; y != y1; y += sy) {
            put(r, x0, y, lv.full);
        }
        return;
    }
    if (adx >= ady) {
        // From the end with the smaller x.
        int x = x0 < x1 ? x0 : x1;
        int y = x0 < x1 ? y0 : y1;
        const int xe = x0 < x1 ? x1 : x0;
        const int sy = (x0 < x1 ? y1 - y0 : y0 - y1) > 0 ? 1 : -1;
        int e = -adx;
        while (x != xe) {
            e += 2 * ady;
            if (e > 0) {
                e -= 2 * adx;
                put(r, x + 1, y, lv.third);
                put(r, x, y + sy, lv.third);
                ++x;
                y += sy;
            } else {
                ++x;
            }
            put(r, x, y, lv.full);
        }
        return;
    }
    int y = y0 < y1 ? y0 : y1;
    int x = y0 < y1 ? x0 : x1;
    const int ye = y0 < y1 ? y1 : y0;
    const int sx = (y0 < y1 ? x1 - x0 : x0 - x1) > 0 ? 1 : -1;
    int e = -ady;
    while (y != ye) {
        e += 2 * adx;
        if (e >= 0) {
            e -= 2 * ady;
            put(r, x, y + 1, lv.third);
            put(r, x + sx, y, lv.third);
            ++y;
            x += sx;
        } else {
            ++y;
        }
        put(r, x, y, lv.full);
    }
}

}  // namespace zef
