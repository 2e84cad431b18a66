// Filling the sorted crossing rows: whole pixels at factor 1, counted
// subsamples reduced into grey levels at factors 2 and 4.
#include "raster.h"

#include <string.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <utility>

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

namespace {

// One supersampled row put in column order, as sortCrossings does it.
__attribute__((always_inline)) inline void sortRow(uint16_t* row)
{
    uint16_t* c = row + 1;
    const int n = row[0];
    // The common rows after two crossings (a bowl, two stems, three
    // stems): the same insertions with the row held in registers. Each
    // crossing moves left by exchanges while its left neighbour lies
    // further right, as sortCrossings does.
    auto after = [](uint16_t& a, uint16_t& b) {
        if ((a & kCrossingX) > (b & kCrossingX)) {
            std::swap(a, b);
            return true;
        }
        return false;
    };
    if (n == 4) {
        uint16_t v0 = c[0], v1 = c[1], v2 = c[2], v3 = c[3];
        after(v0, v1);
        after(v1, v2) && after(v0, v1);
        after(v2, v3) && after(v1, v2) && after(v0, v1);
        c[0] = v0;
        c[1] = v1;
        c[2] = v2;
        c[3] = v3;
        return;
    }
    if (n == 6) {
        uint16_t v0 = c[0], v1 = c[1], v2 = c[2], v3 = c[3], v4 = c[4], v5 = c[5];
        after(v0, v1);
        after(v1, v2) && after(v0, v1);
        after(v2, v3) && after(v1, v2) && after(v0, v1);
        after(v3, v4) && after(v2, v3) && after(v1, v2) && after(v0, v1);
        after(v4, v5) && after(v3, v4) && after(v2, v3) && after(v1, v2) && after(v0, v1);
        c[0] = v0;
        c[1] = v1;
        c[2] = v2;
        c[3] = v3;
        c[4] = v4;
        c[5] = v5;
        return;
    }
    sortCrossings(c, n);
}

#if defined(__SSE2__)
// The reduction's last pass eight pixels at a time, from p on up to hi
// while eight remain in the row (columns): past hi every count is 0 (the
// differences of a row cancel there), so a block that runs beyond it
// leaves those pixels as they are and only clears their differences. The
// running sum of the differences within the block by
// three shifted additions (16-bit lanes wrap as the scalar sum does), the
// sum so far added to every lane, then the cap (an unsigned minimum by
// saturating subtraction), the scale, and the larger of new and present
// coverage. Returns the first pixel left; sum is carried on.
template <int kCap>
__attribute__((always_inline)) inline int lastPassBlocks(uint16_t* acc, uint8_t* target, int p, int hi, int columns,
                                                         int scale, unsigned& sum)
{
    const __m128i cap = _mm_set1_epi16(kCap);
    const __m128i times = _mm_set1_epi16(static_cast<int16_t>(scale));
    const __m128i zero = _mm_setzero_si128();
    __m128i carry = _mm_set1_epi16(static_cast<int16_t>(sum));
    for (; p <= hi && p + 8 <= columns; p += 8) {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(acc + p));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(acc + p), zero);
        x = _mm_add_epi16(x, _mm_slli_si128(x, 2));
        x = _mm_add_epi16(x, _mm_slli_si128(x, 4));
        x = _mm_add_epi16(x, _mm_slli_si128(x, 8));
        x = _mm_add_epi16(x, carry);
        carry = _mm_shufflehi_epi16(x, _MM_SHUFFLE(3, 3, 3, 3));
        carry = _mm_shuffle_epi32(carry, _MM_SHUFFLE(3, 3, 3, 3));
        const __m128i capped = _mm_subs_epu16(x, _mm_subs_epu16(x, cap));
        const __m128i v = _mm_packus_epi16(_mm_mullo_epi16(capped, times), zero);
        __m128i* out = reinterpret_cast<__m128i*>(target + p);
        _mm_storel_epi64(out, _mm_max_epu8(v, _mm_loadl_epi64(out)));
    }
    sum = static_cast<uint16_t>(_mm_cvtsi128_si32(carry));
    return p;
}
#endif

// The reduction at factor F (2 or 4). Every output row's F supersampled
// rows are sorted here, where they are read, and their spans counted into
// the accumulator as differences: a span adds at its first pixel what it
// covers there, and the interior's F per pixel as +F at the second pixel
// and -F after the last whole one; one running sum over the touched
// columns then gives each pixel's count (and clears the accumulator for
// the next row). The counts stay below 2^16, so the wrap-around of the
// differences cancels in the sum.
template <int F>
void reduceRowsBy(Raster& r)
{
    constexpr int kShift = F == 2 ? 1 : 2;
    constexpr int kMask = F - 1;
    constexpr int kCap = F == 2 ? 3 : 15;
    const int scale = r.fullValue ? (F == 2 ? 85 : 17) : 1;
    const int columns = r.columns;
    uint16_t* acc = r.accumulator;
    memset(acc, 0, sizeof(uint16_t) * static_cast<size_t>(columns));
    for (int out = 0; out < r.rows; ++out) {
        const int first = r.bandFirst + out * F;
        if (first + F - 1 > r.bandLast) {
            break;
        }
        // The output row's supersampled rows lie inside the band.
        uint16_t* rows = r.table + (first - r.bandFirst) * r.perRow;
        // The counts or'ed together, without a branch a row.
        const long step = r.perRow;
        unsigned any = rows[0] | rows[step];
        if (F == 4) {
            any |= rows[2 * step] | rows[3 * step];
        }
        if (any == 0) {
            continue;
        }
        int touchedLo = columns;
        int touchedHi = -1;
        auto add = [acc, columns](int p, int v) {
            acc[p] = static_cast<uint16_t>(acc[p] + v);
            if (p + 1 < columns) {
                acc[p + 1] = static_cast<uint16_t>(acc[p + 1] - v);
            }
        };
        // Called per span from two places; kept inline in both.
        auto span = [&](int xa, int xb) __attribute__((always_inline)) {
            const int pa = xa >> kShift;
            const int pb = xb >> kShift;
            if (pa >= columns) {
                return;
            }
            if (pb + 1 < columns) {
                // Both ends and the column after inside the row: the first
                // pixel's part, the interior's F from the second pixel on,
                // the last pixel's part, and their ends, in four writes (two
                // when the span stays within one pixel).
                const int a = pa == pb ? (xb & kMask) - (xa & kMask) + 1 : F - (xa & kMask);
                acc[pa] = static_cast<uint16_t>(acc[pa] + a);
                if (pa == pb) {
                    acc[pa + 1] = static_cast<uint16_t>(acc[pa + 1] - a);
                } else {
                    const int b = (xb & kMask) + 1;
                    acc[pa + 1] = static_cast<uint16_t>(acc[pa + 1] + F - a);
                    acc[pb] = static_cast<uint16_t>(acc[pb] + b - F);
                    acc[pb + 1] = static_cast<uint16_t>(acc[pb + 1] - b);
                }
                touchedLo = pa < touchedLo ? pa : touchedLo;
                touchedHi = pb > touchedHi ? pb : touchedHi;
                return;
            }
            if (pa == pb) {
                add(pa, (xb & kMask) - (xa & kMask) + 1);
            } else {
                add(pa, F - (xa & kMask));
                const int last = pb < columns ? pb : columns;
                if (pa + 1 < last) {
                    acc[pa + 1] = static_cast<uint16_t>(acc[pa + 1] + F);
                    if (last < columns) {
                        acc[last] = static_cast<uint16_t>(acc[last] - F);
                    }
                }
                if (pb < columns) {
                    add(pb, (xb & kMask) + 1);
                }
            }
            touchedLo = pa < touchedLo ? pa : touchedLo;
            const int hi = pb < columns ? pb : columns - 1;
            touchedHi = hi > touchedHi ? hi : touchedHi;
        };
        for (int k = 0; k < F; ++k) {
            uint16_t* row = rows + k * r.perRow;
            if (row[0] == 2) {
                // The common row: one span, or none when both crossings
                // run the same way.
                uint16_t a = row[1];
                uint16_t b = row[2];
                if ((a & kCrossingX) > (b & kCrossingX)) {
                    row[1] = b;
                    row[2] = a;
                    a = row[1];
                    b = row[2];
                }
                if (((a ^ b) & kCrossingDown) != 0) {
                    span(a & kCrossingX, b & kCrossingX);
                }
                continue;
            }
            sortRow(row);
            if (row[0] == 4) {
                // The walk below written out for four crossings.
                auto turn = [](uint16_t c) { return (c & kCrossingDown) != 0 ? -1 : 1; };
                const int w1 = turn(row[1]);
                const int w2 = w1 + turn(row[2]);
                if (w2 == 0) {
                    span(row[1] & kCrossingX, row[2] & kCrossingX);
                    if (turn(row[3]) + turn(row[4]) == 0) {
                        span(row[3] & kCrossingX, row[4] & kCrossingX);
                    }
                } else {
                    const int w3 = w2 + turn(row[3]);
                    if (w3 == 0) {
                        span(row[1] & kCrossingX, row[3] & kCrossingX);
                    } else if (w3 + turn(row[4]) == 0) {
                        span(row[1] & kCrossingX, row[4] & kCrossingX);
                    }
                }
                continue;
            }
            windingWalk(row, span);
        }
        if (touchedHi < 0) {
            continue;
        }
        uint8_t* target = r.coverage != nullptr ? r.coverage + static_cast<long>(out) * columns
                                                : r.bitmap + static_cast<long>(out) * r.pitch;
        unsigned sum = 0;
        int p = touchedLo;
#if defined(__SSE2__)
        p = lastPassBlocks<kCap>(acc, target, p, touchedHi, columns, scale, sum);
#endif
        for (; p <= touchedHi; ++p) {
            sum = static_cast<uint16_t>(sum + acc[p]);
            acc[p] = 0;
            const int v = (sum > kCap ? kCap : static_cast<int>(sum)) * scale;
            target[p] = static_cast<uint8_t>(v > target[p] ? v : target[p]);
        }
        // One column past the last touched one holds a difference too.
        if (touchedHi + 1 < columns) {
            acc[touchedHi + 1] = 0;
        }
    }
}

}  // namespace

void reduceRows(Raster& r)
{
    if (r.factor == 2) {
        reduceRowsBy<2>(r);
    } else {
        reduceRowsBy<4>(r);
    }
}

}  // namespace zef
