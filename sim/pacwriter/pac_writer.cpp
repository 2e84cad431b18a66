// Lays a described font out as a .pac file: header, encoding table, glyph,
// outline and composite indexes and areas, stroke tables and strikes.
#include "byte_sink.h"
#include "pac_font.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

namespace pacw {

namespace {

// Lays the font out in one forward pass: the header is reserved as zeros, the sections are
// appended, and writePac patches the header once their positions are known. Offsets in an index
// count from the start of its record area, and those in the encoding table from the table's start,
// so these parts are first built in sinks of their own. Records carry flag bits ahead of the
// optional or variable-width fields they describe; flags and fields must therefore come from the
// same values. The index format also selects the layout of elements, shapes and components.
constexpr uint32_t kHeaderBytes = 0x100;

bool fitsS8(int v) { return v >= -128 && v <= 127; }

// ---- records ----

void writeOffset0(ByteSink& s, int v, bool small)
{
    // Negative offsets go out in two's complement: -3 becomes FD as a byte and FFFD as a word.
    if (small) {
        s.u8(static_cast<uint32_t>(v) & 0xFF);
    } else {
        s.u16(static_cast<uint32_t>(v) & 0xFFFF);
    }
}

void writeSize(ByteSink& s, uint16_t v, bool oneByte)
{
    // Nothing is rescaled here: for one-byte values the caller gives sizes in the unit of 128, and
    // only the low byte goes out.
    if (oneByte) {
        s.u8(v);
    } else {
        s.u16(v);
    }
}

// Format 0 A/B bits for a placement; a and b get the presence bits.
void placementFormat0(const Placement& p, uint32_t& a, uint32_t& b)
{
    if (p.xSize != 0) {
        a |= 0x80;
    }
    if (p.ySize != 0) {
        a |= 0x40;
    }
    // In this format an offset is always present; the b bits only say that it takes one byte
    // instead of two. A zero offset thus still costs a byte, while a zero size is left out.
    if (!p.wide && fitsS8(p.dx)) {
        b |= 0x80;
    }
    if (!p.wide && fitsS8(p.dy)) {
        b |= 0x40;
    }
}

// Needs the a and b that placementFormat0 filled for the same placement, since they decide which
// fields appear and how wide they are.
void writePlacement0(ByteSink& s, const Placement& p, uint32_t a, uint32_t b, bool oneByte)
{
    writeOffset0(s, p.dx, (b & 0x80) != 0);
    writeOffset0(s, p.dy, (b & 0x40) != 0);
    if (a & 0x80) {
        writeSize(s, p.xSize, oneByte);
    }
    if (a & 0x40) {
        writeSize(s, p.ySize, oneByte);
    }
}

// Sizes a packed byte can carry: multiples of 64 below 0x8000.
bool packable(uint16_t v) { return (v & 0x3F) == 0 && v < 0x8000; }

// Formats 1-2 flag word bits for a placement (bits 4-15).
uint32_t placementFlags12(const Placement& p, bool oneByte)
{
    uint32_t f = 0;
    // Unlike format 0, a zero offset is left out altogether, unless wide asks for the long form.
    if (p.dx != 0 || p.wide) {
        f |= 0x200;
        // A sign flag and one byte together cover nine bits: dx = -3 sets 0x20 and writes 253, dx
        // = -256 sets it and writes 0, and dx = 255 writes 255 without it.
        if (!p.wide && p.dx >= -256 && p.dx <= 255) {
            f |= 0x80;
            if (p.dx < 0) {
                f |= 0x20;
            }
        }
    }
    if (p.dy != 0 || p.wide) {
        f |= 0x100;
        if (!p.wide && p.dy >= -256 && p.dy <= 255) {
            f |= 0x40;
            if (p.dy < 0) {
                f |= 0x10;
            }
        }
    }
    if (p.xSize != 0) {
        f |= 0x8000;
        // A packed size is split: bit 14 goes into the flag word and bits 6 to 13 into one byte.
        // 0x6000 sets 0x800 and writes 0x80; 0x3000 leaves 0x800 clear and writes 0xC0. One-byte
        // sizes never set the packed bits.
        if (!oneByte && !p.wide && packable(p.xSize)) {
            f |= 0x2000 | ((p.xSize & 0x4000) ? 0x800 : 0);
        }
    }
    if (p.ySize != 0) {
        f |= 0x4000;
        if (!oneByte && !p.wide && packable(p.ySize)) {
            f |= 0x1000 | ((p.ySize & 0x4000) ? 0x400 : 0);
        }
    }
    return f;
}

void writeSize12(ByteSink& s, uint16_t v, bool oneByte, bool packed)
{
    if (oneByte) {
        s.u8(v);
    } else if (packed) {
        s.u8((v & 0x3FFF) >> 6);
    } else {
        s.u16(v);
    }
}

// Takes each field's form from f instead of deciding again, so f must come from placementFlags12
// with the same placement and the same oneByte.
void writePlacement12(ByteSink& s, const Placement& p, uint32_t f, bool oneByte)
{
    if (f & 0x200) {
        if (f & 0x80) {
            s.u8(static_cast<uint32_t>(p.dx < 0 ? p.dx + 256 : p.dx));
        } else {
            s.u16(static_cast<uint32_t>(p.dx) & 0xFFFF);
        }
    }
    if (f & 0x100) {
        if (f & 0x40) {
            s.u8(static_cast<uint32_t>(p.dy < 0 ? p.dy + 256 : p.dy));
        } else {
            s.u16(static_cast<uint32_t>(p.dy) & 0xFFFF);
        }
    }
    if (f & 0x8000) {
        writeSize12(s, p.xSize, oneByte, (f & 0x2000) != 0);
    }
    if (f & 0x4000) {
        writeSize12(s, p.ySize, oneByte, (f & 0x1000) != 0);
    }
}

void writeElement(ByteSink& s, const Element& e, uint32_t format, bool oneByte)
{
    const uint32_t type = e.composite ? 1 : 0;
    const uint32_t kind = e.conditionKind & 3;
    if (format == 0) {
        // The type takes the low bits and the condition kind bits 4 and 5, which leaves bits 6 and
        // 7 for the size bits that placementFormat0 adds.
        uint32_t a = type | (kind << 4);
        uint32_t b = 0;
        placementFormat0(e.place, a, b);
        s.u8(a);
        s.u8(b);
        s.u16(e.reference);
        writePlacement0(s, e.place, a, b, oneByte);
    } else {
        // The type sits in bits 0 and 1 and the kind in bits 2 and 3, below the placement flags in
        // bits 4 to 15, so the three can be combined without overlap.
        const uint32_t f = placementFlags12(e.place, oneByte) | type | (kind << 2);
        s.u16(f);
        s.u16(e.reference);
        writePlacement12(s, e.place, f, oneByte);
    }
    // Kind 0 means no condition, and then the field is absent rather than zero.
    if (kind != 0) {
        s.u16(e.condition);
    }
}

void writeShape(ByteSink& s, const Shape& sh, uint32_t format)
{
    const uint32_t kind = sh.conditionKind & 3;
    const uint32_t variant = sh.evenVariant ? 0x40 : 0;
    // Type 2 marks a shape where an element has 0 or 1. An even variant with condition kind 1
    // starts with 52 00 in format 0 and with 40 06 in the others, where the two bytes form one
    // flag word.
    if (format == 0) {
        s.u8(2 | (kind << 4) | variant);
        s.u8(0);
    } else {
        s.u8(variant);
        s.u8(2 | (kind << 2));
    }
    s.u8(static_cast<uint32_t>(sh.params.size()));
    s.u8(sh.kind);
    s.u16(sh.x);
    s.u16(sh.y);
    // In a shape the condition stands before the parameters, whereas in an element it comes last.
    if (kind != 0) {
        s.u16(sh.condition);
    }
    for (uint16_t v : sh.params) {
        s.u16(v);
    }
}

void writeGlyph(ByteSink& s, const Glyph& g, const Font& font)
{
    // Raw bytes replace the whole record: the flags, elements and padding of this glyph are then
    // ignored.
    if (!g.raw.empty()) {
        s.bytes(g.raw);
        return;
    }
    // Either source selects one-byte sizes, but only the glyph's own choice is recorded in its
    // flags; the font-wide one is told by the header's coordinate format.
    const bool oneByte = g.oneByte || font.coordinateFormat == 1;
    uint32_t flags = 0;
    flags |= g.width ? 0x80 : 0;
    flags |= g.height ? 0x40 : 0;
    flags |= g.stroke ? 0x20 : 0;
    flags |= g.offset ? 0x10 : 0;
    flags |= g.tableSelector ? 0x08 : 0;
    flags |= g.oneByte ? 0x04 : 0;
    s.u8(flags);
    // One byte counts elements and shapes together, so a glyph can hold at most 255 of both; the
    // type in each record tells them apart.
    s.u8(static_cast<uint32_t>(g.elements.size() + g.shapes.size()));
    if (g.width) {
        s.u16(*g.width);
    }
    if (g.height) {
        s.u16(*g.height);
    }
    if (g.shapeFirst) {
        for (const Shape& sh : g.shapes) {
            writeShape(s, sh, font.indexFormat);
        }
    }
    for (const Element& e : g.elements) {
        writeElement(s, e, font.indexFormat, oneByte);
    }
    if (!g.shapeFirst) {
        for (const Shape& sh : g.shapes) {
            writeShape(s, sh, font.indexFormat);
        }
    }
    if (g.stroke) {
        for (uint8_t n : *g.stroke) {
            s.u8(n & 15);
        }
    }
    if (g.offset) {
        s.u8(g.offset->first);
        s.u8(g.offset->second);
    }
    if (g.tableSelector) {
        s.u16(*g.tableSelector);
    }
    // Padding counts towards the offset of the next record, so a large value can push that record
    // over a 64 KiB step of the segmented index.
    s.zeros(g.padding);
}

void writeComposite(ByteSink& s, const Composite& c, uint32_t format, bool headerOneByte)
{
    if (!c.raw.empty()) {
        s.bytes(c.raw);
        return;
    }
    const bool oneByte = c.oneByte || headerOneByte;
    // The top bit is added to the real count, and the components are still written after it.
    s.u16(c.emptyCount ? 0x8000 | static_cast<uint32_t>(c.components.size())
                       : static_cast<uint32_t>(c.components.size()));
    for (const Component& k : c.components) {
        if (format == 0) {
            uint32_t a = 0;
            uint32_t b = 0;
            placementFormat0(k.place, a, b);
            s.u8(a);
            s.u8(b);
            s.u16(k.outline);
            writePlacement0(s, k.place, a, b, oneByte);
            continue;
        }
        uint32_t f = placementFlags12(k.place, oneByte);
        // Format 2 splits a 12-bit outline number: 0x123 puts 1 into the low four flag bits, which
        // placementFlags12 leaves free, and 0x23 into the byte after the flag word. Numbers must
        // stay below 4096 here; format 1 writes all 16 bits.
        if (format == 2) {
            f |= (k.outline >> 8) & 0xF;
        }
        s.u16(f);
        if (format == 1) {
            s.u16(k.outline);
        } else {
            s.u8(k.outline & 0xFF);
        }
        writePlacement12(s, k.place, f, oneByte);
    }
}

void writeOutline(ByteSink& s, const Outline& o)
{
    if (!o.raw.empty()) {
        s.bytes(o.raw);
        return;
    }
    const uint32_t start = s.size();
    s.u8(static_cast<uint32_t>(o.skeleton.size()));
    s.u8(static_cast<uint32_t>(o.contours.size()));
    // This field stays 0 when the outline has no secondary list.
    const uint32_t secondaryAt = s.size();
    s.u16(0);
    for (const auto& p : o.skeleton) {
        s.u8(p.first);
        s.u8(p.second);
    }
    for (size_t c = 0; c < o.contours.size(); ++c) {
        const auto& contour = o.contours[c];
        for (size_t i = 0; i < contour.size(); ++i) {
            const MainPoint& p = contour[i];
            uint32_t flags = p.type & 7;
            // No point counts are stored: 0x08 on a point ends its contour and 0x10 ends the last
            // one. Each contour therefore needs at least one point to carry the mark.
            if (i + 1 == contour.size()) {
                const bool last = c + 1 == o.contours.size();
                flags |= last ? 0x10 : 0x08;
                if (last && o.skeletonFlag) {
                    flags |= 0x20;
                }
            }
            s.u8(flags);
            s.u8(p.x);
            s.u8(p.y);
            s.u8(p.skeleton);
        }
    }
    if (o.curves.empty()) {
        return;
    }
    // The distance runs from the start of the record and has 16 bits. With one skeleton point and
    // one contour of three points it is 4 + 2 + 12 = 18.
    s.patch16(secondaryAt, s.size() - start);
    // No byte equals -1, so the first point takes the long form with both coordinates. The
    // previous point is then carried over from one contour to the next.
    int px = -1;
    int py = -1;
    for (size_t c = 0; c < o.curves.size(); ++c) {
        const auto& contour = o.curves[c];
        for (size_t i = 0; i < contour.size(); ++i) {
            const CurvePoint& p = contour[i];
            uint32_t flags = p.onCurve ? 1 : 0;
            if (i + 1 == contour.size()) {
                flags |= c + 1 == o.curves.size() ? 0x10 : 0x08;
            }
            // A point sharing exactly one coordinate with the previous one takes two bytes instead
            // of four: after (10, 20), an on-curve (10, 50) inside a contour is 03 32. A repeated
            // point matches neither short form and is written in full.
            if (p.x == px && p.y != py) {
                s.u8(flags | 2);
                s.u8(p.y);
            } else if (p.y == py && p.x != px) {
                s.u8(flags | 4);
                s.u8(p.x);
            } else {
                s.u8(flags);
                s.u8(0);
                s.u8(p.x);
                s.u8(p.y);
            }
            px = p.x;
            py = p.y;
        }
    }
}

// ---- indexes ----

// Writes the index of records at the given offsets (record 0 at 0).
void writeIndex(ByteSink& s, const std::vector<uint32_t>& offsets, uint32_t format)
{
    // Record 0 is at offset 0 by definition and gets no entry, so the index holds one entry fewer
    // than there are records.
    if (format == 0) {
        for (size_t n = 1; n < offsets.size(); ++n) {
            s.u32(offsets[n]);
        }
        return;
    }
    // A boundary for every 64 KiB step: the first record at or beyond it.
    std::vector<uint32_t> bounds;
    // Only low halves of the offsets are stored, and the bounds give back the high halves. Offsets
    // 0, 70000 and 140000 give the bounds 1 and 2 and the low words 4464 and 8928; record 2 has
    // reached both bounds, so its high half is 2. A record that jumps two steps is entered twice,
    // hence the while.
    for (size_t n = 1; n < offsets.size(); ++n) {
        while (offsets[n] / 65536 > bounds.size()) {
            bounds.push_back(static_cast<uint32_t>(n));
        }
    }
    s.u16(static_cast<uint32_t>(bounds.size()));
    for (uint32_t b : bounds) {
        s.u16(b);
    }
    for (size_t n = 1; n < offsets.size(); ++n) {
        s.u16(offsets[n] & 0xFFFF);
    }
}

// The index stands before the area but needs every record's offset, so the records go into a
// separate sink first. indexAt and areaAt receive positions in s, which are file offsets only when
// s is the file itself.
template <typename Record, typename WriteFn>
void writeArea(ByteSink& s, const std::vector<Record>& records, uint32_t format, uint32_t& indexAt,
               uint32_t& areaAt, WriteFn write)
{
    ByteSink area;
    std::vector<uint32_t> offsets;
    for (const Record& r : records) {
        offsets.push_back(area.size());
        write(area, r);
    }
    indexAt = s.size();
    writeIndex(s, offsets, format);
    areaAt = s.size();
    s.bytes(area.take());
}

// ---- encodings ----

void writeRangeList(ByteSink& t, const CodeRange& r)
{
    const uint32_t n = static_cast<uint32_t>(r.codes.size());
    if (r.type >= 3) {
        t.u32(r.base);
    }
    for (uint16_t c : r.codes) {
        t.u16(c);
    }
    // Types 1 and 2 have a glyph column after all the codes, and a code without a glyph gets 0 so
    // that both columns stay equally long. Types 3 and up have only the base written ahead of the
    // codes.
    for (uint32_t i = 0; i < n && r.type <= 2; ++i) {
        const uint32_t g = i < r.glyphs.size() ? r.glyphs[i] : 0;
        if (r.type == 1) {
            t.u16(g);
        } else {
            t.u32(g);
        }
    }
}

// t must be empty on entry, because the patch positions and all stored offsets count from its
// start.
void writeEncodings(ByteSink& t, const std::vector<Encoding>& encodings)
{
    // Records first, then each encoding's plane directory, range tables and lists.
    for (const Encoding& e : encodings) {
        t.u32(e.id);
        t.u32(0);
    }
    for (size_t i = 0; i < encodings.size(); ++i) {
        const Encoding& e = encodings[i];
        if (e.noDirectory) {
            continue;
        }
        t.patch32(static_cast<uint32_t>(8 * i + 4), t.size());
        const uint32_t dir = t.size();
        t.u32(static_cast<uint32_t>(e.planes.size()));
        for (const Plane& p : e.planes) {
            t.u32(p.key);
            t.u32(0);
        }
        for (size_t k = 0; k < e.planes.size(); ++k) {
            const Plane& p = e.planes[k];
            // The 4 skips the plane count, each directory entry is 8 bytes, and its second word
            // holds the offset: for the second plane that is dir + 16.
            t.patch32(dir + 4 + 8 * static_cast<uint32_t>(k) + 4, t.size());
            const uint32_t table = t.size();
            t.u16(static_cast<uint32_t>(p.ranges.size()));
            for (const CodeRange& r : p.ranges) {
                const uint32_t count = r.type == 0 ? r.count : static_cast<uint32_t>(r.codes.size());
                // The count has 12 bits, shared with the type in one word: a direct range of 300
                // codes starts with 01 2C. A full direct range of 4096 codes is stored as 0.
                t.u8((static_cast<uint32_t>(r.type) << 4) | ((count >> 8) & 0xF));
                t.u8(count & 0xFF);
                t.u16(r.first);
                // For a list this word is a placeholder, patched below with the position of its
                // codes.
                t.u32(r.type == 0 ? r.glyph : 0);
            }
            for (size_t j = 0; j < p.ranges.size(); ++j) {
                const CodeRange& r = p.ranges[j];
                if (r.type == 0) {
                    continue;
                }
                t.patch32(table + 2 + 8 * static_cast<uint32_t>(j) + 4, t.size());
                writeRangeList(t, r);
            }
        }
    }
}

// ---- strikes ----

void writeStrikes(ByteSink& s, const std::vector<Strike>& strikes)
{
    for (const Strike& k : strikes) {
        const uint32_t start = s.size();
        const uint32_t bytesPerBitmap = static_cast<uint32_t>(k.rows) * k.bytesPerRow;
        s.u32(0);  // distance to the next strike
        s.u32(0);  // range list offset
        s.u16(static_cast<uint32_t>(k.ranges.size()));
        s.u32(k.rows);
        // The bitmap size has 16 bits, so rows times bytesPerRow must stay below 65536; 24 rows of
        // 3 bytes give 72.
        s.u16(bytesPerBitmap);
        s.u16(static_cast<uint32_t>(k.cells.size()));
        for (const auto& c : k.cells) {
            s.u16(c.first);
            s.u16(c.second);
        }
        const uint32_t list = s.size();
        // Counted from the start of the strike: 18 fixed bytes and two cells of 4 bytes give 26.
        s.patch32(start + 4, list - start);
        for (const StrikeRange& r : k.ranges) {
            s.u32(0);
            s.u32(0);
            s.u32(r.first);
            // The last glyph number is inclusive, so a range needs at least one glyph: first 10
            // with three glyphs ends at 12.
            s.u32(r.first + static_cast<uint32_t>(r.glyphs.size()) - 1);
        }
        for (size_t i = 0; i < k.ranges.size(); ++i) {
            // Unlike the list offset, this one counts from the start of the sink, which makes it a
            // file offset when writePac calls.
            s.patch32(list + 16 * static_cast<uint32_t>(i), s.size());
            for (const StrikeGlyph& g : k.ranges[i].glyphs) {
                s.u16(g.width);
                s.u16(g.height);
                std::vector<uint8_t> bits = g.bits;
                // Short bitmaps are filled up with zeros and long ones cut, so every glyph of the
                // strike takes 4 + bytesPerBitmap bytes and can be reached by multiplication.
                bits.resize(bytesPerBitmap, 0);
                s.bytes(bits);
            }
        }
        // The last strike gets its own length too, not 0; the header's strike count tells where
        // the chain ends.
        s.patch32(start, s.size() - start);
    }
}

}  // namespace

std::vector<uint8_t> writePac(const Font& font)
{
    ByteSink s;
    s.zeros(kHeaderBytes);

    const uint32_t encodingTable = s.size();
    {
        // A separate sink makes the offsets inside the table relative to the table and not to the
        // file.
        ByteSink t;
        writeEncodings(t, font.encodings);
        s.bytes(t.take());
    }
    uint32_t glyphIndex = 0;
    uint32_t glyphArea = 0;
    writeArea(s, font.glyphs, font.indexFormat, glyphIndex, glyphArea,
              [&](ByteSink& a, const Glyph& g) { writeGlyph(a, g, font); });
    uint32_t outlineIndex = 0;
    uint32_t outlineArea = 0;
    writeArea(s, font.outlines, font.indexFormat, outlineIndex, outlineArea,
              [](ByteSink& a, const Outline& o) { writeOutline(a, o); });
    uint32_t compositeIndex = 0;
    uint32_t compositeArea = 0;
    writeArea(s, font.composites, font.indexFormat, compositeIndex, compositeArea,
              [&](ByteSink& a, const Composite& c) {
                  writeComposite(a, c, font.indexFormat, font.coordinateFormat == 1);
              });
    uint32_t strokeAt[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        // An absent table keeps offset 0 in the header, while a present but empty one gets a
        // position and a count of 0.
        if (!font.strokeTables[i]) {
            continue;
        }
        strokeAt[i] = s.size();
        s.u16(static_cast<uint32_t>(font.strokeTables[i]->entries.size()));
        for (const auto& e : font.strokeTables[i]->entries) {
            s.u8(e[0]);
            s.u8(e[1]);
        }
    }
    const uint32_t strikeTable = s.size();
    writeStrikes(s, font.strikes);

    s.patch32(0x08, static_cast<uint32_t>(font.encodings.size()));
    s.patch32(0x0C, encodingTable);
    s.patch32(0x14, static_cast<uint32_t>(font.outlines.size()));
    s.patch32(0x18, outlineIndex);
    s.patch32(0x1C, outlineArea);
    s.patch32(0x24, static_cast<uint32_t>(font.composites.size()));
    s.patch32(0x28, compositeIndex);
    s.patch32(0x2C, compositeArea);
    // The override changes this field alone; the index and the records still cover the real
    // glyphs. Likewise noGlyphIndex only clears the offset below, and the index itself stays in
    // the file.
    s.patch32(0x34, font.glyphCountOverride ? *font.glyphCountOverride
                                            : static_cast<uint32_t>(font.glyphs.size()));
    s.patch32(0x38, font.noGlyphIndex ? 0 : glyphIndex);
    s.patch32(0x3C, glyphArea);
    s.patch32(0x48, font.defaultWidth);
    s.patch32(0x4C, font.defaultHeight);
    for (int i = 0; i < 4; ++i) {
        s.patch32(0x50 + 4 * static_cast<uint32_t>(i), strokeAt[i]);
    }
    s.patch32(0x60, font.coordinateFormat);
    // Without strikes the position would be the end of the file, so 0 is stored instead.
    s.patch32(0x64, font.strikes.empty() ? 0 : strikeTable);
    s.patch32(0x68, static_cast<uint32_t>(font.strikes.size()));
    // This is the last word of the header; every patch here has to stay below kHeaderBytes or it
    // would overwrite the encoding table.
    s.patch32(0xFC, font.indexFormat);
    return s.take();
}

Encoding directEncoding(const std::vector<std::pair<uint16_t, uint32_t>>& codeToGlyph, uint32_t id)
{
    Encoding e;
    e.id = id;
    Plane p;
    p.key = 0;
    // Ranges must be sorted by first code: the codes in ascending order,
    // the first glyph given for a code standing.
    std::vector<std::pair<uint16_t, uint32_t>> sorted = codeToGlyph;
    // The sort must be stable: std::unique keeps the first of equal neighbours, which is the
    // caller's first entry only if equal codes keep their order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    sorted.erase(std::unique(sorted.begin(), sorted.end(),
                             [](const auto& a, const auto& b) { return a.first == b.first; }),
                 sorted.end());
    for (const auto& cg : sorted) {
        if (!p.ranges.empty()) {
            CodeRange& last = p.ranges.back();
            // A range grows only while codes and glyphs both advance by one. 20, 21 and 23 (hex)
            // with glyphs 1, 2 and 3 give a range of two codes and a range of one. The limit of
            // 4096 is what the 12-bit count can express.
            if (last.count < 4096 && cg.first == last.first + last.count &&
                cg.second == last.glyph + last.count) {
                ++last.count;
                continue;
            }
        }
        CodeRange r;
        r.type = 0;
        r.first = cg.first;
        r.count = 1;
        r.glyph = cg.second;
        p.ranges.push_back(r);
    }
    // The plane is added even when no codes were given, and then has no ranges.
    e.planes.push_back(p);
    return e;
}

int writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return errno;
    }
    size_t done = 0;
    // write may take fewer bytes than asked, so the loop goes on from where it stopped.
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            // errno is saved first because close may change it.
            const int e = errno;
            close(fd);
            return e;
        }
        done += static_cast<size_t>(n);
    }
    // Some write errors are reported only by close, so its result counts as well.
    return close(fd) == 0 ? 0 : errno;
}

}  // namespace pacw
