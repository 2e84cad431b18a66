// Rendering of one glyph element: an outline (directly or as a component
// of a composite) or a shape, each filled into the output on its own.
#pragma once

#include "decoded_records.h"
#include "render_context.h"

namespace zef {

// Decodes outline record n, places it with the element's (and the
// component's) placement and fills it. 0, or -1 when decoding, the work
// space or a crossing row failed.
int renderOutline(GlyphRenderContext& ctx, uint32_t record, const Placement& element, const Placement* component);

// Scales a shape element to the cell and fills it. 0 or -1.
int renderShape(GlyphRenderContext& ctx, const ShapeElement& shape);

}  // namespace zef
