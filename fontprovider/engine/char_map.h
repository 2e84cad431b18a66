// From a character code to a glyph number through the font's encodings,
// planes and code ranges.
#pragma once

#include "render_context.h"

#include <stdint.h>

namespace zef {

// Bits 28-31 and 8-11 of an encoding id are flags.
constexpr uint32_t kEncodingFlagBits = 0xF0000F00u;

// OR of the flag bits of every encoding plus the count of plain ones;
// false when the table lies outside the image.
bool encodingId(const FontImage& img, const PacHeader& h, uint32_t& result);

// Position of code in a sorted u16 list of count codes at list, or -1.
int search_code_list(const FontImage& img, uint32_t list, uint32_t count, uint32_t code);

// 1 when code lies below the range, -1 beyond it, 0 when the range
// answers; glyph is then the glyph number, or -1 when a list lacks the code.
int lookup_code_range(const FontImage& img, uint32_t encodingTable, uint32_t range, uint32_t code,
                      int32_t& glyph);

// 1 with ctx.glyph set when the code has a glyph under the selector.
int map_char_to_glyph(GlyphRenderContext& ctx, uint32_t selector, uint32_t code);

// The request's glyph: the character under every encoding the selector
// names, then the fallback; 0 with ctx.glyph set, or -5.
int findGlyph(GlyphRenderContext& ctx);

}  // namespace zef
