#include "contour_fill.h"

namespace zef {

namespace {

// Halves and quarters of fixed-point sums, rounded half away from zero.
int32_t half(int32_t s) { return s >= 0 ? (s + 1) >> 1 : -((1 - s) >> 1); }
int32_t quarter(int32_t s) { return s >= 0 ? (s + 2) >> 2 : -((2 - s) >> 2); }
int32_t toWhole(int32_t v) { return v >= 0 ? (v + 128) >> 8 : -((128 - v) >> 8); }
int32_t absolute(int32_t v) { return v < 0 ? -v : v; }

struct Walker {
    Raster& r;
    int32_t curX = 0;  // current point, 8 fraction bits
    int32_t curY = 0;
    int wholeX = 0;    // the current point rounded, kept from the last edge
    int wholeY = 0;
    int result = 0;

    void moveTo(int32_t x, int32_t y)
    {
        curX = x;
        curY = y;
        wholeX = toWhole(x);
        wholeY = toWhole(y);
    }

    void line(int32_t toX, int32_t toY)
    {
        const int x1 = toWhole(toX);
        const int y1 = toWhole(toY);
        if (result == 0) {
            const int rc =
                r.factor == 1 ? monoEdge(r, wholeX, wholeY, x1, y1) : edgeToCrossings(r, wholeX, wholeY, x1, y1);
            if (rc < 0) {
                result = -1;
            }
        }
        curX = toX;
        curY = toY;
        wholeX = x1;
        wholeY = y1;
    }

    // A quadratic piece from the current point, in whole units. Halved
    // until flat, depth first: the first half is walked on at once and
    // the second waits on a small stack of pending halves, as deep as the
    // levels a piece can be halved to.
    void quad(int32_t cx, int32_t cy, int32_t ex, int32_t ey)
    {
        struct Piece {
            int32_t x0, y0, cx, cy, x2, y2;
            int level;
        };
        Piece pending[kStackLevels];
        int waiting = 0;
        Piece p{curX, curY, cx * 256, cy * 256, ex * 256, ey * 256, 0};
        for (;;) {
            const bool flat = (p.cx == p.x0 && p.cy == p.y0) || (p.cx == p.x2 && p.cy == p.y2) ||
                              absolute(p.cx - (p.x0 + p.x2) / 2) + absolute(p.cy - (p.y0 + p.y2) / 2) < 129 ||
                              p.level > 30;
            if (flat) {
                line(p.x2, p.y2);
                if (waiting == 0) {
                    return;
                }
                p = pending[--waiting];
                continue;
            }
            const int32_t mx = quarter(p.x0 + 2 * p.cx + p.x2);
            const int32_t my = quarter(p.y0 + 2 * p.cy + p.y2);
            pending[waiting++] = Piece{mx, my, half(p.cx + p.x2), half(p.cy + p.y2), p.x2, p.y2, p.level + 1};
            p = Piece{p.x0, p.y0, half(p.x0 + p.cx), half(p.y0 + p.cy), mx, my, p.level + 1};
        }
    }
};

bool onCurve(const OutlinePoint& p) { return (p.type & 1) != 0; }

}  // namespace

int prepareFill(Raster& r, WorkSpace& w, int32_t*& stack)
{
    stack = nullptr;
    WorkSpace probe = w;
    if (!probe.align(4) || probe.remaining() < static_cast<uint32_t>(kStackLevels * kLevelWords * 4)) {
        return -1;
    }
    const uint32_t tableBytes = probe.remaining() - kStackLevels * kLevelWords * 4;
    uint8_t* base = probe.next();
    if (layCrossingTable(r, base, tableBytes) < 0) {
        return -1;
    }
    stack = reinterpret_cast<int32_t*>(base + (tableBytes & ~3u));
    return 0;
}

int walkMainContours(Raster& r, const OutlinePoint* points, const Contour* contours, uint32_t count,
                     int32_t* /*stack*/)
{
    // The halves wait on the walker's own stack; the work space keeps the
    // stack's place all the same, so that a glyph runs out of work space
    // where it always did.
    Walker w{r};
    for (uint32_t c = 0; c < count && w.result == 0; ++c) {
        const OutlinePoint* p = points + contours[c].first;
        const uint32_t n = contours[c].count;
        if (n < 2) {
            continue;
        }
        r.remembered = kDown;
        int32_t sx = p[0].x;
        int32_t sy = p[0].y;
        if (!onCurve(p[0])) {
            sx = (p[0].x + p[1].x) / 2;
            sy = (p[0].y + p[1].y) / 2;
        }
        if (r.factor == 1) {
            pixelSet(r, sx + r.shiftX, sy + r.shiftY);
        }
        w.moveTo(sx * 256, sy * 256);
        uint32_t i = 1;
        while (i < n && w.result == 0) {
            const OutlinePoint& q = p[i];
            if (onCurve(q)) {
                w.line(q.x * 256, q.y * 256);
                ++i;
                continue;
            }
            if (i == n - 1) {
                w.quad(q.x, q.y, sx, sy);
                ++i;
            } else if (onCurve(p[i + 1])) {
                w.quad(q.x, q.y, p[i + 1].x, p[i + 1].y);
                i += 2;
            } else {
                w.quad(q.x, q.y, (q.x + p[i + 1].x) / 2, (q.y + p[i + 1].y) / 2);
                ++i;
            }
        }
        if (w.result == 0 && r.remembered == kUp) {
            insertShiftedCrossing(r, sx, sy, kDown);
        }
    }
    return w.result;
}

void finishFill(Raster& r)
{
    if (r.factor == 1) {
        sortCrossingRows(r);
        fillRows(r);
    } else {
        reduceRows(r);  // sorts the rows it reads
    }
}

}  // namespace zef
