// A font whose glyphs reach every branch of the glyph engine's options:
// position offsets, skeleton strokes with widened zero offsets, a flag-8
// outline, quadratic main contours that start off-curve, curve contours,
// every shape kind (with a ring too thin for a hole and one of thickness
// 0), scaled and far-off elements, a composite, and strikes whose rows are
// longer and more numerous than the cells they serve.
#pragma once

#include "glyph_request.h"
#include "pac_font.h"
#include "rich_font.h"

namespace fonttest {

inline pacw::Font optionsFont(uint32_t indexFormat, uint32_t coordinateFormat = 0)
{
    const bool oneByte = coordinateFormat == 1;
    const uint16_t unit = oneByte ? 128 : 16384;

    pacw::Outline stem;
    stem.skeleton = {{128, 32}, {128, 224}};
    stem.contours = {{{112, 32, 1, 1}, {144, 32, 3, 1}, {144, 224, 5, 2}, {112, 224, 7, 2}}};

    pacw::Outline bars;  // three bars at equal distances from the first
    bars.skeletonFlag = true;
    bars.skeleton = {{128, 128}, {88, 128}, {168, 128}};
    for (uint8_t k = 0; k < 3; ++k) {
        const uint8_t x = bars.skeleton[k].first;
        const uint8_t ref = static_cast<uint8_t>(k + 1);
        bars.contours.push_back({{static_cast<uint8_t>(x - 6), 40, 1, ref},
                                 {static_cast<uint8_t>(x + 6), 40, 3, ref},
                                 {static_cast<uint8_t>(x + 6), 216, 7, ref},
                                 {static_cast<uint8_t>(x - 6), 216, 5, ref}});
    }

    pacw::Outline curvy;  // off-curve first point, two off-curve in a row, off-curve last
    curvy.contours = {{{40, 128, 0}, {40, 40, 1}, {128, 20, 0}, {216, 40, 0}, {216, 128, 1}, {128, 236, 0}},
                      {{100, 100, 1}, {156, 100, 1}, {128, 156, 1}}};
    curvy.curves = {{{30, 30, false}, {128, 10, false}, {226, 30, true}, {226, 226, false}},
                    {{60, 60, true}, {196, 60, true}, {196, 196, false}, {60, 196, false}},
                    {{128, 128, true}}};

    pacw::Font f;
    f.indexFormat = indexFormat;
    f.coordinateFormat = coordinateFormat;
    f.outlines = {boxOutline(64, 64, 192, 192), stem, bars, curvy, boxOutline(0, 0, 255, 255)};

    pacw::Composite pair;
    pair.oneByte = oneByte;
    pair.components = {{0, {0, 0, static_cast<uint16_t>(unit / 2), static_cast<uint16_t>(unit / 2), false}},
                       {1, {96, 32, 0, static_cast<uint16_t>(unit / 2), false}},
                       {2, {-24, 0, static_cast<uint16_t>(unit - unit / 8), unit, false}}};
    f.composites.push_back(pair);

    auto element = [](bool composite, uint16_t ref, pacw::Placement place = {}) {
        pacw::Element e;
        e.composite = composite;
        e.reference = ref;
        e.place = place;
        return e;
    };
    auto shape = [](uint8_t kind, bool even, uint16_t x, uint16_t y, std::vector<uint16_t> params) {
        pacw::Shape s;
        s.kind = kind;
        s.evenVariant = even;
        s.x = x;
        s.y = y;
        s.params = std::move(params);
        return s;
    };

    std::vector<pacw::Glyph> glyphs;
    pacw::Glyph offset;  // A: a square moved by a position offset
    offset.elements.push_back(element(false, 0));
    offset.offset = std::make_pair(uint8_t{40}, uint8_t{24});
    offset.oneByte = oneByte;
    glyphs.push_back(offset);

    pacw::Glyph stroked;  // B: a stem with stroke adjustments
    stroked.elements.push_back(element(false, 1));
    stroked.stroke = std::array<uint8_t, 4>{3, 5, 7, 9};
    glyphs.push_back(stroked);

    pacw::Glyph flagged;  // C: the flag-8 outline, scaled
    flagged.elements.push_back(element(false, 2, {8, -8, static_cast<uint16_t>(unit - unit / 4), 0, false}));
    glyphs.push_back(flagged);

    pacw::Glyph curves;  // D: quadratic main contours and curve contours
    curves.elements.push_back(element(false, 3));
    curves.offset = std::make_pair(uint8_t{12}, uint8_t{200});
    glyphs.push_back(curves);

    pacw::Glyph shapes;  // E: every shape kind
    shapes.shapes = {shape(0, false, 10, 10, {60, 40}),          shape(1, false, 80, 10, {90, 70, 24}),
                     shape(0, true, 10, 120, {100, 50}),        shape(1, true, 120, 120, {100, 110, 30}),
                     shape(1, false, 180, 20, {60, 60, 0}),     shape(1, false, 20, 200, {40, 40, 60}),
                     shape(5, false, 0, 0, {256, 256, 9}),      shape(0, false, 250, 250, {200, 200}),
                     shape(1, true, 0, 0, {7, 3, 1})};
    glyphs.push_back(shapes);

    pacw::Glyph composite;  // F: a composite and a scaled copy of the square
    composite.elements.push_back(element(true, 0, {-20, 10, 0, 0, false}));
    composite.elements.push_back(element(false, 0, {0, 0, static_cast<uint16_t>(2 * unit - 1), unit, false}));
    composite.offset = std::make_pair(uint8_t{255}, uint8_t{255});
    glyphs.push_back(composite);

    pacw::Glyph faraway;  // G: elements far outside the cell
    faraway.elements.push_back(element(false, 4, {-300, 0, 0, 0, true}));
    faraway.elements.push_back(element(false, 4, {500, 700, 0, 0, true}));
    faraway.elements.push_back(element(false, 1, {0, 0, static_cast<uint16_t>(oneByte ? 255 : 65535),
                                                  static_cast<uint16_t>(oneByte ? 255 : 65535), true}));
    glyphs.push_back(faraway);

    glyphs.push_back(pacw::Glyph{});  // H: empty

    pacw::Glyph rounded;  // I: the curve outline beside a ring
    rounded.elements.push_back(element(false, 3, {-40, 0, static_cast<uint16_t>(unit / 2), unit, false}));
    rounded.shapes.push_back(shape(1, false, 128, 64, {120, 120, 8}));
    glyphs.push_back(rounded);

    pacw::Font out = fontOf(glyphs, f.outlines, f.composites);
    out.indexFormat = indexFormat;
    out.coordinateFormat = coordinateFormat;
    out.strokeTables[0] = pacw::StrokeTable{std::vector<std::array<uint8_t, 2>>(40, {0x37, 0x59})};

    // Strikes: rows and row bytes beyond the cells they are listed for.
    pacw::Strike big;
    big.rows = 16;
    big.bytesPerRow = 4;
    big.cells = {{8, 8}, {12, 10}, {24, 24}};
    pacw::StrikeGlyph g;
    g.width = 30;
    g.height = 16;
    for (int y = 0; y < 16; ++y) {
        for (int b = 0; b < 4; ++b) {
            g.bits.push_back(static_cast<uint8_t>(y % 3 == 0 ? 0xFF : 0x5A + b));
        }
    }
    big.ranges.push_back(pacw::StrikeRange{0, {pacw::StrikeGlyph{}, g, g}});
    big.ranges.push_back(pacw::StrikeRange{5, {g, pacw::StrikeGlyph{}}});
    pacw::Strike small;
    small.rows = 4;
    small.bytesPerRow = 1;
    small.cells = {{16, 16}, {9, 13}};
    pacw::StrikeGlyph s;
    s.width = 4;
    s.height = 4;
    s.bits = {0xF0, 0x90, 0x90, 0xF0};
    small.ranges.push_back(pacw::StrikeRange{1, {s, s, s, s, s, s, s, s, s}});
    out.strikes = {big, small};
    return out;
}

}  // namespace fonttest
