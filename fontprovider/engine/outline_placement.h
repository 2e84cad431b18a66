// Placement of an outline in the cell: component and element scaling and
// offsets, conversion to the pipeline's units, stroke offsets from the
// skeleton by weight or percentage, then slant and rotation.
#pragma once

#include "decoded_records.h"
#include "render_context.h"

namespace zef {

// Rewrites the outline's main points in place, in the units of the current
// pipeline and without the position shift. The skeleton points are placed
// in the free work space, which the caller may reuse afterwards. -1 when
// they do not fit.
int placeOutline(GlyphRenderContext& ctx, DecodedOutline& outline, const Placement& element,
                 const Placement* component);

// Places the curve contours in output pixels (without the shift), slanted
// and rotated at pixel resolution. The line drawers add the glyph's shift
// once, at factor 1 as at factors 2 and 4 (placing the points with the
// position shift, as the flattener expects them before it takes the shift
// off for the anti-aliased drawer, would have the mono line drawer add it
// a second time).
void placeCurves(GlyphRenderContext& ctx, DecodedOutline& outline, const Placement& element,
                 const Placement* component);

// Design-space placement of one coordinate through the component (if any)
// and the element: scaled when the size is neither 0 nor the unit, then
// offset. rounding is added before each division by the unit.
int64_t placeDesign(int64_t v, uint32_t unit, int64_t rounding, const Placement& element, const Placement* component,
                    bool xAxis, bool withOffsets);

}  // namespace zef
