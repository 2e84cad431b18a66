// A font that uses every structure of the format at least once: several
// encodings and planes, list ranges, glyphs with outline, composite and
// shape elements, skeleton and curve contours, stroke tables and a strike.
#pragma once

#include "pac_font.h"

namespace fonttest {

// Builds a small font in memory, ready for the .pac writer. The parts refer to each other by
// index: elements pick an outline or composite by its position, and encodings map codes to glyph
// numbers. The order of the push_back calls is therefore part of the data, and a new part belongs
// at the end of its list. Only indexFormat varies between calls.
inline pacw::Outline boxOutline(uint8_t x0, uint8_t y0, uint8_t x1, uint8_t y1)
{
    pacw::Outline o;
    o.contours = {{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}};
    return o;
}

inline pacw::Font richFont(uint32_t indexFormat)
{
    pacw::Font f;
    f.indexFormat = indexFormat;
    f.defaultWidth = 192;

    f.outlines.push_back(boxOutline(32, 32, 224, 224));
    pacw::Outline stem;
    stem.skeleton = {{128, 40}, {128, 216}};
    // The sides lie 16 units either side of the skeleton at x 128.
    stem.contours = {{{112, 40, 1, 1}, {144, 40, 1, 1}, {144, 216, 1, 2}, {112, 216, 1, 2}}};
    f.outlines.push_back(stem);
    pacw::Outline curvy;
    // Points on the curve alternate with control points, and the last control leads back to the
    // first point.
    curvy.contours = {{{20, 128, 1}, {20, 20, 0}, {128, 20, 1}, {236, 20, 0}, {236, 128, 1}, {128, 236, 0}}};
    curvy.curves = {{{20, 128, true}, {20, 20, false}, {128, 20, true}}, {{40, 40, false}, {60, 60, false}}};
    f.outlines.push_back(curvy);
    // Same geometry as the stem, so only the flag tells the two apart.
    pacw::Outline skeletal = stem;
    skeletal.skeletonFlag = true;
    f.outlines.push_back(skeletal);

    pacw::Composite pair;
    pair.components = {{0, {0, 0, 8192, 8192, false}}, {1, {64, -16, 0, 0, false}}};
    f.composites.push_back(pair);

    // Glyph 0 has no elements, only a width that differs from the default.
    pacw::Glyph notdef;
    notdef.width = 128;
    f.glyphs.push_back(notdef);
    pacw::Glyph box;
    box.elements.push_back(pacw::Element{false, 0, {}, 0, 0});
    f.glyphs.push_back(box);
    pacw::Glyph composite;
    composite.width = 256;
    // The leading true makes index 0 mean the composite, not outline 0.
    composite.elements.push_back(pacw::Element{true, 0, {10, 10, 0, 0, false}, 1, 0x0800});
    composite.stroke = std::array<uint8_t, 4>{1, 2, 3, 4};
    composite.offset = std::make_pair(uint8_t{16}, uint8_t{0});
    f.glyphs.push_back(composite);
    pacw::Glyph shaped;
    shaped.elements.push_back(pacw::Element{false, 1, {}, 2, 0x0410});
    pacw::Shape ring;
    ring.kind = 1;
    ring.x = 40;
    ring.y = 40;
    ring.params = {160, 160, 20};
    shaped.shapes.push_back(ring);
    pacw::Shape dot;
    dot.kind = 0;
    dot.evenVariant = true;
    dot.x = 100;
    dot.y = 100;
    dot.params = {50, 50};
    dot.conditionKind = 3;
    dot.condition = 0x0420;
    shaped.shapes.push_back(dot);
    shaped.tableSelector = 1;
    f.glyphs.push_back(shaped);
    pacw::Glyph curves;
    curves.elements.push_back(pacw::Element{false, 2, {-8, 8, 16384, 16384, true}, 0, 0});
    curves.elements.push_back(pacw::Element{false, 3, {}, 0, 0});
    curves.oneByte = true;
    f.glyphs.push_back(curves);

    // '?' and 'A' share glyph 1. Keep '?' mapped, since the render tests use it as their fallback
    // code.
    f.encodings.push_back(pacw::directEncoding({{'?', 1}, {'A', 1}, {'B', 2}, {'C', 3}, {'D', 4}}, 1));
    pacw::Encoding second;
    second.id = 0x10000001;
    pacw::CodeRange list1;
    list1.type = 1;
    list1.first = 0x100;
    // Pairs up with glyphs by position: 0x105 gives glyph 2.
    list1.codes = {0x100, 0x105, 0x10A};
    list1.glyphs = {1, 2, 3};
    pacw::CodeRange list3;
    list3.type = 7;
    list3.first = 0x200;
    list3.codes = {0x200, 0x201};
    // This range carries a base in place of a glyph list.
    list3.base = 3;
    second.planes.push_back(pacw::Plane{0, {list1, list3}});
    pacw::CodeRange emoji;
    emoji.type = 2;
    // Codes hold the low 16 bits within the plane: 0x10000 + 0xF600 is U+1F600.
    emoji.first = 0xF600;
    emoji.codes = {0xF600};
    emoji.glyphs = {4};
    second.planes.push_back(pacw::Plane{0x10000, {emoji}});
    f.encodings.push_back(second);

    pacw::StrokeTable t;
    // Both slots get the same 64 entries.
    t.entries.assign(64, {0x11, 0x22});
    f.strokeTables[0] = t;
    f.strokeTables[1] = t;

    pacw::Strike s;
    s.rows = 8;
    s.bytesPerRow = 1;
    s.cells = {{8, 8}};
    pacw::StrikeGlyph sg;
    sg.width = 6;
    sg.height = 8;
    // One byte a row, leftmost pixel in the high bit: 0xFC sets six pixels, matching width 6, and
    // 0x84 only the two outer ones. The eighth row is blank.
    sg.bits = {0xFC, 0x84, 0x84, 0x84, 0x84, 0x84, 0xFC, 0};
    s.ranges.push_back(pacw::StrikeRange{1, {sg, sg}});
    f.strikes.push_back(s);
    return f;
}

}  // namespace fonttest
