#include "raster.h"

namespace zef {

int bandRows(const Raster& r)
{
    return r.bandLast >= r.bandFirst ? r.bandLast - r.bandFirst + 1 : 0;
}

int layCrossingTable(Raster& r, void* space, uint32_t bytes)
{
    const int rows = bandRows(r);
    if (rows <= 0 || space == nullptr) {
        return -1;
    }
    const int64_t perRow = (static_cast<int64_t>(bytes / static_cast<uint32_t>(rows)) - 2) / 2;
    if (perRow < 2) {
        return -1;
    }
    r.table = static_cast<uint16_t*>(space);
    r.perRow = perRow > 0x7FFF ? 0x7FFF : static_cast<int>(perRow);
    clearCrossingTable(r);
    return 0;
}

void clearCrossingTable(Raster& r)
{
    const int rows = bandRows(r);
    const long step = r.perRow;
    uint16_t* row = r.table;
    int i = 0;
    for (; i + 4 <= rows; i += 4, row += 4 * step) {
        row[0] = 0;
        row[step] = 0;
        row[2 * step] = 0;
        row[3 * step] = 0;
    }
    for (; i < rows; ++i, row += step) {
        row[0] = 0;
    }
}

// Crossings by column, direction bits aside, equal columns in the order
// they came: a stable insertion sort, since a row holds a handful of
// crossings that mostly arrive in order already.
void sortCrossingRows(Raster& r)
{
    const int rows = bandRows(r);
    for (int i = 0; i < rows; ++i) {
        uint16_t* row = r.table + i * r.perRow;
        uint16_t* c = row + 1;
        const int n = row[0];
        for (int k = 1; k < n; ++k) {
            const uint16_t v = c[k];
            const int x = v & kCrossingX;
            int j = k;
            while (j > 0 && (c[j - 1] & kCrossingX) > x) {
                c[j] = c[j - 1];
                --j;
            }
            c[j] = v;
        }
    }
}

}  // namespace zef
