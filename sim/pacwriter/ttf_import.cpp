/*
 * Turns TrueType outlines into .pac glyphs. importTrueType loads each character in font units and
 * lets FreeType walk its outline through four callbacks, which collect points in a Builder. The
 * Builder passes every point through the Mapping, so contours already hold cell coordinates when
 * tidy trims them. The result becomes one outline, one glyph that refers to it and one encoding
 * entry.
 */
#include "ttf_import.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <math.h>

#include <memory>

namespace pacw {

namespace {

struct Library {
    FT_Library lib = nullptr;
    ~Library()
    {
        if (lib != nullptr) {
            FT_Done_FreeType(lib);
        }
    }
};

struct Face {
    FT_Face face = nullptr;
    ~Face()
    {
        if (face != nullptr) {
            FT_Done_Face(face);
        }
    }
};

// Font units to the 256-unit cell, y turned to grow downwards.
struct Mapping {
    double scale;
    double ascender;

    uint8_t x(FT_Pos v) const { return clamp(static_cast<double>(v) * scale); }
    uint8_t y(FT_Pos v) const { return clamp((ascender - static_cast<double>(v)) * scale); }
    // Rounding comes before the limits. A point on the descender line maps to 256, one more than a
    // byte holds, and becomes 255; a point left of the origin becomes 0.
    static uint8_t clamp(double v)
    {
        const long r = lround(v);
        return static_cast<uint8_t>(r < 0 ? 0 : (r > 255 ? 255 : r));
    }
};

struct Builder {
    const Mapping* map;
    std::vector<std::vector<MainPoint>> contours;
    FT_Vector last{0, 0};

    void add(const FT_Vector& v, uint8_t type)
    {
        MainPoint p;
        p.x = map->x(v.x);
        p.y = map->y(v.y);
        p.type = type;
        auto& c = contours.back();
        // Scaling down can round neighbouring points onto the same cell, so a repeat is dropped.
        // An on-curve and an off-curve point at one place are both kept, as the type is compared
        // too.
        if (!c.empty() && c.back().x == p.x && c.back().y == p.y && c.back().type == p.type) {
            return;
        }
        c.push_back(p);
    }
};

// Opens the contour that the other callbacks append to, so it has to come first in each contour.
// The callbacks return 0 because any other value makes FT_Outline_Decompose stop.
int moveTo(const FT_Vector* to, void* user)
{
    auto* b = static_cast<Builder*>(user);
    b->contours.emplace_back();
    b->add(*to, kOnCurve);
    b->last = *to;
    return 0;
}

int lineTo(const FT_Vector* to, void* user)
{
    auto* b = static_cast<Builder*>(user);
    b->add(*to, kOnCurve);
    b->last = *to;
    return 0;
}

int conicTo(const FT_Vector* control, const FT_Vector* to, void* user)
{
    auto* b = static_cast<Builder*>(user);
    b->add(*control, kOffCurve);
    b->add(*to, kOnCurve);
    b->last = *to;
    return 0;
}

// Cubic pieces (not in TrueType fonts, but possible in others) as eight lines.
int cubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user)
{
    auto* b = static_cast<Builder*>(user);
    // The start point is taken in font units, not from the rounded contour, so the curve is
    // computed without rounding error from the cell.
    const FT_Vector p0 = b->last;
    // Step 0 is left out because the start is already in the contour; step 8 gives exactly the end
    // point. At step 4 the weights are 1/8, 3/8, 3/8 and 1/8, so x values 0, 0, 80, 80 give 40.
    for (int i = 1; i <= 8; ++i) {
        const double t = i / 8.0;
        const double u = 1 - t;
        FT_Vector v;
        v.x = lround(u * u * u * p0.x + 3 * u * u * t * c1->x + 3 * u * t * t * c2->x + t * t * t * to->x);
        v.y = lround(u * u * u * p0.y + 3 * u * u * t * c1->y + 3 * u * t * t * c2->y + t * t * t * to->y);
        b->add(v, kOnCurve);
    }
    b->last = *to;
    return 0;
}

// The reader closes every contour itself: drop a final repeat of the start
// and contours too small to enclose anything.
void tidy(std::vector<std::vector<MainPoint>>& contours)
{
    std::vector<std::vector<MainPoint>> kept;
    for (auto& c : contours) {
        // The repeat goes before the size is tested: A B A shrinks to two points and is dropped,
        // while A B C A stays as A B C.
        if (c.size() > 1 && c.back().x == c.front().x && c.back().y == c.front().y &&
            c.back().type == c.front().type) {
            c.pop_back();
        }
        if (c.size() >= 3) {
            kept.push_back(std::move(c));
        }
    }
    contours = std::move(kept);
}

}  // namespace

std::vector<uint32_t> standardCodes()
{
    std::vector<uint32_t> codes;
    for (uint32_t c = 0x20; c <= 0x7E; ++c) {
        codes.push_back(c);
    }
    // The control codes 0x7F to 0x9F are skipped. With 95 codes above, 96 here and 9 below, the
    // list has 200.
    for (uint32_t c = 0xA0; c <= 0xFF; ++c) {
        codes.push_back(c);
    }
    for (uint32_t c : {0x2013u, 0x2014u, 0x2022u, 0x2026u, 0x20ACu, 0x2190u, 0x2191u, 0x2192u, 0x2193u}) {
        codes.push_back(c);
    }
    return codes;
}

int importTrueType(const std::string& ttfPath, const std::vector<uint32_t>& codes, Font& out)
{
    Library lib;
    if (FT_Error e = FT_Init_FreeType(&lib.lib)) {
        return e;
    }
    // Declared after lib so that it is destroyed first; FT_Done_FreeType also frees the library's
    // faces, and a face must not be released after that.
    Face face;
    if (FT_Error e = FT_New_Face(lib.lib, ttfPath.c_str(), 0, &face.face)) {
        return e;
    }
    const double ascender = face.face->ascender;
    const double span = face.face->ascender - face.face->descender;
    if (span <= 0) {
        return FT_Err_Invalid_File_Format;
    }
    // With ascender 1900 and descender -500 the span is 2400: y 1900 maps to 0, the baseline to
    // 203, and an advance of 1200 to 128.
    const Mapping map{256.0 / span, ascender};

    out = Font{};
    out.defaultWidth = 256;
    out.defaultHeight = 256;
    out.glyphs.push_back(Glyph{});  // glyph 0: nothing to draw
    out.glyphs.back().width = 0;
    std::vector<std::pair<uint16_t, uint32_t>> encoding;
    FT_Outline_Funcs funcs{};
    funcs.move_to = moveTo;
    funcs.line_to = lineTo;
    funcs.conic_to = conicTo;
    funcs.cubic_to = cubicTo;
    for (uint32_t code : codes) {
        const FT_UInt index = FT_Get_Char_Index(face.face, code);
        // Index 0 means the font lacks the character, and codes above 0xFFFF do not fit the 16-bit
        // encoding key. FT_LOAD_NO_SCALE keeps points and advance in font units, which the Mapping
        // expects.
        if (index == 0 || code > 0xFFFF ||
            FT_Load_Glyph(face.face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0 ||
            face.face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
            continue;
        }
        Builder b{&map, {}, {0, 0}};
        FT_Outline_Decompose(&face.face->glyph->outline, &funcs, &b);
        tidy(b.contours);
        Glyph g;
        g.width = static_cast<uint16_t>(lround(static_cast<double>(face.face->glyph->advance.x) * map.scale));
        // A space has no contours and still gets a glyph with its width, but no element.
        if (!b.contours.empty() && b.contours.size() <= 255) {
            Outline o;
            o.contours = std::move(b.contours);
            Element e;
            e.reference = static_cast<uint16_t>(out.outlines.size());
            g.elements.push_back(e);
            out.outlines.push_back(std::move(o));
        }
        // The glyph's index is read before it is appended; with the empty glyph at 0, the first
        // imported character gets 1.
        encoding.emplace_back(static_cast<uint16_t>(code), static_cast<uint32_t>(out.glyphs.size()));
        out.glyphs.push_back(std::move(g));
    }
    out.encodings.push_back(directEncoding(encoding, 1));
    return 0;
}

}  // namespace pacw
