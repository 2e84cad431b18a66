// Whole pixels into the output rows: spans and single pixels, clipped to
// the band and to the row's columns.
#include "bit_masks.h"
#include "raster.h"

#include <string.h>

namespace zef {

namespace {

// Start of the output row for y, or null when y lies outside the band or past the bitmap's rows;
// both writers below leave vertical clipping to it.
uint8_t* outputRow(Raster& r, int y)
{
    if (r.bitmap == nullptr || y < r.bandFirst || y > r.bandLast) {
        return nullptr;
    }
    const int row = y - r.bandFirst;
    if (row >= r.rows) {
        return nullptr;
    }
    return r.bitmap + static_cast<long>(row) * r.pitch;
}

}  // namespace

void spanSet(Raster& r, int x0, int x1, int y)
{
    if (x1 < 0 || x0 > r.lastColumn || x0 > x1) {
        return;
    }
    uint8_t* row = outputRow(r, y);
    if (row == nullptr) {
        return;
    }
    if (x0 < 0) {
        x0 = 0;
    }
    if (x1 > r.lastColumn) {
        x1 = r.lastColumn;
    }
    if (x0 > x1) {
        return;  // no column at all (a pitch of 0)
    }
    if (r.bitsPerPixel == 8) {
        // Both ends are inclusive, hence the + 1: columns 3 to 12 take 10 bytes.
        memset(row + x0, r.fullValue ? 255 : 1, static_cast<size_t>(x1 - x0 + 1));
        return;
    }
    // Columns 3 to 12 give b0 = 0 and b1 = 1: the first mask covers columns 3 to 7, the second 8
    // to 12. The end bytes are or'ed so that neighbouring pixels already set survive; bytes
    // between are wholly covered.
    const int b0 = x0 >> 3;
    const int b1 = x1 >> 3;
    if (b0 == b1) {
        row[b0] |= kLowMask[x0 & 7] & kHighMask[x1 & 7];
        return;
    }
    row[b0] |= kLowMask[x0 & 7];
    for (int b = b0 + 1; b < b1; ++b) {
        row[b] = 255;
    }
    row[b1] |= kHighMask[x1 & 7];
}

void pixelSet(Raster& r, int x, int y)
{
    if (x < 0 || x > r.lastColumn) {
        return;
    }
    uint8_t* row = outputRow(r, y);
    if (row == nullptr) {
        return;
    }
    if (r.bitsPerPixel == 8) {
        row[x] = r.fullValue ? 255 : 1;
    } else {
        // Column 13 is entry 5 of byte 1.
        row[x >> 3] |= kBit[x & 7];
    }
}

}  // namespace zef
