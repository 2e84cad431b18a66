// A .pac font described in code, for the writer to turn into a file. Every
// structure of the format can be expressed, including the rarer encodings
// (segmented indexes, one-byte and packed element fields, list ranges,
// stroke tables and strikes), so that tests can make the fonts they need.
#pragma once

#include <stdint.h>

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pacw {

// Point types: bit 0 on-curve; bits 1 and 2 widen zero stroke offsets.
constexpr uint8_t kOnCurve = 1;
constexpr uint8_t kOffCurve = 0;

struct MainPoint {
    uint8_t x = 0;  // 1/256 em, y growing downwards
    uint8_t y = 0;
    uint8_t type = kOnCurve;
    uint8_t skeleton = 0;  // 1-based skeleton point, 0 for none
};

struct CurvePoint {
    uint8_t x = 0;
    uint8_t y = 0;
    bool onCurve = true;
};

struct Outline {
    std::vector<std::pair<uint8_t, uint8_t>> skeleton;
    std::vector<std::vector<MainPoint>> contours;  // not closed: the reader repeats the first point
    std::vector<std::vector<CurvePoint>> curves;   // the secondary list
    bool skeletonFlag = false;                     // outline flag 8
    std::vector<uint8_t> raw;                      // when set, the record's bytes as they stand
};

// Offsets in 1/256 em; sizes are scale factors (unit 16384, or 128 with
// one-byte values), 0 = no scaling. wide forces the long field forms.
struct Placement {
    int dx = 0;
    int dy = 0;
    uint16_t xSize = 0;
    uint16_t ySize = 0;
    bool wide = false;
};

struct Component {
    uint16_t outline = 0;
    Placement place;
};

struct Composite {
    std::vector<Component> components;
    bool oneByte = false;  // sizes as single bytes (glyphs using it switch to one-byte values)
    bool emptyCount = false;  // writes the count with its top bit set
    std::vector<uint8_t> raw;  // when set, the record's bytes as they stand
};

// Size condition kinds: 1 lower bound (open above), 2 as stored, 3 stored
// with bit 8 set.
struct Element {
    bool composite = false;
    uint16_t reference = 0;
    Placement place;
    uint8_t conditionKind = 0;
    uint16_t condition = 0;
};

struct Shape {
    uint8_t kind = 0;  // 0 filled ellipse, 1 ring
    bool evenVariant = false;
    uint16_t x = 0;
    uint16_t y = 0;
    std::vector<uint16_t> params;  // width, height, thickness
    uint8_t conditionKind = 0;
    uint16_t condition = 0;
};

struct Glyph {
    std::optional<uint16_t> width;   // advance, 1/256 em; header default when absent
    std::optional<uint16_t> height;
    std::vector<Element> elements;
    std::vector<Shape> shapes;
    bool shapeFirst = false;  // writes the shapes before the elements (a corrupt order)
    std::optional<std::array<uint8_t, 4>> stroke;  // nibbles a, b, c, d
    std::optional<std::pair<uint8_t, uint8_t>> offset;  // position offset, 1/256 em
    std::optional<uint16_t> tableSelector;
    bool oneByte = false;
    uint32_t padding = 0;  // bytes after the record
    std::vector<uint8_t> raw;  // when set, the record's bytes as they stand
};

// Range types: 0 direct, 1 list with u16 glyphs, 2 list with u32 glyphs,
// 3..15 list with a base glyph.
struct CodeRange {
    uint8_t type = 0;
    uint16_t first = 0;
    uint16_t count = 1;  // type 0: 1..4096
    uint32_t glyph = 0;  // type 0: glyph of the first code
    std::vector<uint16_t> codes;  // lists: sorted codes
    std::vector<uint32_t> glyphs;  // types 1 and 2
    uint32_t base = 0;             // types 3..15
};

struct Plane {
    uint32_t key = 0;  // character code with its low 16 bits clear
    std::vector<CodeRange> ranges;
};

struct Encoding {
    uint32_t id = 1;
    std::vector<Plane> planes;
    bool noDirectory = false;  // plane directory offset 0
};

struct StrokeTable {
    std::vector<std::array<uint8_t, 2>> entries;  // one per pixel size from 1
};

struct StrikeGlyph {
    uint16_t width = 0;
    uint16_t height = 0;
    std::vector<uint8_t> bits;  // rows x bytesPerRow, most significant bit first
};

struct StrikeRange {
    uint32_t first = 0;  // glyph numbers
    std::vector<StrikeGlyph> glyphs;
};

struct Strike {
    uint16_t rows = 0;
    uint16_t bytesPerRow = 0;
    std::vector<std::pair<uint16_t, uint16_t>> cells;  // width, height
    std::vector<StrikeRange> ranges;
};

struct Font {
    uint32_t indexFormat = 0;       // 0, 1 or 2
    uint32_t coordinateFormat = 0;  // 1: one-byte scale values
    uint16_t defaultWidth = 256;
    uint16_t defaultHeight = 256;
    std::vector<Encoding> encodings;
    std::vector<Glyph> glyphs;
    std::vector<Outline> outlines;
    std::vector<Composite> composites;
    std::array<std::optional<StrokeTable>, 4> strokeTables;
    std::vector<Strike> strikes;
    std::optional<uint32_t> glyphCountOverride;  // header glyph count, for corrupt fonts
    bool noGlyphIndex = false;                   // header glyph index offset 0
};

// The file image of the font, big-endian throughout.
std::vector<uint8_t> writePac(const Font& font);

// Convenience: one encoding (id 1) of plane 0 with one direct range per
// run of consecutive codes, glyph numbers as given; the codes may come in
// any order (the ranges are written sorted; a repeated code keeps its
// first glyph).
Encoding directEncoding(const std::vector<std::pair<uint16_t, uint32_t>>& codeToGlyph, uint32_t id = 1);

// Writes bytes to path; 0 or an errno.
int writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace pacw
