/*
 * Draws contours as lines instead of filling them. Points are scaled to 8 fraction bits, and
 * quadratic pieces are halved on a stack the caller supplies until one line can replace each. The
 * current point is carried unrounded and rounded only when a line is drawn, so joined pieces meet
 * on the same pixel.
 */
#include "curve_walk.h"

#include "contour_fill.h"

namespace zef {

namespace {

// In bytes; 128 hold three levels of 36 bytes.
constexpr uint32_t kMinimumStack = 128;

int32_t absolute(int32_t v) { return v < 0 ? -v : v; }
// Whole pixels from 8 fraction bits: half away from zero at factor 1, down
// (toward minus infinity) for the anti-aliased drawer.
int32_t roundHalfAway(int32_t v) { return v >= 0 ? (v + 128) >> 8 : -((128 - v) >> 8); }
int32_t roundDown(int32_t v) { return v >> 8; }

// The nine words of one stack level, matching kLevelWords; kMX and kMY hold the point halfway
// along the curve.
enum Word { kX0, kY0, kCX, kCY, kX2, kY2, kMX, kMY, kState };

struct CurveWalker {
    Raster& r;
    int32_t* stack;
    int levels;  // levels that fit, at most 32
    int32_t curX = 0;
    int32_t curY = 0;

    void draw(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
    {
        if (r.factor == 1) {
            monoLine(r, roundHalfAway(x0), roundHalfAway(y0), roundHalfAway(x1), roundHalfAway(y1));
        } else {
            aaEdge(r, roundDown(x0), roundDown(y0), roundDown(x1), roundDown(y1));
        }
    }

    void line(int32_t x, int32_t y)
    {
        draw(curX, curY, x, y);
        curX = x;
        curY = y;
    }

    void push(int level, int32_t x0, int32_t y0, int32_t cx, int32_t cy, int32_t x2, int32_t y2)
    {
        int32_t* s = stack + level * kLevelWords;
        s[kX0] = x0;
        s[kY0] = y0;
        s[kCX] = cx;
        s[kCY] = cy;
        s[kX2] = x2;
        s[kY2] = y2;
        s[kMX] = (x0 + 2 * cx + x2) / 4;
        s[kMY] = (y0 + 2 * cy + y2) / 4;
        s[kState] = 0;
    }

    bool flat(const int32_t* s, int level) const
    {
        if ((s[kCX] == s[kX0] && s[kCY] == s[kY0]) || (s[kCX] == s[kX2] && s[kCY] == s[kY2])) {
            return true;
        }
        // Measures how far the control point lies from the middle of the chord; 128 is half a
        // pixel. From (0,0) over (512,256) to (1024,0) it is 256, so the piece splits at
        // (512,128), and its first half measures 64 and is drawn.
        const int32_t d = absolute(s[kCX] - (s[kX0] + s[kX2]) / 2) + absolute(s[kCY] - (s[kY0] + s[kY2]) / 2);
        // The level tests force a line at the last level that fits, so quad never pushes past the
        // stack.
        return d <= 128 || level > 30 || level >= levels - 1;
    }

    void quad(int32_t cx, int32_t cy, int32_t ex, int32_t ey)
    {
        push(0, curX, curY, cx * 256, cy * 256, ex * 256, ey * 256);
        int top = 0;
        while (top >= 0) {
            int32_t* s = stack + top * kLevelWords;
            if (s[kState] == 0 && flat(s, top)) {
                line(s[kX2], s[kY2]);
                --top;
            } else if (s[kState] == 0) {
                // The state counts the halves already pushed. The first is finished before the
                // second is pushed, which keeps the lines in curve order.
                s[kState] = 1;
                push(top + 1, s[kX0], s[kY0], (s[kX0] + s[kCX]) / 2, (s[kY0] + s[kCY]) / 2, s[kMX], s[kMY]);
                ++top;
            } else if (s[kState] == 1) {
                s[kState] = 2;
                push(top + 1, s[kMX], s[kMY], (s[kCX] + s[kX2]) / 2, (s[kCY] + s[kY2]) / 2, s[kX2], s[kY2]);
                ++top;
            } else {
                --top;
            }
        }
    }
};

bool onCurve(const OutlinePoint& p) { return (p.type & 1) != 0; }

}  // namespace

int drawCurveContours(Raster& r, const OutlinePoint* points, const Contour* contours, uint32_t count, void* stack,
                      uint32_t stackBytes)
{
    if (stack == nullptr || stackBytes < kMinimumStack) {
        return -1;
    }
    const uint32_t fit = stackBytes / (kLevelWords * 4);
    CurveWalker w{r, static_cast<int32_t*>(stack), static_cast<int>(fit < kStackLevels ? fit : kStackLevels)};
    for (uint32_t c = 0; c < count; ++c) {
        const OutlinePoint* p = points + contours[c].first;
        const uint32_t n = contours[c].count;
        if (n == 0) {
            continue;
        }
        // The walk starts on the first point whatever its type, and no line is added back to it at
        // the end.
        w.curX = p[0].x * 256;
        w.curY = p[0].y * 256;
        uint32_t i = 1;
        while (i < n) {
            const OutlinePoint& q = p[i];
            // The last point ends a line even when it is a control point, as no p[i + 1] follows
            // it.
            if (onCurve(q) || i == n - 1) {
                w.line(q.x * 256, q.y * 256);
                ++i;
            } else if (onCurve(p[i + 1])) {
                w.quad(q.x, q.y, p[i + 1].x, p[i + 1].y);
                i += 2;
            } else {
                // Two control points in a row imply a curve point halfway: 10 and 14 give 12. Only
                // the first is used up, so the second controls the next piece.
                w.quad(q.x, q.y, (q.x + p[i + 1].x) / 2, (q.y + p[i + 1].y) / 2);
                ++i;
            }
        }
    }
    return 0;
}

}  // namespace zef
