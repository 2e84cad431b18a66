// A writer-made font image with a render context over it, for calling the
// reader's stages directly.
#pragma once

#include "char_map.h"
#include "pac_font.h"
#include "pac_header.h"
#include "record_decoders.h"
#include "render_context.h"

#include <stdint.h>

#include <vector>

namespace fonttest {

// req and ctx hold raw pointers into image and work, and ctx points at req. A rig therefore has to
// stay where it was built, and the vectors must not be resized.
struct EngineRig {
    std::vector<uint8_t> image;
    std::vector<uint8_t> work;
    GlyphRequest req{};
    zef::GlyphRenderContext ctx;

    explicit EngineRig(const pacw::Font& font, uint32_t workBytes = 32768, int cell = 24)
        : EngineRig(pacw::writePac(font), workBytes, cell)
    {
    }

    // Takes finished bytes as they are, so a test can pass a damaged image. The result of reset()
    // is dropped here; call it again to learn whether the header was read.
    EngineRig(std::vector<uint8_t> bytes, uint32_t workBytes = 32768, int cell = 24)
        : image(std::move(bytes)), work(workBytes)
    {
        req.fontImage = image.data();
        req.workBuffer = work.data();
        req.workBufferSize = static_cast<int32_t>(work.size());
        req.encodingSelector = 1;
        req.cellWidth = static_cast<int16_t>(cell);
        req.cellHeight = static_cast<int16_t>(cell);
        reset();
    }

    // A fresh context: header read, all work space free.
    bool reset()
    {
        ctx = zef::GlyphRenderContext{};
        ctx.req = &req;
        ctx.img = zef::FontImage{image.data(), static_cast<uint32_t>(image.size())};
        ctx.cellWidth = req.cellWidth;
        ctx.cellHeight = req.cellHeight;
        ctx.work = zef::WorkSpace{work.data(), static_cast<uint32_t>(work.size()), 0};
        const bool ok = zef::readPacHeader(ctx.img, ctx.hdr);
        // Derived from the header, so it has to follow readPacHeader.
        ctx.oneByte = ctx.hdr.coordinateFormat == 1;
        return ok;
    }

    // The glyph of code under selector, or -1.
    int glyphOf(uint32_t selector, uint32_t code)
    {
        ctx.glyph = -1;
        return zef::map_char_to_glyph(ctx, selector, code) == 1 ? ctx.glyph : -1;
    }

    // Resets first, so every call starts with the whole work space. Pointers from earlier calls
    // must not be used afterwards, because the same space is handed out again.
    const zef::DecodedGlyph* glyph(int32_t number)
    {
        reset();
        ctx.glyph = number;
        zef::DecodedGlyph* g = nullptr;
        return zef::decode_glyph_header(ctx, g) < 0 ? nullptr : g;
    }
    // Does not reset, so a glyph decoded before stays valid beside its outline. Repeated calls
    // keep using up work space until one returns nullptr.
    const zef::DecodedOutline* outline(uint32_t number)
    {
        zef::DecodedOutline* o = nullptr;
        return zef::decode_outline_record(ctx, number, o) < 0 ? nullptr : o;
    }
    // Takes its space after whatever is already decoded, as outline() does.
    const zef::DecodedComposite* composite(uint32_t number)
    {
        zef::DecodedComposite* c = nullptr;
        return zef::decode_composite_record(ctx, number, c) < 0 ? nullptr : c;
    }
};

// A font of n empty glyphs (advance 128) with the given index format.
inline pacw::Font emptyGlyphs(uint32_t n, uint32_t indexFormat = 0)
{
    pacw::Font f;
    f.indexFormat = indexFormat;
    for (uint32_t i = 0; i < n; ++i) {
        pacw::Glyph g;
        g.width = 128;
        f.glyphs.push_back(g);
    }
    return f;
}

}  // namespace fonttest
