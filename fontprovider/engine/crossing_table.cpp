/*
 * Divides a block of memory into equal rows, one per line of the band, each a count word followed
 * by its crossings.
 */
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
    // Signed 64-bit arithmetic lets a share under two bytes go negative and fail below. 8000 bytes
    // over 40 rows give 99 words each, the count included.
    const int64_t perRow = (static_cast<int64_t>(bytes / static_cast<uint32_t>(rows)) - 2) / 2;
    if (perRow < 2) {
        return -1;
    }
    r.table = static_cast<uint16_t*>(space);
    r.perRow = perRow > 0x7FFF ? 0x7FFF : static_cast<int>(perRow);
    clearCrossingTable(r);
    return 0;
}

// Only the count words are zeroed; the crossings behind them keep their old values.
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

void sortCrossingRows(Raster& r)
{
    const int rows = bandRows(r);
    for (int i = 0; i < rows; ++i) {
        uint16_t* row = r.table + i * r.perRow;
        sortCrossings(row + 1, row[0]);
    }
}

}  // namespace zef
