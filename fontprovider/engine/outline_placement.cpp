/*
 * Turns decoded design coordinates into positions in the cell, overwriting the points where they
 * lie. Main points depend on the skeleton: placeOutline first places the skeleton in scratch
 * space, then sets a stroke point at its placed skeleton point plus a distance worked out from
 * weight or percentage, while points without a reference are converted on their own. Curve points
 * skip all that and go to whole pixels. The decoded skeleton has to stay unchanged throughout,
 * because the stroke distances are measured from it.
 */
#include "outline_placement.h"

#include "glyph_geometry.h"

namespace zef {

namespace {

// Size 0 means no scaling, like the unit itself, and then rounding is not applied either. With
// unit 128 and size 110, a value of 3 gives 330 / 128 = 2, or 394 / 128 = 3 with a rounding of 64.
int64_t scaleBy(int64_t v, uint32_t size, uint32_t unit, int64_t rounding)
{
    if (size == 0 || size == unit) {
        return v;
    }
    return (v * size + rounding) / unit;
}

int64_t magnitude(int64_t v) { return v < 0 ? -v : v; }

// Per axis: the cell side, the position offset and the mode's factors.
struct Axis {
    int64_t cell;
    int64_t offset;
};

// Weight mode multiplies by the factor before dividing by 256, so points may fall inside a pixel.
// Percentage mode works out whole pixels first and multiplies afterwards, which keeps skeleton
// points on pixel borders.
struct Placer {
    GlyphRenderContext& ctx;
    const Placement& element;
    const Placement* component;
    int64_t f;
    int64_t g;  // f in weight mode, 1 in percentage mode
    int64_t h;  // 128 in weight mode, 0 in percentage mode
    uint32_t unit;

    Axis axis(bool x) const
    {
        return x ? Axis{ctx.cellWidth, ctx.offsetX} : Axis{ctx.cellHeight, ctx.offsetY};
    }

    // A skeleton point (or a flag-8 first point) from design to pipeline units.
    int64_t skeletonUnits(int64_t v, bool x) const
    {
        const Axis a = axis(x);
        int64_t r = 0;
        // Without an offset h decides the rounding: nearest in weight mode, down in percentage
        // mode for positive values. For v = 100, a cell of 24 and factor 2, weight mode gives (128
        // + 4800) / 256 = 19, percentage mode 2400 / 256 = 9, then 18.
        if (a.offset == 0) {
            r = (h + a.cell * g * v) / 256;
        } else {
            const int64_t d = v - a.offset;
            r = d >= 0 ? (a.cell * g * d + 128) / 256 : (a.cell * g * d - 128) / 256;
        }
        return ctx.weightMode || f == 1 ? r : r * f;
    }

    // A flag-8 distance from the first point, already scaled in design space.
    int64_t distanceUnits(int64_t d, bool x) const
    {
        const Axis a = axis(x);
        int64_t r = 0;
        // Rounds to nearest in both modes and alike on either side of zero: in percentage mode at
        // factor 1, with a cell of 24, distances of 20 and -20 give 2 and -2.
        if (d > 0) {
            r = (g * d * a.cell + 128) / 256;
        } else if (d < 0) {
            r = (g * d * a.cell - 128) / 256;
        }
        return ctx.weightMode || f == 1 ? r : r * f;
    }

    // A main point without a skeleton reference.
    int64_t freeUnits(int64_t v, bool x) const
    {
        const Axis a = axis(x);
        const int64_t d = v - a.offset;
        const int64_t r = d > 0 ? (a.cell * g * d + h) / 256 : (a.cell * g * d - h) / 256;
        // f - 1 moves the point to the last unit of its pixel: at factor 4, pixel 5 becomes 23. At
        // factor 1 it adds nothing.
        return ctx.weightMode ? r : f * r + f - 1;
    }

    // The stroke offset of a main point from its skeleton point.
    int64_t strokeOffset(int64_t raw, bool x, int type) const
    {
        const int64_t cell = x ? ctx.cellWidth : ctx.cellHeight;
        if (ctx.weightMode) {
            // 128 is the neutral width, reached at weight 5 (18 * 5 + 38); the divisor 32768 is
            // 128 * 256.
            const int64_t w = (ctx.flags & ZEF_FLAG_FIXED_WEIGHT) ? 128 : 18 * ctx.weight + 38;
            const int64_t k = w * f * magnitude(raw) * cell;
            if (raw < 0) {
                return -((k + 16384) / 32768);
            }
            // The positive side is what remains of the whole stroke width 2k once the negative
            // side is taken off, so the two roundings cannot add up to a different width. For raw
            // 10 and -10, a cell of 32, weight 5 and factor 1, k is 40960: the negative side gives
            // -1, the positive 2 - 1 = 1.
            return (2 * k - 16384) / 32768 - (k + 16384) / 32768;
        }
        // Both axes use the smaller side, so a cell that is not square does not make strokes
        // thicker in one direction.
        const int64_t m = ctx.cellWidth < ctx.cellHeight ? ctx.cellWidth : ctx.cellHeight;
        const int64_t d = raw * ctx.percent / 100;
        // x widens by c (negative side) and d (positive); y by a and b.
        const int64_t negAdjust = x ? ctx.adjust[2] : ctx.adjust[0];
        const int64_t posAdjust = x ? ctx.adjust[3] : ctx.adjust[1];
        const int widenBit = x ? 2 : 4;
        // Adjustments are 256ths of a pixel and push both sides outwards. With d = 20 and m = 24
        // the positive side is 480 / 256 = 1, and an adjustment of 128 makes it 608 / 256 = 2.
        if (f == 1) {
            if (d < 0) {
                return (d * m - negAdjust) / 256;
            }
            return d > 0 ? (posAdjust + d * m) / 256 : 0;
        }
        if (d < 0) {
            return f * ((d * m - negAdjust) / 256);
        }
        if (d > 0) {
            // The positive side ends on the last unit of its pixel while the negative side starts
            // on a first unit, so the stroke covers whole pixels: 2 pixels at factor 4 give 11.
            return f - 1 + f * ((posAdjust + d * m) / 256);
        }
        // A distance of zero does not tell the side. The type bit for this axis marks the point as
        // a positive side; without it the point stays on the skeleton.
        return (type & widenBit) ? f - 1 + f * (posAdjust / 256) : 0;
    }
};

// The main points of an element at its own size, neither slanted nor
// rotated, the common case: design coordinates only move by the element's
// offset, so a free point goes straight to pipeline units with the axis's
// factors worked out once, and no further transform follows. The same
// results as the general loop of placeOutline.
void placeUnscaledPoints(const Placer& p, DecodedOutline& o, const SkeletonPoint* skeleton)
{
    const GlyphRenderContext& ctx = p.ctx;
    const int64_t cgX = static_cast<int64_t>(ctx.cellWidth) * p.g;
    const int64_t cgY = static_cast<int64_t>(ctx.cellHeight) * p.g;
    // Joins the offset placeDesign would add with the one freeUnits would subtract. A change to
    // either function has to be repeated here and in freeAxis, or the two paths will differ.
    const int64_t fromX = static_cast<int64_t>(p.element.dx) - ctx.offsetX;
    const int64_t fromY = static_cast<int64_t>(p.element.dy) - ctx.offsetY;
    const int64_t h = p.h;
    const int64_t f = p.f;
    const bool weightMode = ctx.weightMode;
    auto freeAxis = [h, f, weightMode](int64_t d, int64_t cg) {
        const int64_t r = d > 0 ? (cg * d + h) / 256 : (cg * d - h) / 256;
        return clampCoordinate(weightMode ? r : f * r + f - 1);
    };
    for (uint32_t i = 0; i < o.pointCount; ++i) {
        OutlinePoint& q = o.points[i];
        // References count from 1; zero or a number past the skeleton makes the point a free one.
        if (q.skeleton > 0 && static_cast<uint32_t>(q.skeleton) <= o.skeletonCount) {
            const uint32_t k = static_cast<uint32_t>(q.skeleton) - 1;
            const int32_t x = clampCoordinate(skeleton[k].x + p.strokeOffset(q.x - o.skeleton[k].x, true, q.type));
            q.y = clampCoordinate(skeleton[k].y + p.strokeOffset(q.y - o.skeleton[k].y, false, q.type));
            q.x = x;
            continue;
        }
        q.x = freeAxis(q.x + fromX, cgX);
        q.y = freeAxis(q.y + fromY, cgY);
    }
}

}  // namespace

// The component comes first, so its offset is scaled by the element too. With unit 128, both sizes
// 64 and offsets 10 and 4, a value of 100 becomes 60 and then 34.
int64_t placeDesign(int64_t v, uint32_t unit, int64_t rounding, const Placement& element, const Placement* component,
                    bool xAxis, bool withOffsets)
{
    if (component != nullptr) {
        v = scaleBy(v, xAxis ? component->xSize : component->ySize, unit, rounding);
        if (withOffsets) {
            v += xAxis ? component->dx : component->dy;
        }
    }
    v = scaleBy(v, xAxis ? element.xSize : element.ySize, unit, rounding);
    if (withOffsets) {
        v += xAxis ? element.dx : element.dy;
    }
    return v;
}

void placeCurves(GlyphRenderContext& ctx, DecodedOutline& o, const Placement& element, const Placement* component)
{
    const uint32_t unit = sizeUnit(ctx);
    // Truncates without a position offset and rounds to nearest with one: in a cell of 24, 125
    // gives 3000 / 256 = 11, but with an offset of 1 it gives (2976 + 128) / 256 = 12.
    auto toPixels = [](int64_t v, int64_t offset, int64_t cell) {
        if (offset == 0) {
            return v * cell / 256;
        }
        const int64_t d = v - offset;
        return d >= 0 ? (d * cell + 128) / 256 : (d * cell - 128) / 256;
    };
    for (uint32_t i = 0; i < o.curvePointCount; ++i) {
        OutlinePoint& q = o.curvePoints[i];
        int32_t x = clampCoordinate(
            toPixels(placeDesign(q.x, unit, 0, element, component, true, true), ctx.offsetX, ctx.cellWidth));
        int32_t y = clampCoordinate(
            toPixels(placeDesign(q.y, unit, 0, element, component, false, true), ctx.offsetY, ctx.cellHeight));
        x = clampCoordinate(static_cast<int64_t>(x) + slantShift(ctx, 1, y));
        if (ctx.rotation > 0) {
            rotatePixel(ctx, x, y);
        }
        q.x = x;
        q.y = y;
    }
}

int placeOutline(GlyphRenderContext& ctx, DecodedOutline& o, const Placement& element, const Placement* component)
{
    const int f = ctx.raster.factor;
    Placer p{ctx, element, component, f, ctx.weightMode ? f : 1, ctx.weightMode ? 128 : 0, sizeUnit(ctx)};
    const int64_t half = ctx.oneByte ? 64 : 0;

    // Only this copy moves forward, so ctx.work still counts the placed skeleton as free space. It
    // must not be used for anything else before the loops below are done.
    WorkSpace scratch = ctx.work;
    auto* skeleton = scratch.takeArray<SkeletonPoint>(o.skeletonCount);
    if (skeleton == nullptr) {
        return -1;
    }
    const bool flag8 = (o.flags & kOutlineSkeletonFlag) != 0;
    for (uint32_t i = 0; i < o.skeletonCount; ++i) {
        const SkeletonPoint& s = o.skeleton[i];
        int64_t X = 0;
        int64_t Y = 0;
        // With the flag only the first point is placed by its position; the others are added to
        // skeleton[0], which therefore has to be finished first.
        if (!flag8 || i == 0) {
            const int64_t r = flag8 ? 0 : half;
            X = p.skeletonUnits(placeDesign(s.x, p.unit, r, element, component, true, true), true);
            Y = p.skeletonUnits(placeDesign(s.y, p.unit, r, element, component, false, true), false);
        } else {
            // Equal distances in design space stay equal in pixels.
            const int64_t r = component == nullptr ? half : 0;
            // Offsets are left out because they cancel in a difference of two points.
            auto distance = [&](int64_t d, bool x) {
                if (component != nullptr) {
                    d = scaleBy(d, x ? component->xSize : component->ySize, p.unit, 0);
                }
                return scaleBy(d, x ? element.xSize : element.ySize, p.unit, r);
            };
            X = skeleton[0].x + p.distanceUnits(distance(s.x - o.skeleton[0].x, true), true);
            Y = skeleton[0].y + p.distanceUnits(distance(s.y - o.skeleton[0].y, false), false);
        }
        skeleton[i].x = clampCoordinate(X);
        skeleton[i].y = clampCoordinate(Y);
    }

    const uint32_t unit = p.unit;
    auto unscaled = [unit](uint32_t size) { return size == 0 || size == unit; };
    // Any component rules out the short path, even one at unit size, since its offset is not
    // handled there.
    if (component == nullptr && unscaled(element.xSize) && unscaled(element.ySize) && ctx.slant <= 0 &&
        ctx.rotation <= 0) {
        placeUnscaledPoints(p, o, skeleton);
        return 0;
    }
    for (uint32_t i = 0; i < o.pointCount; ++i) {
        OutlinePoint& q = o.points[i];
        int64_t X = 0;
        int64_t Y = 0;
        if (q.skeleton > 0 && static_cast<uint32_t>(q.skeleton) <= o.skeletonCount) {
            const uint32_t k = static_cast<uint32_t>(q.skeleton) - 1;
            // The distance is taken from the unscaled design points, so the element and component
            // sizes move the skeleton but do not thin or thicken the stroke.
            X = skeleton[k].x + p.strokeOffset(q.x - o.skeleton[k].x, true, q.type);
            Y = skeleton[k].y + p.strokeOffset(q.y - o.skeleton[k].y, false, q.type);
        } else {
            X = p.freeUnits(placeDesign(q.x, p.unit, 0, element, component, true, true), true);
            Y = p.freeUnits(placeDesign(q.y, p.unit, 0, element, component, false, true), false);
        }
        int32_t x = clampCoordinate(X);
        int32_t y = clampCoordinate(Y);
        // The slant depends on the unrotated y, so it has to come before the rotation, which
        // changes both coordinates.
        x = clampCoordinate(static_cast<int64_t>(x) + slantShift(ctx, f, y));
        if (ctx.rotation > 0) {
            rotateSuper(ctx, x, y);
        }
        q.x = x;
        q.y = y;
    }
    return 0;
}

}  // namespace zef
