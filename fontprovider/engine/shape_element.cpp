// Shape elements: filled ellipses and rings scaled to the cell, moved for
// quarter turns, and either filled through the crossing table at the
// pipeline's factor or, for rings drawn at weight 100 % (or too thin for a
// hole at factor 1), outlined one pixel wide. The glyph's position offset
// does not apply to them.
#include "contour_fill.h"
#include "ellipse.h"
#include "glyph_elements.h"
#include "glyph_geometry.h"

namespace zef {

namespace {

constexpr uint16_t kEvenVariant = 0x8000;
constexpr uint16_t kFilled = 0;
constexpr uint16_t kRing = 1;
constexpr uint32_t kShapeMinimumWork = 6;

struct Box {
    int32_t x, y, w, h;
};

// Kinds 0 and 1 along one axis.
void scaleAxis(int64_t cell, int64_t pos, int64_t size, int32_t& outPos, int32_t& outSize)
{
    outSize = clampCoordinate((cell * size + 128) / 256);
    outPos = clampCoordinate(cell * (pos + size / 2) / 256 - (cell * size + 128) / 512);
}

// The even variant: a half size rounded by an arithmetic shift.
void scaleAxisEven(int64_t cell, int64_t pos, int64_t size, int32_t& outPos, int32_t& outSize)
{
    const int64_t product = size / 2 * cell;
    const int64_t half = (product + (product < -128 ? 383 : 128)) >> 8;
    outPos = clampCoordinate(cell * (pos + size / 2) / 256 - half);
    outSize = clampCoordinate(2 * half);
}

// A quarter turn moves the scaled box instead of rotating its points.
void quarterTurn(const GlyphRenderContext& ctx, Box& b)
{
    const int32_t Wc = ctx.cellWidth;
    const int32_t Hc = ctx.cellHeight;
    const Box o = b;
    if (ctx.rotation == 180) {
        b.x = Wc - o.x - o.w;
        b.y = Hc - o.y - o.h;
    } else if (ctx.rotation == 90) {
        b = Box{Hc - o.y - o.h, o.x, o.h, o.w};
    } else if (ctx.rotation == 270) {
        b = Box{o.y, Wc - o.x - o.w, o.h, o.w};
    }
}

// The ellipse of a box as one closed polygon (its first point repeated
// last), clockwise on screen, or anticlockwise for a hole.
OutlinePoint* ellipsePolygon(const Box& b, bool hole, WorkSpace& w, uint32_t& count)
{
    EllipseFrame f{};
    count = 0;
    if (!ellipseFrame(b.x, b.y, b.w, b.h, f)) {
        return w.takeArray<OutlinePoint>(0);
    }
    uint32_t k = 0;
    ellipseQuadrant(f, [&](int64_t, int64_t) { ++k; });
    auto* q = w.takeArray<SkeletonPoint>(k);
    auto* pts = w.takeArray<OutlinePoint>(4 * k + 1);
    if (q == nullptr || pts == nullptr) {
        return nullptr;
    }
    uint32_t i = 0;
    ellipseQuadrant(f, [&](int64_t v, int64_t n) { q[i++] = SkeletonPoint{static_cast<int32_t>(v), static_cast<int32_t>(n)}; });
    uint32_t out = 0;
    auto add = [&](int32_t x, int32_t y) { pts[out++] = OutlinePoint{x, y, 1, 0}; };
    for (uint32_t j = 0; j < k; ++j) {
        add(f.rightCx + q[j].x, f.upperCy - q[j].y);
    }
    for (uint32_t j = k; j-- > 0;) {
        add(f.rightCx + q[j].x, f.lowerCy + q[j].y);
    }
    for (uint32_t j = 0; j < k; ++j) {
        add(f.leftCx - q[j].x, f.lowerCy + q[j].y);
    }
    for (uint32_t j = k; j-- > 0;) {
        add(f.leftCx - q[j].x, f.upperCy - q[j].y);
    }
    if (hole) {
        for (uint32_t a = 0, z = out - 1; a < z; ++a, --z) {
            const OutlinePoint t = pts[a];
            pts[a] = pts[z];
            pts[z] = t;
        }
    }
    pts[out++] = pts[0];
    count = out;
    return pts;
}

// Shear and rotation at the pipeline's resolution.
void transform(const GlyphRenderContext& ctx, OutlinePoint* pts, uint32_t n)
{
    for (uint32_t i = 0; i < n; ++i) {
        int32_t x = clampCoordinate(static_cast<int64_t>(pts[i].x) + slantShift(ctx, ctx.raster.factor, pts[i].y));
        int32_t y = pts[i].y;
        rotateSuper(ctx, x, y);
        pts[i].x = x;
        pts[i].y = y;
    }
}

// Boundary columns of each row straight into the table: the outer
// ellipse opens at its left edge, a hole closes there.
int fillDirect(GlyphRenderContext& ctx, const Box& outer, const Box* inner)
{
    Raster& r = ctx.raster;
    const int f = r.factor;
    int rc = 0;
    auto add = [&](const Box& b, int leftDirection) {
        ellipseRows(b.x, b.y, b.w, b.h, [&](int32_t y, int32_t left, int32_t right) {
            const int32_t shear = slantShift(ctx, f, y);
            if (insertCrossing(r, left + shear, y, leftDirection) < 0 ||
                insertCrossing(r, right + shear, y, -leftDirection) < 0) {
                rc = -1;
            }
        });
    };
    add(outer, kUp);
    if (inner != nullptr) {
        add(*inner, kDown);
    }
    return rc;
}

// Any other rotation, or a quarter turn with slant: closed polygons,
// sheared and rotated, converted edge by edge.
int fillPolygon(GlyphRenderContext& ctx, WorkSpace& w, const Box& outer, const Box* inner)
{
    Raster& r = ctx.raster;
    uint32_t n = 0;
    uint32_t m = 0;
    OutlinePoint* pts = ellipsePolygon(outer, false, w, n);
    OutlinePoint* hole = inner != nullptr ? ellipsePolygon(*inner, true, w, m) : nullptr;
    if (pts == nullptr || (inner != nullptr && hole == nullptr)) {
        return -1;
    }
    transform(ctx, pts, n);
    transform(ctx, hole, m);
    if (!w.align(4) || layCrossingTable(r, w.next(), w.remaining()) < 0) {
        return -1;
    }
    const Contour outerContour{0, n};
    const Contour holeContour{0, m};
    int rc = walkMainContours(r, pts, &outerContour, 1, nullptr);
    if (rc == 0 && hole != nullptr) {
        rc = walkMainContours(r, hole, &holeContour, 1, nullptr);
    }
    finishFill(r);
    return rc;
}

// A one-pixel outline of the ring's outer ellipse, in output pixels.
int outlineRing(GlyphRenderContext& ctx, WorkSpace& w, const Box& box, bool rotate)
{
    uint32_t n = 0;
    OutlinePoint* pts = ellipsePolygon(box, false, w, n);
    if (pts == nullptr) {
        return -1;
    }
    Raster& r = ctx.raster;
    for (uint32_t i = 0; i < n; ++i) {
        int32_t x = clampCoordinate(static_cast<int64_t>(pts[i].x) + slantShift(ctx, 1, pts[i].y));
        int32_t y = pts[i].y;
        if (rotate) {
            rotatePixel(ctx, x, y);
        }
        pts[i].x = x;
        pts[i].y = y;
    }
    for (uint32_t i = 0; i + 1 < n; ++i) {
        if (r.factor == 1) {
            monoLine(r, pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y);
        } else {
            aaEdge(r, pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y);
        }
    }
    return 0;
}

int drawShape(GlyphRenderContext& ctx, WorkSpace& w, uint16_t kind, const Box& b, int64_t thickness, bool polygon)
{
    Raster& r = ctx.raster;
    const int f = r.factor;
    const bool ring = kind == kRing;
    if (ring && ((ctx.flags & ZEF_FLAG_FIXED_WEIGHT) != 0 || (f == 1 && thickness <= 0))) {
        return outlineRing(ctx, w, b, polygon);
    }
    const Box outer{clampCoordinate(static_cast<int64_t>(b.x) * f), clampCoordinate(static_cast<int64_t>(b.y) * f),
                    clampCoordinate(static_cast<int64_t>(b.w) * f), clampCoordinate(static_cast<int64_t>(b.h) * f)};
    const int64_t T = thickness > 0 ? thickness * f + f - 1 : (f > 1 ? f : thickness);
    const Box inner{clampCoordinate(outer.x + T), clampCoordinate(outer.y + T), clampCoordinate(outer.w - 2 * T),
                    clampCoordinate(outer.h - 2 * T)};
    const Box* hole = ring && inner.w > 2 && inner.h > 2 ? &inner : nullptr;
    if (polygon) {
        return fillPolygon(ctx, w, outer, hole);
    }
    if (!w.align(4) || layCrossingTable(r, w.next(), w.remaining()) < 0) {
        return -1;
    }
    const int rc = fillDirect(ctx, outer, hole);
    finishFill(r);
    return rc;
}

}  // namespace

int renderShape(GlyphRenderContext& ctx, const ShapeElement& shape)
{
    const uint16_t kind = shape.kind & ~kEvenVariant;
    if (kind != kFilled && kind != kRing) {
        return 0;
    }
    if (ctx.work.remaining() < kShapeMinimumWork) {
        return -1;
    }
    Box b{};
    if (shape.kind & kEvenVariant) {
        scaleAxisEven(ctx.cellWidth, shape.x, shape.width, b.x, b.w);
        scaleAxisEven(ctx.cellHeight, shape.y, shape.height, b.y, b.h);
    } else {
        scaleAxis(ctx.cellWidth, shape.x, shape.width, b.x, b.w);
        scaleAxis(ctx.cellHeight, shape.y, shape.height, b.y, b.h);
    }
    int64_t thickness = 0;
    if (kind == kRing) {
        const int64_t m = ctx.cellWidth < ctx.cellHeight ? ctx.cellWidth : ctx.cellHeight;
        const int64_t t = shape.thickness;
        const int64_t c1 = ctx.percent * (t / 2) / 100 * m;
        const int64_t c2 = ctx.percent * (t - t / 2) / 100 * m;
        thickness = (ctx.adjust[0] + c1) / 256 + (ctx.adjust[1] + c2) / 256;
    }
    const bool polygon = ctx.rotation > 0 && (ctx.rotation % 90 != 0 || ctx.slant > 0);
    if (ctx.rotation > 0 && !polygon) {
        quarterTurn(ctx, b);
    }

    Raster& r = ctx.raster;
    const Raster kept = r;
    r.shiftX = r.shiftY = r.pixelShiftX = r.pixelShiftY = 0;
    WorkSpace w = ctx.work;
    const int rc = drawShape(ctx, w, kind, b, thickness, polygon);
    r.shiftX = kept.shiftX;
    r.shiftY = kept.shiftY;
    r.pixelShiftX = kept.pixelShiftX;
    r.pixelShiftY = kept.pixelShiftY;
    return rc;
}

}  // namespace zef
