// Rotation, slant and the glyph box: the rotated bitmap's size, the
// translations that make the rotated box start at 0, and point transforms.
#pragma once

#include "render_context.h"

#include <stdint.h>

namespace zef {

// Coordinates are kept within this bound after every transform; nothing
// of a glyph lies that far out, and the rasteriser's sums stay in range.
constexpr int32_t kCoordinateLimit = 1 << 20;

inline int32_t clampCoordinate(int64_t v)
{
    return static_cast<int32_t>(v < -kCoordinateLimit ? -kCoordinateLimit : (v > kCoordinateLimit ? kCoordinateLimit : v));
}

// Sine, cosine, the bitmap's rows and columns and both translations.
void setupGeometry(GlyphRenderContext& ctx, int factor);

// Italic shear at factor f: the top row moves by f x slant, the bottom stays.
int32_t slantShift(const GlyphRenderContext& ctx, int f, int32_t y);

// Rotation of a point in supersampled or pixel units.
void rotateSuper(const GlyphRenderContext& ctx, int32_t& x, int32_t& y);
void rotatePixel(const GlyphRenderContext& ctx, int32_t& x, int32_t& y);

// The glyph box's corners in the bitmap, written to the request.
void setCorners(GlyphRenderContext& ctx, int glyphWidth, int glyphHeight);

}  // namespace zef
