// The scan-line rasteriser: crossings per supersampled row in a table laid
// in the work space, filled by the non-zero winding rule into whole pixels
// (factor 1) or reduced from factor 2 or 4 into grey levels.
#pragma once

#include <stdint.h>

namespace zef {

constexpr int kDown = 1;
constexpr int kUp = -1;
constexpr uint16_t kCrossingDown = 0x8000;
constexpr uint16_t kCrossingX = 0x7FFF;

struct Raster {
    int factor = 1;          // 1, 2 or 4
    int lastColumn = 0;      // last supersampled column
    int bandFirst = 0;       // supersampled rows handled at once
    int bandLast = -1;
    uint16_t* table = nullptr;  // (bandLast - bandFirst + 1) rows of perRow u16
    int perRow = 0;          // entry 0 is the row's count
    int remembered = kDown;  // direction of the last edge converted
    int shiftX = 0;          // position shift, added at the entry points
    int shiftY = 0;
    int pixelShiftX = 0;     // the anti-aliased edge drawer's shift (output pixels)
    int pixelShiftY = 0;

    uint8_t* bitmap = nullptr;  // output rows, pitch bytes apart
    int pitch = 0;
    int rows = 0;               // output rows
    int columns = 0;            // output columns (accumulator and coverage width)
    int bitsPerPixel = 8;
    bool fullValue = true;
    uint8_t* coverage = nullptr;  // 2-level supersampled target, columns bytes a row
    uint16_t* accumulator = nullptr;  // columns counters
};

// Lays the crossing table over bytes of space for the band; -1 when fewer
// than 2 entries a row fit. Every row starts empty.
int layCrossingTable(Raster& r, void* space, uint32_t bytes);
void clearCrossingTable(Raster& r);
int bandRows(const Raster& r);

// The per-crossing helpers run for every crossing of every glyph: they
// live here so that the edge walkers have them inline.

// Null outside the band.
inline uint16_t* crossingRow(const Raster& r, int y)
{
    if (r.table == nullptr || y < r.bandFirst || y > r.bandLast) {
        return nullptr;
    }
    return r.table + (y - r.bandFirst) * r.perRow;
}

// Adds one crossing (already shifted); 0, or -1 when the row is full.
inline int insertCrossing(Raster& r, int x, int y, int direction)
{
    uint16_t* row = crossingRow(r, y);
    if (row == nullptr) {
        return 0;
    }
    if (row[0] + 2 >= r.perRow) {
        return -1;
    }
    if (x < 0) {
        x = 0;
    } else if (x > r.lastColumn) {
        x = r.lastColumn;
    }
    if (x > kCrossingX) {
        x = kCrossingX;
    }
    row[1 + row[0]] = static_cast<uint16_t>(x | (direction == kDown ? kCrossingDown : 0));
    ++row[0];
    return 0;
}

// The same for a point given without the position shift.
inline int insertShiftedCrossing(Raster& r, int x, int y, int direction)
{
    return insertCrossing(r, x + r.shiftX, y + r.shiftY, direction);
}

// Edge conversion at factors 2 and 4, and the mono edge walker at factor 1.
// Points are given without the position shift. -1 when a row that must
// take an intermediate crossing is full.
int edgeToCrossings(Raster& r, int x0, int y0, int x1, int y1);
int monoEdge(Raster& r, int x0, int y0, int x1, int y1);

// Whole pixels of the output, in shifted band coordinates.
void spanSet(Raster& r, int x0, int x1, int y);
void pixelSet(Raster& r, int x, int y);

// Lines straight into the output, in output pixels: every pixel an edge
// passes (mono), or the edge at full value with one-third corners where it
// steps diagonally (anti-aliased, factors 2 and 4).
void monoLine(Raster& r, int x0, int y0, int x1, int y1);
void aaEdge(Raster& r, int x0, int y0, int x1, int y1);

// Puts the n crossings at c by column, direction bits aside, equal columns
// in the order they came: a stable insertion sort, since a row holds a
// handful of crossings that mostly arrive in order already.
__attribute__((always_inline)) inline void sortCrossings(uint16_t* c, int n)
{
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
// Every row of the band, as sortCrossings.
void sortCrossingRows(Raster& r);
// Factor 1: spans of whole pixels straight into the output.
void fillRows(Raster& r);
// Factors 2 and 4: covered subsamples per pixel, written where larger;
// the rows need not be sorted.
void reduceRows(Raster& r);

// Calls span(x_open, x_close) for every span of one sorted row by the
// non-zero winding rule.
template <typename Span>
void windingWalk(const uint16_t* row, Span span)
{
    const int n = row[0];
    int i = 0;
    while (i < n) {
        const uint16_t open = row[1 + i];
        int counter = (open & kCrossingDown) ? -1 : 1;
        int j = i + 1;
        for (; j < n; ++j) {
            counter += (row[1 + j] & kCrossingDown) ? -1 : 1;
            if (counter == 0) {
                break;
            }
        }
        if (j >= n) {
            return;
        }
        span(open & kCrossingX, row[1 + j] & kCrossingX);
        i = j + 1;
    }
}

}  // namespace zef
