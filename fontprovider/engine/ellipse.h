// The midpoint ellipse generator: per row of a box, the boundary columns.
#pragma once

#include <stdint.h>

namespace zef {

// Calls row(y, left, right) for every row of the ellipse inscribed in the
// box (x, y, w, h), top to bottom halves mirrored about the centre rows
// and columns (two centre columns and rows for even sizes).
template <typename Row>
void ellipseRows(int32_t x, int32_t y, int32_t w, int32_t h, Row row)
{
    if (w <= 0 || h <= 0) {
        return;
    }
    const int64_t e = (w & 1) ? w / 2 : w / 2 - 1;
    const int64_t m = (h & 1) ? h / 2 : h / 2 - 1;
    const int32_t rightCx = x + w / 2;
    const int32_t leftCx = (w & 1) ? rightCx : rightCx - 1;
    const int32_t upperCy = y + static_cast<int32_t>(m);
    const int32_t lowerCy = y + h / 2;
    auto emit = [&](int64_t v, int64_t n) {
        const int32_t dv = static_cast<int32_t>(v < e ? v : e);
        const int32_t dn = static_cast<int32_t>(n);
        row(upperCy - dn, leftCx - dv, rightCx + dv);
        if (lowerCy + dn != upperCy - dn) {
            row(lowerCy + dn, leftCx - dv, rightCx + dv);
        }
    };
    if (e < 0 || m < 0) {
        return;
    }
    int64_t d = m * m - 2 * m * e * e + e * e;
    int64_t v = 0;
    int64_t n = m;
    while (n > 0) {
        if (d < 0) {
            d += 4 * m * m * (v + 1);
            ++v;
        } else {
            emit(v, n);
            d += 4 * e * e * (1 - n);
            --n;
        }
    }
    emit(e, 0);
}

}  // namespace zef

namespace zef {

// The centre columns and rows and semi-axes of a box's ellipse.
struct EllipseFrame {
    int64_t e;  // horizontal semi-axis
    int64_t m;  // vertical semi-axis
    int32_t rightCx;
    int32_t leftCx;
    int32_t upperCy;
    int32_t lowerCy;
};

inline bool ellipseFrame(int32_t x, int32_t y, int32_t w, int32_t h, EllipseFrame& f)
{
    if (w <= 0 || h <= 0) {
        return false;
    }
    f.e = (w & 1) ? w / 2 : w / 2 - 1;
    f.m = (h & 1) ? h / 2 : h / 2 - 1;
    f.rightCx = x + w / 2;
    f.leftCx = (w & 1) ? f.rightCx : f.rightCx - 1;
    f.upperCy = y + static_cast<int32_t>(f.m);
    f.lowerCy = y + h / 2;
    return f.e >= 0 && f.m >= 0;
}

// The polygon path's quadrant: point(v, n) for every recorded step, from
// the top (n = m) to (e, 0); a column step records too unless the step
// before it was a row step.
template <typename Point>
void ellipseQuadrant(const EllipseFrame& f, Point point)
{
    const int64_t e = f.e;
    const int64_t m = f.m;
    int64_t d = m * m - 2 * m * e * e + e * e;
    int64_t v = 0;
    int64_t n = m;
    bool afterRow = false;
    while (n > 0) {
        if (d < 0) {
            if (!afterRow) {
                point(v < e ? v : e, n);
            }
            d += 4 * m * m * (v + 1);
            ++v;
            afterRow = false;
        } else {
            point(v < e ? v : e, n);
            d += 4 * e * e * (1 - n);
            --n;
            afterRow = true;
        }
    }
    point(e, 0);
}

}  // namespace zef
