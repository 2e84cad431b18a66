/*
 * Draws a glyph from a 1-bit bitmap that the font stores for exactly the requested cell size.
 * strikeGlyph has findStrike walk the font's chain of strikes until one lists the cell and covers
 * the glyph number, then turns that hit into a file offset and copies or expands the bits into the
 * caller's bitmap. A false return means no strike was found and the request is untouched. Once one
 * is found the return is true, and result tells success from failure.
 */
#include "strike_glyph.h"

#include <string.h>

namespace zef {

namespace {

struct StrikeHit {
    uint32_t bitmaps;      // file offset of the range's first bitmap
    uint32_t first;        // glyph number of that bitmap
    uint32_t rows;
    uint32_t bytesPerBitmap;
};

bool cellListed(const FontImage& img, uint32_t cells, uint32_t count, int w, int h)
{
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t cw = 0;
        uint32_t ch = 0;
        if (!img.u16(cells + 4 * i, cw) || !img.u16(cells + 4 * i + 2, ch)) {
            return false;
        }
        if (static_cast<int>(cw) == w && static_cast<int>(ch) == h) {
            return true;
        }
    }
    return false;
}

// A strike of the right size that lacks the glyph does not end the search, since a later one may
// cover it. A failed read or an overflowing offset does end it and counts as no strike.
bool findStrike(const GlyphRenderContext& ctx, uint32_t glyph, StrikeHit& hit)
{
    const FontImage& img = ctx.img;
    uint32_t at = ctx.hdr.strikeTable;
    for (uint32_t i = 0; i < ctx.hdr.strikeCount && at != 0; ++i) {
        uint32_t next = 0;
        uint32_t list = 0;
        uint32_t ranges = 0;
        uint32_t rows = 0;
        uint32_t bytes = 0;
        uint32_t cells = 0;
        if (!img.u32(at, next) || !img.u32(at + 4, list) || !img.u16(at + 8, ranges) || !img.u32(at + 10, rows) ||
            !img.u16(at + 14, bytes) || !img.u16(at + 16, cells)) {
            return false;
        }
        // A count with its top bit set lists nothing.
        ranges = (ranges & 0x8000) != 0 ? 0 : ranges;
        cells = (cells & 0x8000) != 0 ? 0 : cells;
        if (cellListed(img, at + 18, cells, ctx.cellWidth, ctx.cellHeight)) {
            uint32_t listAt = 0;
            if (!addOffset(at, list, listAt)) {
                return false;
            }
            for (uint32_t k = 0; k < ranges; ++k) {
                uint32_t rec = 0;
                uint32_t bitmaps = 0;
                uint32_t first = 0;
                uint32_t last = 0;
                if (!addOffset(listAt, 16 * k, rec) || !img.u32(rec, bitmaps) || !img.u32(rec + 8, first) ||
                    !img.u32(rec + 12, last)) {
                    return false;
                }
                if (first <= glyph && glyph <= last) {
                    hit = StrikeHit{bitmaps, first, rows & 0xFFFF, bytes};
                    return true;
                }
            }
        }
        // The link is relative to this strike and 0 ends the chain; strikeCount bounds the loop
        // even if the links form a circle.
        if (next == 0 || !addOffset(at, next, at)) {
            return false;
        }
    }
    return false;
}

}  // namespace

bool strikeGlyph(GlyphRenderContext& ctx, uint8_t* bitmap, int& result)
{
    GlyphRequest& q = *ctx.req;
    StrikeHit hit{};
    if (ctx.glyph < 0 || !findStrike(ctx, static_cast<uint32_t>(ctx.glyph), hit)) {
        return false;
    }
    const int pitch = q.pitch > 0 ? q.pitch : 0;
    if (bitmap != nullptr) {
        memset(bitmap, 0, static_cast<size_t>(ctx.cellHeight) * static_cast<size_t>(pitch));
    }
    q.bitmapWidth = static_cast<uint16_t>(ctx.cellWidth);
    q.bitmapHeight = static_cast<int16_t>(ctx.cellHeight);
    result = ZEF_OK;
    // Glyph 0 yields a blank cell, but only when a strike's range covers it, because the search
    // has already succeeded here.
    if (ctx.glyph == 0) {
        memset(q.corners, 0, sizeof(q.corners));
        return true;
    }
    // Bitmaps lie at a fixed stride, each behind 4 bytes holding its width and height. With
    // bitmaps 1000, first 32 and 32 bytes each, glyph 35 starts at 1000 + 3 * 36 = 1108 and its
    // pixels at 1112. The 64-bit sum lets an offset beyond 32 bits be refused instead of wrapping.
    const uint64_t at64 = hit.bitmaps + static_cast<uint64_t>(static_cast<uint32_t>(ctx.glyph) - hit.first) *
                                           (static_cast<uint64_t>(hit.bytesPerBitmap) + 4);
    uint32_t w = 0;
    uint32_t h = 0;
    if (at64 > 0xFFFFFFFFu || !ctx.img.u16(static_cast<uint32_t>(at64), w) ||
        !ctx.img.u16(static_cast<uint32_t>(at64) + 2, h)) {
        result = ZEF_ERR_WORK;
        return true;
    }
    const uint32_t at = static_cast<uint32_t>(at64) + 4;
    q.glyphWidth = static_cast<int16_t>(w);
    q.glyphHeight = static_cast<int16_t>(h);
    const int16_t right = static_cast<int16_t>(w) - 1;
    const int16_t bottom = static_cast<int16_t>(h) - 1;
    q.corners[0] = GlyphCorner{0, 0};
    q.corners[1] = GlyphCorner{right, 0};
    q.corners[2] = GlyphCorner{right, bottom};
    q.corners[3] = GlyphCorner{0, bottom};
    if (bitmap == nullptr || hit.rows == 0) {
        return true;
    }
    // 32 bytes in 16 rows give 2 bytes, or 16 pixels, a row.
    const uint32_t rowBytes = hit.bytesPerBitmap / hit.rows;
    if (!ctx.img.has(at, rowBytes * hit.rows)) {
        result = ZEF_ERR_WORK;
        return true;
    }
    const uint8_t* src = ctx.img.data + at;
    // The bitmap holds the cell's rows: a strike with more rows than its
    // cell loses the rest, as a row longer than the pitch loses its end.
    const uint32_t rows = hit.rows < static_cast<uint32_t>(ctx.cellHeight) ? hit.rows : static_cast<uint32_t>(ctx.cellHeight);
    // A set pixel gets full coverage: 255 on the byte scale, otherwise the top grey level, such as
    // 15 of 16.
    const uint8_t set = q.fullValue == 1 ? 255 : static_cast<uint8_t>(q.greyLevels - 1);
    for (uint32_t y = 0; y < rows; ++y) {
        const uint8_t* in = src + y * rowBytes;
        uint8_t* out = bitmap + static_cast<size_t>(y) * static_cast<size_t>(pitch);
        if (q.bitsPerPixel == 1) {
            memcpy(out, in, rowBytes < static_cast<uint32_t>(pitch) ? rowBytes : static_cast<uint32_t>(pitch));
            continue;
        }
        const uint32_t pixels = rowBytes * 8 < static_cast<uint32_t>(pitch) ? rowBytes * 8 : static_cast<uint32_t>(pitch);
        for (uint32_t x = 0; x < pixels; ++x) {
            out[x] = (in[x / 8] & (0x80u >> (x % 8))) != 0 ? set : 0;
        }
    }
    return true;
}

}  // namespace zef
