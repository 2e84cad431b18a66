#include "font_exercise.h"

#include "char_map.h"
#include "contour_fill.h"
#include "pac_header.h"
#include "record_decoders.h"
#include "render_context.h"

#include <memory>
#include <vector>

namespace fonttest {

namespace {

constexpr uint32_t kMaxGlyphs = 48;

// Fills one decoded outline's main contours, coordinates taken as they
// stand (supersampled units), into a bitmap of the cell.
void rasterise(zef::GlyphRenderContext& ctx, const zef::DecodedOutline& o, int factor, std::vector<uint8_t>& bitmap,
               std::vector<uint16_t>& accumulator)
{
    zef::Raster& r = ctx.raster;
    r = zef::Raster{};
    r.factor = factor;
    r.columns = ctx.cellWidth;
    r.rows = ctx.cellHeight;
    r.pitch = ctx.cellWidth;
    r.lastColumn = factor == 1 ? r.pitch - 1 : r.columns * factor - 1;
    r.bandFirst = 0;
    r.bandLast = r.rows * factor - 1;
    r.bitmap = bitmap.data();
    r.accumulator = accumulator.data();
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
    if (size < kParamBytes) {
        return p;
    }
    p.selector = data[0] & 3;
    if (data[0] & 0x80) {
        p.selector |= 0x10000000u << ((data[0] >> 4) & 3);
    }
    p.code = static_cast<uint32_t>(data[1]) | (static_cast<uint32_t>(data[2] & 1) << 16);
    p.cell = 4 + data[3] % 61;
    const int factors[4] = {1, 2, 4, 4};
    p.factor = factors[data[4] & 3];
    p.workBytes = 1024 + (static_cast<uint32_t>(data[5]) << 7);
    const int levels[4] = {2, 4, 16, 16};
    p.levels = levels[data[6] & 3];
    p.monoMode = (data[6] >> 2) % 3;
    const int flagBits[4] = {ZEF_FLAG_FIXED_WEIGHT, ZEF_FLAG_HALO, ZEF_FLAG_STRIKES, ZEF_FLAG_PERCENTAGE};
    p.flags = 0;
    for (int i = 0; i < 4; ++i) {
        p.flags |= (data[7] >> i) & 1 ? flagBits[i] : 0;
    }
    p.weight = 1 + data[8] % 9;
    p.halo = 1 + data[9] % 3;
    p.slant = data[10] % (p.cell + 1);
    p.rotation = ((data[11] << 8) | data[12]) % 360;
    p.bitsPerPixel = (data[13] & 1) ? 1 : 8;
    p.fullValue = (data[13] >> 1) & 1;
    if (data[13] & 4) {
        p.rotation = (data[13] >> 3) % 4 * 90;
    }
    return p;
}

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
        ctx.oneByte = ctx.hdr.coordinateFormat == 1;
        ctx.glyph = static_cast<int32_t>(g);
        zef::DecodedGlyph* glyph = nullptr;
        if (zef::decode_glyph_header(ctx, glyph) < 0) {
            continue;
        }
        const zef::WorkSpace afterHeader = ctx.work;
        bool ok = true;
        for (uint32_t e = 0; e < glyph->elementCount; ++e) {
            ctx.work = afterHeader;
            const zef::GlyphElement& el = glyph->elements[e];
            if (el.type == zef::kElementOutline) {
                zef::DecodedOutline* o = nullptr;
                ok = zef::decode_outline_record(ctx, el.reference, o) >= 0 && ok;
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
        decoded += ok ? 1 : 0;
    }

    // The whole pipeline: the font module's request, then the given one
    // into a bitmap of exactly the size the measuring call reports.
    std::vector<uint8_t> cell(static_cast<size_t>(params.cell * params.cell));
    req.workBuffer = work.data();
    req.workBufferSize = static_cast<int32_t>(work.size());
    req.greyLevels = 16;
    req.monoMode = 1;
    req.weight = 2;
    req.bitsPerPixel = 8;
    req.fullValue = 1;
    req.pitch = static_cast<int16_t>(params.cell);
    req.bitmap = cell.data();
    GetGlyphSized(&req, static_cast<uint32_t>(size));

    req.greyLevels = static_cast<int16_t>(params.levels);
    req.monoMode = static_cast<uint16_t>(params.monoMode);
    req.flags = static_cast<uint16_t>(params.flags);
    req.weight = static_cast<int16_t>(params.weight);
    req.haloWidth = static_cast<int16_t>(params.halo);
    req.slant = static_cast<int16_t>(params.slant);
    req.rotation = static_cast<int16_t>(params.rotation);
    req.bitsPerPixel = static_cast<int16_t>(params.bitsPerPixel);
    req.fullValue = static_cast<int16_t>(params.fullValue);
    req.bitmap = nullptr;
    req.pitch = 1;
    if (GetGlyphSized(&req, static_cast<uint32_t>(size)) != 0) {
        return decoded;
    }
    const int halo = (params.flags & ZEF_FLAG_HALO) ? params.halo : 0;
    const int columns = (req.bitmapWidth > params.cell ? req.bitmapWidth : params.cell) + 2 * halo;
    const int rows = (req.bitmapHeight > params.cell ? req.bitmapHeight : params.cell) + 2 * halo;
    req.pitch = static_cast<int16_t>(params.bitsPerPixel == 1 ? (columns + 7) / 8 : columns);
    std::unique_ptr<uint8_t[]> out(new uint8_t[static_cast<size_t>(rows) * static_cast<size_t>(req.pitch)]);
    req.bitmap = out.get();
    GetGlyphSized(&req, static_cast<uint32_t>(size));
    return decoded;
}

}  // namespace fonttest
