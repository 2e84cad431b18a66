// Decoders of the glyph, composite and outline records into the work
// space. Each needs kDecodeReserve bytes left and fails with -1 on a record
// number out of range, a record outside the image or too little space.
#pragma once

#include "render_context.h"

namespace zef {

// The found glyph's record: advance, elements, shapes, stroke adjustments
// and position offset. Returns the element count (outline and composite
// elements plus shapes) or -1.
int decode_glyph_header(GlyphRenderContext& ctx, DecodedGlyph*& glyph);

// Composite record n: the components' outline numbers and placements.
int decode_composite_record(GlyphRenderContext& ctx, uint32_t record, DecodedComposite*& composite);

// Outline record n: skeleton points, main contours and curve contours;
// returns the number of main contours or -1.
int decode_outline_record(GlyphRenderContext& ctx, uint32_t record, DecodedOutline*& outline);

}  // namespace zef
