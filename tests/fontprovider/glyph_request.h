// A glyph request as the font module makes it (16 grey levels on the
// 0..255 scale, weight 2), over a writer-made font.
#pragma once

#include "pac_font.h"
#include "rich_font.h"
#include "zef_engine.h"

#include <stdint.h>

#include <utility>
#include <vector>

namespace fonttest {

struct GlyphRun {
    std::vector<uint8_t> image;
    std::vector<uint8_t> work = std::vector<uint8_t>(32768);
    std::vector<uint8_t> bitmap;
    GlyphRequest req{};

    explicit GlyphRun(const pacw::Font& font, int cell = 16) : image(pacw::writePac(font))
    {
        req.fontImage = image.data();
        req.workBuffer = work.data();
        req.workBufferSize = static_cast<int32_t>(work.size());
        req.encodingSelector = 1;
        req.fallbackCode = '?';
        req.cellWidth = static_cast<int16_t>(cell);
        req.cellHeight = static_cast<int16_t>(cell);
        req.greyLevels = 16;
        req.monoMode = 1;
        req.weight = 2;
        req.bitsPerPixel = 8;
        req.fullValue = 1;
        req.pitch = static_cast<int16_t>(cell);
        bitmap.assign(static_cast<size_t>(cell * 2 * cell * 2), 0xEE);
        req.bitmap = bitmap.data();
    }

    int run(uint32_t code)
    {
        req.charCode = code;
        return GetGlyphSized(&req, static_cast<uint32_t>(image.size()));
    }

    int at(int x, int y) const { return bitmap[static_cast<size_t>(y * req.pitch + x)]; }

    std::vector<std::vector<int>> rows(int from, int to, int x0, int x1) const
    {
        std::vector<std::vector<int>> out;
        for (int y = from; y <= to; ++y) {
            std::vector<int> row;
            for (int x = x0; x <= x1; ++x) {
                row.push_back(at(x, y));
            }
            out.push_back(row);
        }
        return out;
    }
};

// A font whose code i + 'A' is glyph i + 1 for each given glyph; '?' is
// the last glyph.
inline pacw::Font fontOf(std::vector<pacw::Glyph> glyphs, std::vector<pacw::Outline> outlines,
                         std::vector<pacw::Composite> composites = {})
{
    pacw::Font f;
    f.glyphs.push_back(pacw::Glyph{});
    std::vector<std::pair<uint16_t, uint32_t>> codes;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        codes.emplace_back(static_cast<uint16_t>('A' + i), static_cast<uint32_t>(i + 1));
        f.glyphs.push_back(glyphs[i]);
    }
    codes.insert(codes.begin(), {static_cast<uint16_t>('?'), static_cast<uint32_t>(glyphs.size())});
    f.encodings.push_back(pacw::directEncoding(codes, 1));
    f.outlines = std::move(outlines);
    f.composites = std::move(composites);
    return f;
}

inline pacw::Glyph outlineGlyph(uint16_t outline, pacw::Placement place = {}, uint16_t width = 256)
{
    pacw::Glyph g;
    g.width = width;
    pacw::Element e;
    e.reference = outline;
    e.place = place;
    g.elements.push_back(e);
    return g;
}

// A vertical stroke with its skeleton, for the stroke and placement cases:
// half its width each side of the middle.
inline pacw::Outline stem(uint8_t half = 16)
{
    pacw::Outline o;
    o.skeleton = {{128, 32}, {128, 224}};
    const uint8_t l = static_cast<uint8_t>(128 - half);
    const uint8_t r = static_cast<uint8_t>(128 + half);
    o.contours = {{{l, 32, 1, 1}, {r, 32, 1, 1}, {r, 224, 1, 2}, {l, 224, 1, 2}}};
    return o;
}

// Glyph 'A' a box from 64 to 192 on both axes.
inline pacw::Font squareFont(uint32_t coordinateFormat = 0)
{
    pacw::Font f = fontOf({outlineGlyph(0)}, {boxOutline(64, 64, 192, 192)});
    f.coordinateFormat = coordinateFormat;
    return f;
}

// The corners a request returned, as (x, y).
inline std::vector<std::pair<int, int>> cornersOf(const GlyphRequest& q)
{
    std::vector<std::pair<int, int>> c;
    for (const GlyphCorner& k : q.corners) {
        c.emplace_back(k.x, k.y);
    }
    return c;
}

inline pacw::Glyph shapeGlyph(uint8_t kind, uint16_t x, uint16_t y, uint16_t w, uint16_t h, uint16_t t = 0)
{
    pacw::Glyph g;
    pacw::Shape s;
    s.kind = kind;
    s.x = x;
    s.y = y;
    s.params = {w, h, t};
    g.shapes.push_back(s);
    return g;
}

}  // namespace fonttest
