// Embedded 1-bit strikes: bitmaps stored for exact cell sizes, used
// instead of the outlines when the request asks for them.
#pragma once

#include "render_context.h"

namespace zef {

// True when a strike of the cell's size holds the found glyph; result is
// then the glyph's result. Rows wider than the pitch are cut at the pitch,
// rows beyond the cell's height are dropped.
bool strikeGlyph(GlyphRenderContext& ctx, uint8_t* bitmap, int& result);

}  // namespace zef
