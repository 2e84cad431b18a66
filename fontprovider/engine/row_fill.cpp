// Filling the sorted crossing rows: whole pixels at factor 1, counted
// subsamples reduced into grey levels at factors 2 and 4.
#include "raster.h"

#include <string.h>

namespace zef {

void fillRows(Raster& r)
{
    for (int y = r.bandFirst; y <= r.bandLast; ++y) {
        const uint16_t* row = crossingRow(r, y);
        if (row[0] == 0) {
            continue;
        }
        windingWalk(row, [&](int xa, int xb) { spanSet(r, xa, xb, y); });
    }
}

void reduceRows(Raster& r)
{
    const int f = r.factor;
    const int cap = f == 2 ? 3 : 15;
    const int scale = r.fullValue ? (f == 2 ? 85 : 17) : 1;
    for (int out = 0; out < r.rows; ++out) {
        const int first = r.bandFirst + out * f;
        if (first + f - 1 > r.bandLast) {
            break;
        }
        bool any = false;
        for (int k = 0; k < f; ++k) {
            any = any || crossingRow(r, first + k)[0] != 0;
        }
        if (!any) {
            continue;
        }
        uint16_t* acc = r.accumulator;
        memset(acc, 0, sizeof(uint16_t) * static_cast<size_t>(r.columns));
        int touchedLo = r.columns;
        int touchedHi = -1;
        for (int k = 0; k < f; ++k) {
            windingWalk(crossingRow(r, first + k), [&](int xa, int xb) {
                const int pa = xa / f;
                const int pb = xb / f;
                if (pa >= r.columns) {
                    return;
                }
                if (pa == pb) {
                    acc[pa] += static_cast<uint16_t>(xb % f - xa % f + 1);
                } else {
                    acc[pa] += static_cast<uint16_t>(f - xa % f);
                    const int last = pb < r.columns ? pb : r.columns;
                    for (int p = pa + 1; p < last; ++p) {
                        acc[p] += static_cast<uint16_t>(f);
                    }
                    if (pb < r.columns) {
                        acc[pb] += static_cast<uint16_t>(xb % f + 1);
                    }
                }
                touchedLo = pa < touchedLo ? pa : touchedLo;
                const int hi = pb < r.columns ? pb : r.columns - 1;
                touchedHi = hi > touchedHi ? hi : touchedHi;
            });
        }
        uint8_t* target = r.coverage != nullptr ? r.coverage + static_cast<long>(out) * r.columns
                                                : r.bitmap + static_cast<long>(out) * r.pitch;
        for (int p = touchedLo; p <= touchedHi; ++p) {
            int v = acc[p] > cap ? cap : acc[p];
            v *= scale;
            if (v > target[p]) {
                target[p] = static_cast<uint8_t>(v);
            }
        }
    }
}

}  // namespace zef
