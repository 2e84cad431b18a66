/*
 * Works out how a slanted and rotated cell lies in its bitmap and moves points into it.
 * setupGeometry must run first: it stores sine, cosine, bitmap size and translations in the
 * context, and the rotate functions and setCorners read them from there. Sine and cosine are
 * integers in thousandths, so products are divided by 1000. Separate translations are kept for
 * pixel and supersampled units.
 */
#include "glyph_geometry.h"

namespace zef {

namespace {

// Smallest rotated x and y of a box's corners.
void boxOrigin(int s, int c, int64_t w, int64_t h, int& tx, int& ty)
{
    const int64_t xs[4] = {0, w, w, 0};
    const int64_t ys[4] = {0, 0, h, h};
    int64_t mx = 0;
    int64_t my = 0;
    for (int i = 0; i < 4; ++i) {
        // The division truncates exactly as in the rotate functions, so the outermost corner lands
        // on 0 after the translation. With s = 1000, c = 0, w = 9 and h = 19 the smallest x is
        // -19, and x then runs from 0 to 19.
        const int64_t x = (c * xs[i] - s * ys[i]) / 1000;
        const int64_t y = (s * xs[i] + c * ys[i]) / 1000;
        mx = i == 0 || x < mx ? x : mx;
        my = i == 0 || y < my ? y : my;
    }
    tx = static_cast<int>(mx);
    ty = static_cast<int>(my);
}

}  // namespace

void setupGeometry(GlyphRenderContext& ctx, int factor)
{
    const int slant = ctx.slant > 0 ? ctx.slant : 0;
    if (ctx.rotation <= 0) {
        ctx.sine = 0;
        ctx.cosine = 1000;
        ctx.bitmapRows = ctx.cellHeight;
        ctx.bitmapColumns = ctx.cellWidth + slant;
        ctx.txPixel = ctx.tyPixel = ctx.txSuper = ctx.tySuper = 0;
        return;
    }
    const int s = ZEFSin(ctx.rotation);
    const int c = ZEFCos(ctx.rotation);
    ctx.sine = s;
    ctx.cosine = c;
    // W and H are distances between the first and last pixel, hence the + 1 in the sizes below. A
    // 10 by 20 cell turned with s = 1000 and c = 0 gives 10 rows and 20 columns.
    const int W = ctx.cellWidth - 1 + slant;
    const int H = ctx.cellHeight - 1;
    int rows = 0;
    int cols = 0;
    if (ctx.rotation <= 90) {
        rows = (H * c + W * s) / 1000 + 1;
        cols = W * c / 1000 + 1 + H * s / 1000;
    } else if (ctx.rotation <= 180) {
        rows = W * s / 1000 + 1 - H * c / 1000;
        cols = 1 - (W * c - H * s) / 1000;
    } else if (ctx.rotation <= 270) {
        rows = 1 - (H * c + W * s) / 1000;
        cols = -(H * s) / 1000 + 1 - W * c / 1000;
    } else {
        rows = H * c / 1000 + 1 - W * s / 1000;
        cols = (W * c - H * s) / 1000 + 1;
    }
    ctx.bitmapRows = rows;
    ctx.bitmapColumns = cols;
    boxOrigin(s, c, W, H, ctx.txPixel, ctx.tyPixel);
    // The last sample index is factor * cells - 1: 10 pixels at factor 4 end at 39, not at 4 * 9 =
    // 36, so the pixel translation cannot simply be multiplied.
    boxOrigin(s, c, static_cast<int64_t>(factor) * (W + 1) - 1, static_cast<int64_t>(factor) * (H + 1) - 1,
              ctx.txSuper, ctx.tySuper);
}

int32_t slantShift(const GlyphRenderContext& ctx, int f, int32_t y)
{
    if (ctx.slant <= 0) {
        return 0;
    }
    const int64_t span = static_cast<int64_t>(f) * ctx.cellHeight - 1;
    if (span <= 0) {
        return 0;
    }
    // With f = 4, height 20 and slant 5, span is 79: row 0 moves by 20, row 39 by 10 and row 79 by
    // 0.
    return clampCoordinate(static_cast<int64_t>(f) * ctx.slant * (span - y) / span);
}

void rotateSuper(const GlyphRenderContext& ctx, int32_t& x, int32_t& y)
{
    // Both results are computed before either is stored, since x and y are references and each
    // result needs both old values.
    const int64_t nx = (static_cast<int64_t>(ctx.cosine) * x - static_cast<int64_t>(ctx.sine) * y) / 1000 - ctx.txSuper;
    const int64_t ny = (static_cast<int64_t>(ctx.sine) * x + static_cast<int64_t>(ctx.cosine) * y) / 1000 - ctx.tySuper;
    x = clampCoordinate(nx);
    y = clampCoordinate(ny);
}

void rotatePixel(const GlyphRenderContext& ctx, int32_t& x, int32_t& y)
{
    const int64_t nx = (static_cast<int64_t>(ctx.cosine) * x - static_cast<int64_t>(ctx.sine) * y) / 1000 - ctx.txPixel;
    const int64_t ny = (static_cast<int64_t>(ctx.sine) * x + static_cast<int64_t>(ctx.cosine) * y) / 1000 - ctx.tyPixel;
    x = clampCoordinate(nx);
    y = clampCoordinate(ny);
}

void setCorners(GlyphRenderContext& ctx, int glyphWidth, int glyphHeight)
{
    const int w = glyphWidth > 0 ? glyphWidth - 1 : 0;
    const int h = glyphHeight > 0 ? glyphHeight - 1 : 0;
    const int s = ctx.slant > 0 ? ctx.slant : 0;
    // The order is top left, top right, bottom right, bottom left, so 0 and 2, and 1 and 3, are
    // opposite; the halo code relies on these pairs.
    int32_t xs[4] = {s, w + s, w, 0};
    int32_t ys[4] = {0, 0, h, h};
    for (int i = 0; i < 4; ++i) {
        if (ctx.rotation > 0) {
            rotatePixel(ctx, xs[i], ys[i]);
        }
        ctx.req->corners[i].x = static_cast<int16_t>(xs[i]);
        ctx.req->corners[i].y = static_cast<int16_t>(ys[i]);
    }
}

}  // namespace zef
