/*
 * Runs the font reader and the renderer over any image bytes, with settings drawn from a short
 * byte string. paramsFromBytes turns those bytes into parameters, mixing ordinary values with
 * out-of-range ones. exerciseFont then calls the reader's stages one by one, sharing a single
 * context and rewinding its work space between records, before it goes through the whole pipeline.
 * requestGlyph does the last part as a caller would: measure, allocate exactly what was reported,
 * render. A header that cannot be read ends the run early; an overrun or a changed size aborts the
 * process.
 */
#include "font_exercise.h"

#include "char_map.h"
#include "contour_fill.h"
#include "pac_header.h"
#include "record_decoders.h"
#include "render_context.h"

#include <memory>
#include <vector>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace fonttest {

namespace {

// The glyph count comes from the image and may be huge, so this bounds the time one run takes.
constexpr uint32_t kMaxGlyphs = 48;

// Fills one decoded outline's main contours, coordinates taken as they
// stand (supersampled units), into a bitmap of the cell.
void rasterise(zef::GlyphRenderContext& ctx, const zef::DecodedOutline& o, int factor, std::vector<uint8_t>& bitmap,
               std::vector<uint16_t>& accumulator)
{
    zef::Raster& r = ctx.raster;
    // Cleared for each outline, so nothing from the previous fill carries over.
    r = zef::Raster{};
    r.factor = factor;
    r.columns = ctx.cellWidth;
    r.rows = ctx.cellHeight;
    r.pitch = ctx.cellWidth;
    // Columns are counted in supersampled units: a 24 pixel cell at factor 4 ends at column 95.
    r.lastColumn = factor == 1 ? r.pitch - 1 : r.columns * factor - 1;
    r.bandFirst = 0;
    // A single band covers the whole cell, rows 0 to rows * factor - 1.
    r.bandLast = r.rows * factor - 1;
    r.bitmap = bitmap.data();
    r.accumulator = accumulator.data();
    // The fill allocates from a copy, so ctx.work does not move and the space is free again on
    // return.
    zef::WorkSpace w = ctx.work;
    int32_t* stack = nullptr;
    if (zef::prepareFill(r, w, stack) < 0) {
        return;
    }
    zef::walkMainContours(r, o.points, o.contours, o.contourCount, stack);
    zef::finishFill(r);
}

}  // namespace

ExerciseParams paramsFromBytes(const uint8_t* data, size_t size)
{
    ExerciseParams p;
    // Too short an input yields the default parameters. Bytes 0 to 19 are read below, so
    // kParamBytes must be at least 20.
    if (size < kParamBytes) {
        return p;
    }
    p.selector = data[0] & 3;
    if (data[0] & 0x80) {
        // Adds one of the bits 28 to 31. A first byte of 0x92 gives 2 from the low bits and
        // 0x20000000 from bits 4 and 5, together 0x20000002.
        p.selector |= 0x10000000u << ((data[0] >> 4) & 3);
    }
    // 17 bits, so codes beyond 0xFFFF occur as well.
    p.code = static_cast<uint32_t>(data[1]) | (static_cast<uint32_t>(data[2] & 1) << 16);
    p.fallback = (data[19] & 0x80) ? data[19] & 0x7Fu : '?';
    // Cells mostly in range and often not square; now and then anything
    // from 0 to 511.
    p.cell = 4 + data[3] % 61;
    if (data[14] & 0x80) {
        p.cell = data[3] + ((data[14] & 0x40) ? 256 : 0);
    }
    // Zero in the low six bits means a square cell; otherwise the height is 5 to 100. For example
    // 20 gives 4 + 100 % 97 = 7.
    p.cellHeight = (data[14] & 0x3F) != 0 ? 4 + ((data[14] & 0x3F) * 5) % 97 : p.cell;
    const int factors[4] = {1, 2, 4, 4};
    p.factor = factors[data[4] & 3];
    // From 1024 to 33664 bytes, in steps of 128.
    p.workBytes = 1024 + (static_cast<uint32_t>(data[5]) << 7);
    if (data[15] & 0x80) {
        p.workBytes = static_cast<uint32_t>(data[15] & 0x7F) * 64 + data[5] % 64;  // 0..8191
    }
    const int levels[4] = {2, 4, 16, 16};
    p.levels = levels[data[6] & 3];
    if ((data[6] & 0xC0) == 0xC0) {
        // With both top bits set, any count from 0 to 63 is passed, whether or not the engine
        // takes it: 0xC5 gives 5.
        p.levels = data[6] & 0x3F;
    }
    p.monoMode = (data[6] >> 2) & 3;
    const int flagBits[4] = {ZEF_FLAG_FIXED_WEIGHT, ZEF_FLAG_HALO, ZEF_FLAG_STRIKES, ZEF_FLAG_PERCENTAGE};
    p.flags = 0;
    for (int i = 0; i < 4; ++i) {
        p.flags |= (data[7] >> i) & 1 ? flagBits[i] : 0;
    }
    if ((data[7] & 0xF0) == 0xF0) {
        // Replaces the chosen flags with a raw 16-bit value whose top four bits are set: 0xF3 and
        // 0x10 give 0xF310.
        p.flags = (data[7] << 8) | data[16];
    }
    p.weight = data[8] % 11;
    p.halo = data[9] % 5;
    // Bounded by the cell height, so it has to come after cellHeight is settled. The sign is added
    // below.
    p.slant = data[10] % (p.cellHeight + 1);
    if (data[17] & 1) {
        p.slant = -p.slant;
    }
    // 0 to 361, which includes a full turn and one degree past it.
    p.rotation = ((data[11] << 8) | data[12]) % 362;
    p.bitsPerPixel = (data[13] & 1) ? 1 : 8;
    if ((data[13] & 0xC0) == 0xC0) {
        p.bitsPerPixel = 2;
    }
    p.fullValue = (data[13] >> 1) & 1;
    if (data[13] & 0x20) {
        p.fullValue = 2;
    }
    if (data[13] & 4) {
        // Overrides the angle above with a quarter turn: 0x14 gives 2 * 90 = 180.
        p.rotation = (data[13] >> 3) % 4 * 90;
    }
    // The pitch: mostly around the bytes the width needs, now and then a
    // few bytes (down to none) whatever the width.
    p.pitchDelta = static_cast<int8_t>(data[18]) % 9;
    // Bytes 0x80 to 0x8F set an absolute pitch of 0 to 15. requestGlyph prefers a pitch that is
    // not negative over pitchDelta.
    if ((data[18] & 0xF0) == 0x80) {
        p.pitch = data[18] & 0x0F;
    }
    return p;
}

// Returns how many of the glyphs tried decoded completely, 0 when the header cannot be read.
int exerciseFont(const uint8_t* image, size_t size, const ExerciseParams& params)
{
    std::vector<uint8_t> work(params.workBytes);
    GlyphRequest req{};
    req.fontImage = image;
    req.encodingSelector = params.selector;
    req.charCode = params.code;
    req.fallbackCode = '?';
    req.cellWidth = static_cast<int16_t>(params.cell);
    req.cellHeight = static_cast<int16_t>(params.cell);

    zef::GlyphRenderContext ctx;
    ctx.req = &req;
    ctx.img = zef::FontImage{image, static_cast<uint32_t>(size)};
    ctx.cellWidth = params.cell;
    ctx.cellHeight = params.cell;
    if (!zef::readPacHeader(ctx.img, ctx.hdr)) {
        return 0;
    }
    uint32_t id = 0;
    // The results of these lookups are ignored; the calls are there to run the table readers over
    // the image.
    zef::encodingId(ctx.img, ctx.hdr, id);
    zef::findGlyph(ctx);
    for (uint32_t code : {0x20u, 0x41u, 0x3Fu, 0xF600u, 0x1F600u, params.code}) {
        zef::map_char_to_glyph(ctx, params.selector, code);
    }

    std::vector<uint8_t> bitmap(static_cast<size_t>(params.cell * params.cell));
    std::vector<uint16_t> accumulator(static_cast<size_t>(params.cell));
    int decoded = 0;
    const uint32_t glyphs = ctx.hdr.glyphCount < kMaxGlyphs ? ctx.hdr.glyphCount : kMaxGlyphs;
    for (uint32_t g = 0; g < glyphs; ++g) {
        ctx.work = zef::WorkSpace{work.data(), static_cast<uint32_t>(work.size()), 0};
        // Set again for every glyph, so a value left by the last decode cannot leak into the next.
        ctx.oneByte = ctx.hdr.coordinateFormat == 1;
        ctx.glyph = static_cast<int32_t>(g);
        zef::DecodedGlyph* glyph = nullptr;
        if (zef::decode_glyph_header(ctx, glyph) < 0) {
            continue;
        }
        // Marks the space just past the decoded header. Going back to it before each element frees
        // the previous outline but keeps glyph->elements valid.
        const zef::WorkSpace afterHeader = ctx.work;
        bool ok = true;
        for (uint32_t e = 0; e < glyph->elementCount; ++e) {
            ctx.work = afterHeader;
            const zef::GlyphElement& el = glyph->elements[e];
            if (el.type == zef::kElementOutline) {
                zef::DecodedOutline* o = nullptr;
                // The decoder stands on the left of &&, so it runs even after an earlier element
                // has failed.
                ok = zef::decode_outline_record(ctx, el.reference, o) >= 0 && ok;
                // Depends on the pointer, not on the result, so an outline that is handed back
                // gets filled either way.
                if (o != nullptr) {
                    rasterise(ctx, *o, params.factor, bitmap, accumulator);
                }
                continue;
            }
            zef::DecodedComposite* c = nullptr;
            if (zef::decode_composite_record(ctx, el.reference, c) < 0) {
                ok = false;
                continue;
            }
            // A second mark, past the composite, so its component list survives while each
            // component's outline reuses the space behind it.
            const zef::WorkSpace afterComposite = ctx.work;
            for (uint32_t k = 0; k < c->count; ++k) {
                ctx.work = afterComposite;
                zef::DecodedOutline* o = nullptr;
                ok = zef::decode_outline_record(ctx, c->components[k].reference, o) >= 0 && ok;
                if (o != nullptr) {
                    rasterise(ctx, *o, params.factor, bitmap, accumulator);
                }
            }
        }
        // A glyph counts only if all its elements decoded; one without elements counts too.
        decoded += ok ? 1 : 0;
    }

    // The whole pipeline: the font module's request, then the given one.
    std::vector<uint8_t> cell(static_cast<size_t>(params.cell) * static_cast<size_t>(params.cell));
    req.workBuffer = work.data();
    req.workBufferSize = static_cast<int32_t>(work.size());
    req.greyLevels = 16;
    req.monoMode = 1;
    req.weight = 2;
    req.bitsPerPixel = 8;
    req.fullValue = 1;
    req.pitch = static_cast<int16_t>(params.cell);
    req.bitmap = cell.data();
    // Only this fixed request is limited to cells of 4 to 256. requestGlyph below gets whatever
    // size was chosen.
    if (params.cell >= 4 && params.cell <= 256) {
        GetGlyphSized(&req, static_cast<uint32_t>(size));
    }
    const RequestOutcome outcome = requestGlyph(image, size, params);
    if (!outcome.sizesAgree || !outcome.guardsIntact) {
        // A finding: the caller's buffers were overrun or the sizes that
        // the caller allocated by are not the ones rendered.
        fprintf(stderr, "glyph request broke its bounds: sizes %s, guards %s\n", outcome.sizesAgree ? "agree" : "differ",
                outcome.guardsIntact ? "intact" : "overwritten");
        abort();
    }
    return decoded;
}

namespace {

#if defined(__SANITIZE_ADDRESS__)
// Under the address sanitizer the allocation has to end exactly at the buffer. A guard would be
// valid memory and hide the overrun from it.
constexpr size_t kGuardBytes = 0;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr size_t kGuardBytes = 0;
#else
constexpr size_t kGuardBytes = 64;
#endif
#else
constexpr size_t kGuardBytes = 64;
#endif
constexpr uint8_t kGuard = 0xA5;

// An allocation of exactly n bytes, followed by the guard.
struct Guarded {
    std::unique_ptr<uint8_t[]> bytes;
    size_t size;

    // An empty buffer without a guard still gets one byte. The 0x5A fill differs from zero and
    // from the guard, so code that counts on cleared memory does not get it here.
    explicit Guarded(size_t n) : bytes(new uint8_t[n + kGuardBytes > 0 ? n + kGuardBytes : 1]), size(n)
    {
        memset(bytes.get(), 0x5A, n);
        memset(bytes.get() + n, kGuard, kGuardBytes);
    }
    bool intact() const
    {
        for (size_t i = 0; i < kGuardBytes; ++i) {
            if (bytes[size + i] != kGuard) {
                return false;
            }
        }
        return true;
    }
};

}  // namespace

// Makes up to three engine calls: one to learn the width, one to measure with the chosen pitch,
// and one to render into a bitmap of that measured size.
RequestOutcome requestGlyph(const uint8_t* image, size_t size, const ExerciseParams& params)
{
    RequestOutcome out;
    Guarded work(params.workBytes);
    GlyphRequest req{};
    req.fontImage = image;
    req.workBuffer = work.bytes.get();
    req.workBufferSize = static_cast<int32_t>(params.workBytes);
    req.encodingSelector = params.selector;
    req.charCode = params.code;
    req.fallbackCode = params.fallback;
    req.cellWidth = static_cast<int16_t>(params.cell);
    req.cellHeight = static_cast<int16_t>(params.cellHeight);
    req.greyLevels = static_cast<int16_t>(params.levels);
    req.monoMode = static_cast<uint16_t>(params.monoMode);
    req.flags = static_cast<uint16_t>(params.flags);
    req.weight = static_cast<int16_t>(params.weight);
    req.haloWidth = static_cast<int16_t>(params.halo);
    req.slant = static_cast<int16_t>(params.slant);
    req.rotation = static_cast<int16_t>(params.rotation);
    req.bitsPerPixel = static_cast<int16_t>(params.bitsPerPixel);
    req.fullValue = static_cast<int16_t>(params.fullValue);
    // The width does not depend on the pitch: measure it with room to
    // spare, then choose the pitch around the bytes it needs.
    req.pitch = 4096;
    req.bitmap = nullptr;
    GetGlyphSized(&req, static_cast<uint32_t>(size));
    const int width = req.bitmapWidth;
    // One bit a pixel packs eight to a byte, so 13 pixels need 2 bytes. Any other depth is counted
    // as one byte a pixel.
    const int needed = params.bitsPerPixel == 1 ? (width + 7) / 8 : width;
    int pitch = params.pitch >= 0 ? params.pitch : needed + params.pitchDelta;
    // Kept within 0 to 4096, which also fits the request's 16-bit field.
    pitch = pitch < 0 ? 0 : (pitch > 4096 ? 4096 : pitch);
    req.pitch = static_cast<int16_t>(pitch);
    out.pitch = pitch;

    out.measured = GetGlyphSized(&req, static_cast<uint32_t>(size));
    out.guardsIntact = work.intact();
    if (out.measured != 0) {
        return out;
    }
    // Kept as a copy, because rendering writes its sizes into the same request.
    const GlyphRequest measured = req;
    out.bitmapWidth = req.bitmapWidth;
    out.bitmapHeight = req.bitmapHeight;
    // A height that is not positive becomes 0 rows; converted directly, a negative one would turn
    // into an enormous size.
    const size_t rows = req.bitmapHeight > 0 ? static_cast<size_t>(req.bitmapHeight) : 0;
    Guarded bitmap(rows * static_cast<size_t>(pitch));
    req.bitmap = bitmap.bytes.get();
    out.rendered = GetGlyphSized(&req, static_cast<uint32_t>(size));
    out.renderedCall = true;
    // The bitmap's size is known before anything can fail; the glyph's
    // size and corners only once the glyph decoded, so they are compared
    // when the rendering succeeded.
    out.sizesAgree = req.bitmapWidth == measured.bitmapWidth && req.bitmapHeight == measured.bitmapHeight;
    if (out.rendered == 0) {
        out.sizesAgree = out.sizesAgree && req.glyphWidth == measured.glyphWidth &&
                         req.glyphHeight == measured.glyphHeight &&
                         memcmp(req.corners, measured.corners, sizeof(req.corners)) == 0;
    }
    // The work buffer is checked again after rendering, and an overrun found after measuring stays
    // recorded.
    out.guardsIntact = out.guardsIntact && work.intact() && bitmap.intact();
    return out;
}

}  // namespace fonttest
