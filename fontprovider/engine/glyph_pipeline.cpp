// GetGlyph: checks the request, finds the glyph (or the fallback's), lays
// out the work buffer and renders every admitted element and shape into
// the caller's bitmap at the requested size and grey levels.
#include "char_map.h"
#include "glyph_elements.h"
#include "glyph_geometry.h"
#include "record_decoders.h"
#include "record_index.h"
#include "render_context.h"
#include "strike_glyph.h"
#include "zef_engine.h"

#include <string.h>

namespace zef {

namespace {

// Stands in for the image size when the caller gives none; the bounds checks then cannot find the
// real end of the image.
constexpr uint32_t kTrustedSize = 0xFFFFFFFFu;
constexpr uint16_t kAllowedFlags = ZEF_FLAG_FIXED_WEIGHT | ZEF_FLAG_HALO | ZEF_FLAG_STRIKES | ZEF_FLAG_PERCENTAGE;

bool inRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

// The image's header and encoding id, as a request needs them first.
struct FontFacts {
    bool headerRead = false;
    // Can be true only when headerRead is; encodingId counts only when this is set.
    bool encodingRead = false;
    uint32_t encodingId = 0;
};

// The header is copied into and out of the parsed font as raw bytes, so it must fit there.
static_assert(sizeof(PacHeader) <= sizeof(ZefParsedFont::header), "the parsed font holds the header");

void readFacts(const FontImage& img, PacHeader& h, FontFacts& f)
{
    f = FontFacts{};
    // Each step runs only if the one before succeeded. A null image leaves both facts false, and
    // checkRequest turns that into a request error.
    f.headerRead = img.data != nullptr && readPacHeader(img, h);
    f.encodingRead = f.headerRead && encodingId(img, h, f.encodingId);
}

// The request's own checks, in order; ZEF_OK or the result to return.
int checkRequest(const GlyphRequest& q, const PacHeader& h, const FontFacts& f)
{
    if (q.fontImage == nullptr || !f.headerRead) {
        return ZEF_ERR_REQUEST;
    }
    const uint32_t e = f.encodingId;
    // The selector's low byte is compared as a number, its higher bits as a set that the font must
    // contain. With a font id of 0x0302, selector 0x0101 passes, while 0x0003 and 0x0400 are
    // refused.
    if (!f.encodingRead || (q.encodingSelector & 0xFF) > (e & 0xFF) ||
        (q.encodingSelector & ~0xFFu & ~e) != 0) {
        return ZEF_ERR_REQUEST;
    }
    if (!inRange(q.cellWidth, 4, 256) || !inRange(q.cellHeight, 4, 256)) {
        return ZEF_ERR_REQUEST;
    }
    // Negative slant and rotation get through here; getGlyph treats them as 0.
    if ((q.flags & ~kAllowedFlags) != 0 || q.slant > q.cellHeight || q.rotation > 359) {
        return ZEF_ERR_REQUEST;
    }
    if (q.workBuffer == nullptr || !(q.greyLevels == 2 || q.greyLevels == 4 || q.greyLevels == 16)) {
        return ZEF_ERR_REQUEST;
    }
    const bool halo = (q.flags & ZEF_FLAG_HALO) != 0;
    if (q.bitsPerPixel == 1) {
        // One bit per pixel has no room for grey levels, for the halo's 255 or for full-value
        // output.
        if (q.greyLevels != 2 || halo || q.fullValue == 1 || q.monoMode > 2) {
            return ZEF_ERR_REQUEST;
        }
    } else if (q.bitsPerPixel == 8) {
        // A halo marks its pixels with 255 and tells glyph pixels by their small values, so it
        // cannot be combined with full-value output. monoMode matters only for two levels.
        if ((halo && q.fullValue == 1) || (q.greyLevels == 2 && q.monoMode > 2)) {
            return ZEF_ERR_REQUEST;
        }
    } else {
        return ZEF_ERR_REQUEST;
    }
    // Tested after the request's own fields, so a bad request with a short buffer reports the
    // request error.
    if (q.workBufferSize < ZEF_CONTEXT_BYTES) {
        return ZEF_ERR_WORK;
    }
    if (h.indexFormat > 2) {
        return ZEF_ERR_REQUEST;
    }
    return ZEF_OK;
}

// Whether the glyph's record switches to one-byte values (read ahead of
// decoding, since it decides the rendering path).
bool glyphSwitchesToOneByte(const GlyphRenderContext& ctx)
{
    uint32_t at = 0;
    uint32_t flags = 0;
    // A position or byte that cannot be read counts as no switch; no error is reported from here.
    return recordPosition(ctx.img, ctx.hdr.glyphIndex, ctx.hdr.glyphArea, ctx.hdr.glyphCount,
                          static_cast<uint32_t>(ctx.glyph), ctx.hdr.indexFormat, at) &&
           ctx.img.u8(at, flags) && (flags & 0x04) != 0;
}

int renderElements(GlyphRenderContext& ctx, const DecodedGlyph& g)
{
    // Size conditions are defined on the smaller side of the cell.
    const int s = ctx.cellWidth < ctx.cellHeight ? ctx.cellWidth : ctx.cellHeight;
    for (uint32_t i = 0; i < g.elementCount; ++i) {
        const GlyphElement& e = g.elements[i];
        if (!sizeAdmits(e.sizeCondition, s)) {
            continue;
        }
        if (e.type == kElementOutline) {
            if (renderOutline(ctx, e.reference, e.place, nullptr) < 0) {
                return ZEF_ERR_WORK;
            }
            continue;
        }
        // The composite's components must stay in the work space while its outlines are drawn.
        // Restoring the saved state afterwards, on failure too, gives the room back, so successive
        // composites do not add up.
        const WorkSpace saved = ctx.work;
        DecodedComposite* c = nullptr;
        int rc = decode_composite_record(ctx, e.reference, c);
        // Testing rc first keeps c from being dereferenced when decoding failed, and stops at the
        // first outline that fails.
        for (uint32_t k = 0; rc >= 0 && k < c->count; ++k) {
            rc = renderOutline(ctx, c->components[k].reference, e.place, &c->components[k].place);
        }
        ctx.work = saved;
        if (rc < 0) {
            return ZEF_ERR_WORK;
        }
    }
    for (uint32_t i = 0; i < g.shapeCount; ++i) {
        if (sizeAdmits(g.shapes[i].sizeCondition, s) && renderShape(ctx, g.shapes[i]) < 0) {
            return ZEF_ERR_WORK;
        }
    }
    return ZEF_OK;
}

// Supersampled 2-level output: a pixel is set where its coverage passes
// the factor's threshold.
void threshold(const Raster& r, const GlyphRequest& q)
{
    const bool scaled = q.fullValue == 1 && q.bitsPerPixel == 8;
    // A pixel needs more than the limit: unscaled, coverage 2 sets it at factor 2 and coverage 8
    // at factor 4. Full-value output has limits of its own and writes 255.
    const int limit = r.factor == 2 ? (scaled ? 169 : 1) : (scaled ? 135 : 7);
    const uint8_t set = scaled ? 255 : 1;
    for (int y = 0; y < r.rows; ++y) {
        // Coverage rows are r.columns bytes long and bitmap rows r.pitch bytes. The two differ at
        // one bit per pixel, where a byte holds eight columns.
        const uint8_t* cov = r.coverage + static_cast<long>(y) * r.columns;
        uint8_t* out = r.bitmap + static_cast<long>(y) * r.pitch;
        for (int x = 0; x < r.columns; ++x) {
            if (cov[x] <= limit) {
                continue;
            }
            if (q.bitsPerPixel == 8) {
                out[x] = set;
            } else {
                // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
                out[x >> 3] |= static_cast<uint8_t>(0x80u >> (x & 7));
            }
        }
    }
}

// The halo: sizes and corners grow, the margins of the enlarged bitmap are
// cleared and every glyph pixel sets the empty pixels around it to 255.
void applyHalo(GlyphRenderContext& ctx, int halo, bool rendered)
{
    GlyphRequest& q = *ctx.req;
    // One margin on each side. The sizes grow even without a bitmap, so a size query already
    // reports the room that the halo needs.
    const int grow = 2 * halo;
    q.glyphWidth = static_cast<int16_t>(q.glyphWidth + grow);
    q.glyphHeight = static_cast<int16_t>(q.glyphHeight + grow);
    q.bitmapWidth = static_cast<uint16_t>(q.bitmapWidth + grow);
    q.bitmapHeight = static_cast<int16_t>(q.bitmapHeight + grow);
    // Of each pair of opposite corners' coordinates, the larger grows.
    auto growLarger = [grow](int16_t& a, int16_t& b) {
        // On a tie the first of the pair grows, so corners that are still all 0 also end up
        // spanning the margins.
        int16_t& larger = a >= b ? a : b;
        larger = static_cast<int16_t>(larger + grow);
    };
    growLarger(q.corners[0].x, q.corners[2].x);
    growLarger(q.corners[1].x, q.corners[3].x);
    growLarger(q.corners[0].y, q.corners[2].y);
    growLarger(q.corners[1].y, q.corners[3].y);
    if (q.bitmap == nullptr) {
        return;
    }
    uint8_t* base = q.bitmap;
    const int pitch = q.pitch;
    const int rows = q.bitmapHeight;
    // This clears up to the glyph's first pixel: with halo 2 and pitch 40, two rows and two bytes,
    // 82 in all. The side margins between rows fall within the clearing done by outlinePipeline.
    memset(base, 0, static_cast<size_t>(halo) * static_cast<size_t>(pitch + 1));
    // bitmapHeight has already grown, so rows - halo is where the bottom margin starts.
    memset(base + static_cast<long>(rows - halo) * pitch, 0, static_cast<size_t>(halo) * static_cast<size_t>(pitch));
    if (!rendered) {
        return;
    }
    // Capped at the pitch so that the halo never spills into the next row.
    const int cols = q.bitmapWidth < pitch ? q.bitmapWidth : pitch;
    const int top = ctx.levels - 1;
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < cols; ++x) {
            const int v = base[static_cast<long>(y) * pitch + x];
            // Halo pixels hold 255, above any grey level, so those set earlier in this same pass
            // do not spread further and the halo keeps its width.
            if (v < 1 || v > top) {
                continue;
            }
            for (int yy = y - halo; yy <= y + halo; ++yy) {
                for (int xx = x - halo; xx <= x + halo; ++xx) {
                    if (yy < 0 || yy >= rows || xx < 0 || xx >= cols) {
                        continue;
                    }
                    uint8_t& p = base[static_cast<long>(yy) * pitch + xx];
                    if (p == 0) {
                        p = 255;
                    }
                }
            }
        }
    }
}

int outlinePipeline(GlyphRenderContext& ctx, uint8_t* bitmap, int halo)
{
    GlyphRequest& q = *ctx.req;
    if (ctx.hdr.glyphIndex == 0) {
        return ZEF_ERR_REQUEST;
    }
    if ((q.flags & ZEF_FLAG_FIXED_WEIGHT) != 0) {
        // A fixed weight ignores q.weight altogether, even one out of range. Otherwise weights 1
        // to 9 give 60 to 140 percent, with 5 as 100.
        ctx.percent = 100;
    } else if (inRange(q.weight, 1, 9)) {
        ctx.percent = 50 + 10 * q.weight;
    } else {
        return ZEF_ERR_REQUEST;
    }
    ctx.weight = q.weight;

    int factor = 4;
    bool coverageBuffer = false;
    if (q.greyLevels == 2) {
        // Direct drawing sets bits at factor 1 without a coverage buffer. One-byte values, whether
        // for the whole font or just this glyph, force it whatever monoMode asks for.
        const bool direct = q.monoMode == 0 || (q.flags & ZEF_FLAG_FIXED_WEIGHT) != 0 || ctx.oneByte ||
                            glyphSwitchesToOneByte(ctx);
        factor = direct ? 1 : (q.monoMode == 1 ? 2 : 4);
        coverageBuffer = !direct;
    } else if (q.bitsPerPixel != 8) {
        return ZEF_ERR_REQUEST;
    } else {
        // Grey output needs no separate coverage buffer; 4 levels use 2 by 2 samples a pixel and
        // 16 levels use 4 by 4.
        factor = q.greyLevels == 4 ? 2 : 4;
    }
    ctx.weightMode = ctx.oneByte || glyphSwitchesToOneByte(ctx) ||
                     (q.greyLevels != 2 && (q.flags & ZEF_FLAG_PERCENTAGE) == 0);
    setupGeometry(ctx, factor);

    Raster& r = ctx.raster;
    r.factor = factor;
    r.bitsPerPixel = q.bitsPerPixel;
    r.fullValue = q.fullValue == 1;
    // With a halo the glyph is drawn halo columns in; it keeps clear of the
    // row's end so that nothing runs into the next row.
    const int usable = q.pitch - 2 * halo;
    r.pitch = q.pitch;
    r.rows = ctx.bitmapRows;
    // r.pitch stays the full row step and only the columns shrink. Pitch 40 with halo 2 leaves 36
    // columns, and at factor 4 the last sample column is 143.
    r.columns = q.bitsPerPixel == 1 ? usable * 8 : usable;
    r.lastColumn = factor == 1 ? r.columns - 1 : r.columns * factor - 1;
    r.bandFirst = 0;
    r.bandLast = factor * ctx.bitmapRows - 1;
    // Stored before anything can run out of work space, so a glyph that fails later still reports
    // its bitmap size.
    q.bitmapWidth = static_cast<uint16_t>(ctx.bitmapColumns);
    q.bitmapHeight = static_cast<int16_t>(ctx.bitmapRows);
    // Set again once the glyph header is decoded; a glyph that fails before
    // that reports none (and a halo grows them from 0).
    q.glyphWidth = 0;
    q.glyphHeight = 0;
    memset(q.corners, 0, sizeof(q.corners));

    WorkSpace& w = ctx.work;
    w = WorkSpace{q.workBuffer, static_cast<uint32_t>(q.workBufferSize), 0};
    // Sets the context's share aside first; checkRequest has made sure that the buffer is at least
    // this large.
    w.take(ZEF_CONTEXT_BYTES, 1);
    // A size query draws nothing and so takes no raster buffers, which lets it manage with a
    // smaller work buffer.
    if (q.bitmap != nullptr) {
        const uint32_t covBytes = static_cast<uint32_t>(r.rows > 0 ? r.rows : 0) * static_cast<uint32_t>(r.columns);
        if (coverageBuffer) {
            r.coverage = static_cast<uint8_t*>(w.take(covBytes, 1));
            if (r.coverage == nullptr) {
                return ZEF_ERR_WORK;
            }
        }
        r.accumulator = w.takeArray<uint16_t>(static_cast<uint32_t>(r.columns));
        if (r.accumulator == nullptr) {
            return ZEF_ERR_WORK;
        }
    }

    DecodedGlyph* g = nullptr;
    if (decode_glyph_header(ctx, g) < 0) {
        return ZEF_ERR_WORK;
    }
    // Sizes in 1/256 em scale with the cell: width 128 in a 24 pixel cell is 12 pixels.
    const int glyphWidth = ctx.cellWidth * g->width / 256;
    const int glyphHeight = ctx.cellHeight * g->height / 256;
    q.glyphWidth = static_cast<int16_t>(glyphWidth);
    q.glyphHeight = static_cast<int16_t>(glyphHeight);
    setCorners(ctx, glyphWidth, glyphHeight);
    if (bitmap == nullptr) {
        return ZEF_OK;
    }

    // With a halo this start lies inside the margins, while q.bitmap still points at the whole
    // bitmap.
    r.bitmap = bitmap;
    if (r.rows > 0 && r.pitch > 0) {
        memset(bitmap, 0, static_cast<size_t>(r.rows) * static_cast<size_t>(r.pitch));
    }
    if (r.coverage != nullptr) {
        memset(r.coverage, 0, static_cast<size_t>(r.rows) * static_cast<size_t>(r.columns));
    }
    ctx.adjust[0] = g->adjust[0];
    ctx.adjust[1] = g->adjust[1];
    ctx.adjust[2] = g->adjust[2];
    ctx.adjust[3] = g->adjust[3];
    ctx.offsetX = g->offsetX;
    ctx.offsetY = g->offsetY;
    // Rounds toward zero to whole pixels: offset 40 in a 24 pixel cell is 960 / 256 = 3.
    ctx.pixelShiftX = ctx.cellWidth * g->offsetX / 256;
    ctx.pixelShiftY = ctx.cellHeight * g->offsetY / 256;
    const bool unscaledShift = (q.flags & ZEF_FLAG_FIXED_WEIGHT) != 0 && q.greyLevels != 2;
    r.shiftX = unscaledShift ? ctx.pixelShiftX : factor * ctx.pixelShiftX;
    r.shiftY = unscaledShift ? ctx.pixelShiftY : factor * ctx.pixelShiftY;
    r.pixelShiftX = ctx.pixelShiftX;
    r.pixelShiftY = ctx.pixelShiftY;
    const int rc = renderElements(ctx, *g);
    // Skipped on failure, so a supersampled two-level glyph that fails leaves the bitmap blank
    // rather than half drawn.
    if (rc == ZEF_OK && r.coverage != nullptr) {
        threshold(r, q);
    }
    return rc;
}

// parsed: the image's facts read before, or null to read them now.
int getGlyph(GlyphRequest* request, uint32_t imageSize, const ZefParsedFont* parsed)
{
    if (request == nullptr) {
        return ZEF_ERR_REQUEST;
    }
    GlyphRequest& q = *request;
    GlyphRenderContext ctx;
    ctx.req = request;
    ctx.img = FontImage{q.fontImage, imageSize};
    FontFacts facts;
    // Parsed facts are used only for the very image they were read from; otherwise the header is
    // read afresh.
    if (parsed != nullptr && q.fontImage != nullptr && parsed->image == q.fontImage) {
        memcpy(&ctx.hdr, parsed->header, sizeof(ctx.hdr));
        facts.headerRead = parsed->headerRead != 0;
        facts.encodingRead = parsed->encodingRead != 0;
        facts.encodingId = parsed->encodingId;
    } else {
        readFacts(ctx.img, ctx.hdr, facts);
    }
    // Must come before findGlyph and the raster setup, which build on the header and on the ranges
    // checked here.
    if (int rc = checkRequest(q, ctx.hdr, facts)) {
        return rc;
    }
    ctx.cellWidth = q.cellWidth;
    ctx.cellHeight = q.cellHeight;
    ctx.flags = q.flags;
    // A negative slant shears nothing (points move only for a slant above
    // 0), so it is no slant for the box and corners either.
    ctx.slant = q.slant > 0 ? q.slant : 0;
    ctx.rotation = q.rotation > 0 ? q.rotation : 0;
    ctx.levels = q.greyLevels;
    ctx.oneByte = ctx.hdr.coordinateFormat == 1;
    if (int rc = findGlyph(ctx)) {
        return rc;
    }
    int halo = 0;
    uint8_t* bitmap = q.bitmap;
    if ((q.flags & ZEF_FLAG_HALO) != 0) {
        // A pitch that leaves no column between the two margins is refused
        // too: the glyph could only be drawn into the margins.
        if (!inRange(q.haloWidth, 1, 3) || 2 * q.haloWidth >= q.pitch) {
            return ZEF_ERR_REQUEST;
        }
        halo = q.haloWidth;
        if (bitmap != nullptr) {
            // Moves halo rows down and halo columns in: halo 2 and pitch 40 give byte 82.
            bitmap += halo * (q.pitch + 1);
        }
    }
    const uint16_t noStrikes = ZEF_FLAG_FIXED_WEIGHT | ZEF_FLAG_HALO;
    int rc = ZEF_OK;
    // Strikes are tried only for an upright glyph without halo or fixed weight. When strikeGlyph
    // returns true its rc is final; false falls through to the outlines.
    if ((q.flags & ZEF_FLAG_STRIKES) != 0 && q.rotation == 0 && q.slant == 0 && (q.flags & noStrikes) == 0 &&
        strikeGlyph(ctx, bitmap, rc)) {
        return rc;
    }
    rc = outlinePipeline(ctx, bitmap, halo);
    // Request errors leave the pipeline before any size is stored, so there is nothing to grow.
    // After a work space failure the sizes and margins are still brought up to date, but no halo
    // is drawn.
    if (halo > 0 && rc != ZEF_ERR_REQUEST) {
        applyHalo(ctx, halo, rc == ZEF_OK);
    }
    return rc;
}

}  // namespace

}  // namespace zef

extern "C" int GetGlyphSized(GlyphRequest* request, uint32_t imageSize)
{
    return zef::getGlyph(request, imageSize, nullptr);
}

extern "C" int GetGlyph(GlyphRequest* request)
{
    return zef::getGlyph(request, zef::kTrustedSize, nullptr);
}

extern "C" void ZefParseFont(const uint8_t* image, uint32_t imageSize, ZefParsedFont* font)
{
    if (font == nullptr) {
        return;
    }
    memset(font, 0, sizeof(*font));
    // Only the pointer is kept, so the image must stay in place and unchanged as long as the
    // parsed font is used.
    font->image = image;
    font->imageSize = imageSize;
    zef::PacHeader h{};
    zef::FontFacts f;
    zef::readFacts(zef::FontImage{image, imageSize}, h, f);
    // Parsing itself reports no failure; an unreadable header or encoding is recorded here and
    // refused at the first glyph request.
    font->headerRead = f.headerRead ? 1 : 0;
    font->encodingRead = f.encodingRead ? 1 : 0;
    font->encodingId = f.encodingId;
    memcpy(font->header, &h, sizeof(h));
}

extern "C" int GetGlyphParsed(GlyphRequest* request, const ZefParsedFont* font)
{
    // Compares addresses, not contents: a second copy of the same font needs its own parsed font.
    if (font == nullptr || request == nullptr || request->fontImage != font->image) {
        return ZEF_ERR_REQUEST;
    }
    return zef::getGlyph(request, font->imageSize, font);
}
