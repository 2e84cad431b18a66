// One outline element: decode, place, fill. The work space it used is
// handed back afterwards, so every element starts with the same space.
#include "contour_fill.h"
#include "curve_walk.h"
#include "glyph_elements.h"
#include "outline_placement.h"
#include "record_decoders.h"

namespace zef {

int renderOutline(GlyphRenderContext& ctx, uint32_t record, const Placement& element, const Placement* component)
{
    const WorkSpace saved = ctx.work;
    DecodedOutline* o = nullptr;
    int rc = decode_outline_record(ctx, record, o);
    if (rc >= 0 && (ctx.flags & ZEF_FLAG_FIXED_WEIGHT) != 0 && o->curveCount > 0) {
        // Only the curve contours, as lines; the element succeeds whatever
        // they draw.
        placeCurves(ctx, *o, element, component);
        WorkSpace free = ctx.work;
        free.align(4);
        drawCurveContours(ctx.raster, o->curvePoints, o->curves, o->curveCount, free.next(), free.remaining());
        ctx.work = saved;
        return 0;
    }
    if (rc >= 0) {
        rc = placeOutline(ctx, *o, element, component);
    }
    int32_t* stack = nullptr;
    if (rc >= 0) {
        WorkSpace free = ctx.work;
        rc = prepareFill(ctx.raster, free, stack);
    }
    if (rc >= 0) {
        rc = walkMainContours(ctx.raster, o->points, o->contours, o->contourCount, stack);
        finishFill(ctx.raster);
    }
    ctx.work = saved;
    return rc < 0 ? -1 : 0;
}

}  // namespace zef
