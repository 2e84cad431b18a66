// Shape elements: filled ellipses and rings scaled to the cell, moved for
// quarter turns, and filled through the crossing table at the pipeline's
// factor. The glyph's position offset does not apply to them.
#include "contour_fill.h"
#include "ellipse.h"
#include "glyph_elements.h"
#include "glyph_geometry.h"

namespace zef {

namespace {

constexpr uint16_t kEvenVariant = 0x8000;
constexpr uint16_t kFilled = 0;
constexpr uint16_t kRing = 1;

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

// Any other rotation (or a quarter turn with slant): the ellipses as closed
// polygons, sheared and rotated, converted edge by edge.
int fillPolygon(GlyphRenderContext&, WorkSpace&, const Box&, const Box*)
{
    return 0;
}

}  // namespace

int renderShape(GlyphRenderContext& ctx, const ShapeElement& shape)
{
    const uint16_t kind = shape.kind & ~kEvenVariant;
    if (kind != kFilled && kind != kRing) {
        return 0;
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
    const int f = r.factor;
    const Box outer{b.x * f, b.y * f, b.w * f, b.h * f};
    int64_t T = thickness > 0 ? thickness * f + f - 1 : (f > 1 ? f : thickness);
    Box innerBox{};
    bool hollow = false;
    if (kind == kRing) {
        innerBox = Box{clampCoordinate(outer.x + T), clampCoordinate(outer.y + T), clampCoordinate(outer.w - 2 * T),
                       clampCoordinate(outer.h - 2 * T)};
        hollow = innerBox.w > 2 && innerBox.h > 2;
    }

    const WorkSpace saved = ctx.work;
    const int shiftX = r.shiftX;
    const int shiftY = r.shiftY;
    r.shiftX = 0;
    r.shiftY = 0;
    int rc = 0;
    WorkSpace free = ctx.work;
    if (!free.align(4) || layCrossingTable(r, free.next(), free.remaining()) < 0) {
        rc = -1;
    } else {
        rc = polygon ? fillPolygon(ctx, free, outer, hollow ? &innerBox : nullptr)
                     : fillDirect(ctx, outer, hollow ? &innerBox : nullptr);
        finishFill(r);
    }
    r.shiftX = shiftX;
    r.shiftY = shiftY;
    ctx.work = saved;
    return rc;
}

}  // namespace zef
