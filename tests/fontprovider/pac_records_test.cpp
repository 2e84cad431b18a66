// Decoding of glyph, composite and outline records in every index format,
// from writer-made fonts and from records assembled byte by byte.
#include "engine_rig.h"
#include "record_index.h"

#include <gtest/gtest.h>

using fonttest::EngineRig;

namespace {

// Compares the offsets and sizes. The writer's placement has a fifth, boolean value that is left
// out of the comparison.
bool samePlacement(const zef::Placement& a, const pacw::Placement& b)
{
    return a.dx == b.dx && a.dy == b.dy && a.xSize == b.xSize && a.ySize == b.ySize;
}

// A font whose glyph 0, outline 0 and composite 0 are the given raw records.
pacw::Font rawFont(uint32_t format, std::vector<uint8_t> glyph, std::vector<uint8_t> outline = {},
                   std::vector<uint8_t> composite = {})
{
    pacw::Font f;
    f.indexFormat = format;
    // Raw records that carry no width or height of their own decode to these defaults, which the
    // tests below expect as 200 and 256.
    f.defaultWidth = 200;
    f.defaultHeight = 256;
    pacw::Glyph g;
    g.raw = std::move(glyph);
    f.glyphs.push_back(g);
    // An empty vector means the font gets no such record, not a record of zero bytes.
    if (!outline.empty()) {
        pacw::Outline o;
        o.raw = std::move(outline);
        f.outlines.push_back(o);
    }
    if (!composite.empty()) {
        pacw::Composite c;
        c.raw = std::move(composite);
        f.composites.push_back(c);
    }
    return f;
}

}  // namespace

TEST(GlyphRecord, ElementPlacementsRoundTripInEveryFormat)
{
    // The offsets sit on both sides of what one byte can hold (255 and 300, -256 and -300) and at
    // the 16-bit ends. The sizes mix multiples of 64, such as 8192, with values that are not, such
    // as 12345, and go up to 65535.
    const pacw::Placement placements[] = {
        {5, -7, 0, 0, false},         {300, -300, 0, 0, false},      {-200, 255, 0, 0, false},
        {-256, 0, 8192, 0, false},    {0, 0, 0x4000 + 3 * 64, 64, false}, {0, 0, 12345, 0x7FC0, false},
        {1, 2, 64, 128, true},        {-32768, 32767, 65535, 1, false},
    };
    for (uint32_t format : {0u, 1u, 2u}) {
        pacw::Font f;
        f.indexFormat = format;
        pacw::Glyph g;
        for (const pacw::Placement& p : placements) {
            pacw::Element e;
            // Both values are taken from the list's size before the push, so element i gets
            // reference i + 1 and the elements at odd positions are composites. The checks after
            // decoding rely on this.
            e.reference = static_cast<uint16_t>(g.elements.size() + 1);
            e.composite = (g.elements.size() % 2) == 1;
            e.place = p;
            g.elements.push_back(e);
        }
        f.glyphs.push_back(g);
        EngineRig rig(f);
        const zef::DecodedGlyph* d = rig.glyph(0);
        ASSERT_NE(d, nullptr) << "format " << format;
        ASSERT_EQ(d->elementCount, std::size(placements));
        for (uint32_t i = 0; i < d->elementCount; ++i) {
            EXPECT_TRUE(samePlacement(d->elements[i].place, placements[i])) << "format " << format << " element " << i;
            EXPECT_EQ(d->elements[i].reference, i + 1);
            EXPECT_EQ(d->elements[i].type, (i % 2) ? zef::kElementComposite : zef::kElementOutline);
        }
    }
}

TEST(GlyphRecord, HandAssembledElementsAndShape)
{
    // Format 1 element: flags 0xE2A4 = x size packed, y size word, x offset
    // one negative byte, size condition kind 1; then a format 1 shape.
    const std::vector<uint8_t> f1 = {0x80, 0x02, 0x01, 0x40,                           // widths, 2 elements
                                     0xE2, 0xA4, 0x00, 0x07, 0x10, 0x03, 0x12, 0x34, 0x0C, 0x05,
                                     0x40, 0x0A, 0x03, 0x01, 0x00, 0x10, 0x00, 0x20, 0x0A, 0x14,
                                     0x00, 0x40, 0x00, 0x50, 0x00, 0x08};
    {
        EngineRig rig(rawFont(1, f1));
        const zef::DecodedGlyph* d = rig.glyph(0);
        ASSERT_NE(d, nullptr);
        // The record stores 01 40 as its width and no height, so the height is the font's default
        // of 256.
        EXPECT_EQ(d->width, 0x140);
        EXPECT_EQ(d->height, 256);
        ASSERT_EQ(d->elementCount, 1u);
        const zef::GlyphElement& e = d->elements[0];
        EXPECT_EQ(e.type, zef::kElementOutline);
        EXPECT_EQ(e.reference, 7);
        // A negative one-byte offset holds the low byte of the value: 0x10 - 0x100 = -240.
        EXPECT_EQ(e.place.dx, -240);
        EXPECT_EQ(e.place.dy, 0);
        // A packed size counts in steps of 64, so the byte 0x03 means 192.
        EXPECT_EQ(e.place.xSize, 192u);
        EXPECT_EQ(e.place.ySize, 0x1234u);
        // The condition is stored here as the single byte 5. It becomes the high byte, and 0x7F
        // fills the low one.
        EXPECT_EQ(e.sizeCondition, 0x057F);
        ASSERT_EQ(d->shapeCount, 1u);
        const zef::ShapeElement& s = d->shapes[0];
        EXPECT_EQ(s.kind, 0x8001);
        // In the shape's bytes the condition 0A 14 lies between the position (00 10, 00 20) and
        // the width, height and thickness (00 40, 00 50, 00 08).
        EXPECT_EQ(s.sizeCondition, 0x0A14);
        EXPECT_EQ(s.x, 16);
        EXPECT_EQ(s.y, 32);
        EXPECT_EQ(s.width, 64);
        EXPECT_EQ(s.height, 80);
        EXPECT_EQ(s.thickness, 8);
    }
    // Format 0 element: composite, x offset one signed byte, y offset a
    // word, both sizes, size condition kind 3; stroke nibbles, position
    // offset and a table selector follow.
    const std::vector<uint8_t> f0 = {0x38, 0x01, 0xF1, 0x80, 0x00, 0x02, 0xF6, 0xFF, 0x38, 0x40, 0x00,
                                     0x20, 0x00, 0x07, 0x05, 0x71, 0x72, 0x73, 0x74, 0x10, 0x20, 0x00, 0x02};
    {
        EngineRig rig(rawFont(0, f0));
        const zef::DecodedGlyph* d = rig.glyph(0);
        ASSERT_NE(d, nullptr);
        // This record has no width, so the font's default applies.
        EXPECT_EQ(d->width, 200);
        ASSERT_EQ(d->elementCount, 1u);
        const zef::GlyphElement& e = d->elements[0];
        EXPECT_EQ(e.type, zef::kElementComposite);
        EXPECT_EQ(e.reference, 2);
        // This one-byte offset is a signed byte, 0xF6 = -10, unlike the format 1 element above.
        // The y offset is the word 0xFF38 = -200.
        EXPECT_EQ(e.place.dx, -10);
        EXPECT_EQ(e.place.dy, -200);
        EXPECT_EQ(e.place.xSize, 0x4000u);
        EXPECT_EQ(e.place.ySize, 0x2000u);
        EXPECT_EQ(e.sizeCondition, 0x0705 | 0x100);
        // The low nibbles of 71 72 73 74 are 1, 2, 3 and 4. Each is taken as tenths of 256 and cut
        // to a whole number: 3 * 256 / 10 = 76.8 gives 76.
        EXPECT_EQ((std::vector<int>{d->adjust[0], d->adjust[1], d->adjust[2], d->adjust[3]}),
                  (std::vector<int>{25, 51, 76, 102}));
        EXPECT_EQ(d->offsetX, 0x10);
        EXPECT_EQ(d->offsetY, 0x20);
    }
}

// A glyph of many elements and shapes decodes the same in exactly the room
// its two arrays take as with plenty, shapes right after the elements, and
// fails with one byte less.
TEST(GlyphRecord, DecodesInExactlyTheRoomItsElementsTake)
{
    pacw::Font f = fonttest::emptyGlyphs(1);
    pacw::Glyph& g = f.glyphs[0];
    for (int i = 0; i < 90; ++i) {
        pacw::Element e;
        e.reference = static_cast<uint16_t>(i);
        e.place.dx = i;
        g.elements.push_back(e);
    }
    for (int i = 0; i < 5; ++i) {
        pacw::Shape sh;
        // Kinds alternate between 0 and 1, and the third parameter of each shape comes back as its
        // thickness.
        sh.kind = static_cast<uint8_t>(i & 1);
        sh.x = static_cast<uint16_t>(10 * i);
        sh.params = {40, 50, 6};
        g.shapes.push_back(sh);
    }
    EngineRig rig(f);
    const zef::DecodedGlyph* roomy = rig.glyph(0);
    ASSERT_NE(roomy, nullptr);
    // Read before any reset, because the loop below uses it as the exact size of the work area.
    const uint32_t need = rig.ctx.work.used;
    // A 64-byte header is followed by 90 elements and 5 shapes of 24 bytes each: 64 + 2280 = 2344.
    EXPECT_EQ(need, 64u + 95 * 24);
    ASSERT_EQ(roomy->elementCount, 90u);
    ASSERT_EQ(roomy->shapeCount, 5u);
    EXPECT_EQ(static_cast<const void*>(roomy->shapes.p), static_cast<const void*>(roomy->elements.p + 90));
    EXPECT_EQ(roomy->elements[89].reference, 89);
    EXPECT_EQ(roomy->elements[89].place.dx, 89);
    EXPECT_EQ(roomy->shapes[4].x, 40);
    EXPECT_EQ(roomy->shapes[3].kind, 1);
    EXPECT_EQ(roomy->shapes[4].thickness, 6);
    for (uint32_t room : {need, need - 1}) {
        rig.reset();
        rig.ctx.work.size = room;
        rig.ctx.glyph = 0;
        zef::DecodedGlyph* tight = nullptr;
        // The decoder is called directly to see its return value: the number of elements and
        // shapes together, 90 + 5 = 95, or -1 on failure.
        const int rc = zef::decode_glyph_header(rig.ctx, tight);
        if (room < need) {
            EXPECT_EQ(rc, -1);
            continue;
        }
        ASSERT_EQ(rc, 95);
        EXPECT_EQ(rig.ctx.work.used, need);
        // Looks at the last shape and the first element, the two ends of the tightly packed
        // arrays.
        EXPECT_EQ(tight->shapes[4].x, 40);
        EXPECT_EQ(tight->elements[0].reference, 0);
    }
}

TEST(GlyphRecord, ShapeBeforeAnElementFailsTheGlyph)
{
    pacw::Font f;
    pacw::Glyph g;
    g.elements.push_back(pacw::Element{});
    pacw::Shape s;
    s.params = {10, 10};
    g.shapes.push_back(s);
    g.shapeFirst = true;
    f.glyphs.push_back(g);
    f.outlines.push_back(pacw::Outline{});
    EngineRig rig(f);
    EXPECT_EQ(rig.glyph(0), nullptr);
    // Writes the same font again from a copy in which just the order of shape and element differs.
    // That it now decodes shows that the order, not the contents, made the first attempt fail.
    rig.image = pacw::writePac([&] {
        pacw::Font ok = f;
        ok.glyphs[0].shapeFirst = false;
        return ok;
    }());
    // The image has been replaced, so the rig is set up again before the next decode.
    ASSERT_TRUE(rig.reset());
    EXPECT_NE(rig.glyph(0), nullptr);
}

TEST(GlyphRecord, GlyphNumberAndWorkSpaceAreChecked)
{
    EngineRig rig(fonttest::emptyGlyphs(3));
    // Three glyphs are numbered 0 to 2, so 3 is the first number refused.
    EXPECT_NE(rig.glyph(2), nullptr);
    EXPECT_EQ(rig.glyph(3), nullptr);
    // An empty glyph takes no more than the 64-byte header, yet 2047 bytes are refused while 2048
    // + 64 are enough. The decoder therefore asks for more room than it uses here.
    EngineRig small(fonttest::emptyGlyphs(3), 2047);
    EXPECT_EQ(small.glyph(0), nullptr);
    EngineRig enough(fonttest::emptyGlyphs(3), 2048 + 64);
    EXPECT_NE(enough.glyph(0), nullptr);
}

TEST(RecordIndex, EveryFormatFindsEveryRecordAcrossA64KBoundary)
{
    // 219-byte records put record 300 just past 64 KiB.
    for (uint32_t format : {0u, 1u, 2u}) {
        pacw::Font f;
        f.indexFormat = format;
        for (uint16_t i = 0; i < 320; ++i) {
            pacw::Glyph g;
            // The width doubles as a serial number: finding the wrong record shows up as a wrong
            // width.
            g.width = static_cast<uint16_t>(1000 + i);
            g.padding = 215;
            f.glyphs.push_back(g);
        }
        EngineRig rig(f);
        // The numbers cover both ends and the neighbours of record 300. Record 299 starts at 299 *
        // 219 = 65481, still below 65536, and record 300 at 65700.
        for (int32_t n : {0, 1, 298, 299, 300, 301, 319}) {
            const zef::DecodedGlyph* d = rig.glyph(n);
            ASSERT_NE(d, nullptr) << "format " << format << " glyph " << n;
            EXPECT_EQ(d->width, 1000 + n) << "format " << format;
        }
        // The checks below read the list of 64 KiB boundaries, which is tested for formats 1 and
        // 2.
        if (format == 0) {
            continue;
        }
        const zef::FontImage& img = rig.ctx.img;
        const uint32_t index = rig.ctx.hdr.glyphIndex;
        uint32_t bounds = 0;
        uint32_t first = 0;
        uint32_t entry299 = 0;
        // The index starts with the number of boundaries, then the number of the first record
        // beyond each, then one 16-bit offset per record. Offsets keep just their low 16 bits, and
        // the boundary list restores the rest.
        img.u16(index, bounds);
        img.u16(index + 2, first);
        img.u16(index + 2 + 2 * bounds + 2 * 299, entry299);
        EXPECT_EQ(bounds, 1u);
        EXPECT_EQ(first, 300u);
        uint32_t offset = 0;
        ASSERT_TRUE(zef::glyph_record_offset(img, index, 300, format, offset));
        // Record 300 is found through entry 299, because the entries begin with record 1. With
        // 219-byte records the entry holds 65700 - 65536 = 164, and the one boundary passed adds
        // 65536 back.
        EXPECT_EQ(offset, 65536 + entry299);
    }
}

TEST(StrokeAdjustment, TablesBySizeAndSelector)
{
    pacw::Font f = fonttest::emptyGlyphs(4);
    pacw::StrokeTable t0;
    t0.entries.assign(30, {0, 0});
    // Entry i serves pixel size i + 1. The four nibbles of its two bytes are the four adjustments
    // in tenths of 256, so 0x12, 0x34 gives 25, 51, 76 and 102.
    t0.entries[23] = {0x12, 0x34};  // pixel size 24
    pacw::StrokeTable t2;
    t2.entries.assign(24, {0, 0});
    // One entry per size up to 24. A cell of 25 lies beyond the table and must get zeros instead
    // of the last entry.
    t2.entries[23] = {0xA0, 0x0F};
    f.strokeTables[0] = t0;
    // The largest nibble values: 10 gives 256 and 15 gives 384.
    f.strokeTables[2] = t2;
    f.glyphs[1].tableSelector = 2;
    // Values in the glyph itself take the place of the table. At cell 24 the result is 0, 0, 0,
    // 25, with nothing from table 0 mixed in.
    f.glyphs[2].stroke = std::array<uint8_t, 4>{0, 0, 0, 1};
    f.glyphs[3].tableSelector = 9;  // not a table: table 0
    struct Case {
        int glyph;
        int cell;
        std::vector<int> adjust;
    };
    const Case cases[] = {
        {0, 24, {25, 51, 76, 102}}, {1, 24, {256, 0, 0, 384}}, {2, 24, {0, 0, 0, 25}},
        {3, 24, {25, 51, 76, 102}}, {0, 31, {0, 0, 0, 0}},     {1, 25, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // The adjustment depends on the cell size, which the rig takes at construction, so each
        // case gets its own.
        EngineRig rig(f, 32768, c.cell);
        const zef::DecodedGlyph* d = rig.glyph(c.glyph);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ((std::vector<int>{d->adjust[0], d->adjust[1], d->adjust[2], d->adjust[3]}), c.adjust)
            << "glyph " << c.glyph << " cell " << c.cell;
    }
}

TEST(OutlineRecord, HandAssembledMainAndCurveContours)
{
    // The word 0x1C is 28, which is exactly the length of what precedes the curves: 8 bytes of
    // header and skeleton, 12 of contour 0 and 8 of contour 1.
    const std::vector<uint8_t> outline = {
        0x02, 0x02, 0x00, 0x1C, 0x0A, 0x14, 0x1E, 0x28,              // 2 skeleton points, 2 contours
        0x01, 0x05, 0x06, 0x01, 0x00, 0x07, 0x08, 0x00, 0x09, 0x09, 0x0A, 0x02,  // contour 0
        0x01, 0x01, 0x02, 0x00, 0x31, 0x03, 0x04, 0x00,              // contour 1, last, flag 8
        0x01, 0x00, 0x05, 0x06, 0x02, 0x09, 0x0D, 0x07, 0x10, 0x00, 0x01, 0x02,  // curves
    };
    EngineRig rig(rawFont(0, {0x00, 0x00}, outline));
    const zef::DecodedOutline* o = rig.outline(0);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->flags, zef::kOutlineSkeletonFlag);
    ASSERT_EQ(o->skeletonCount, 2u);
    EXPECT_EQ(o->skeleton[1].x, 30);
    EXPECT_EQ(o->skeleton[1].y, 40);
    // Points of different contours share one array, and a contour is a first index and a count
    // into it. This lists one contour as x, y, type and skeleton.
    auto pts = [](const zef::OutlinePoint* p, const zef::Contour& c) {
        std::vector<std::vector<int>> v;
        for (uint32_t i = 0; i < c.count; ++i) {
            v.push_back({p[c.first + i].x, p[c.first + i].y, p[c.first + i].type, p[c.first + i].skeleton});
        }
        return v;
    };
    ASSERT_EQ(o->contourCount, 2u);
    // Three stored points become four, because the decoder closes a contour by repeating its first
    // point. The last stored point has control byte 0x09 but type 1: the mark that ends the
    // contour is not part of the type.
    EXPECT_EQ(pts(o->points, o->contours[0]),
              (std::vector<std::vector<int>>{{5, 6, 1, 1}, {7, 8, 0, 0}, {9, 10, 1, 2}, {5, 6, 1, 1}}));
    EXPECT_EQ(pts(o->points, o->contours[1]),
              (std::vector<std::vector<int>>{{1, 2, 1, 0}, {3, 4, 1, 0}, {1, 2, 1, 0}}));
    ASSERT_EQ(o->curveCount, 2u);
    // Later curve points may store one coordinate and keep the other from the point before: byte
    // 09 is a new y, giving (5, 9), then byte 07 a new x, giving (7, 9).
    EXPECT_EQ(pts(o->curvePoints, o->curves[0]),
              (std::vector<std::vector<int>>{{5, 6, 1, 0}, {5, 9, 0, 0}, {7, 9, 1, 0}, {5, 6, 1, 0}}));
    // A curve of a single point is closed as well, so it has two equal points.
    EXPECT_EQ(pts(o->curvePoints, o->curves[1]), (std::vector<std::vector<int>>{{1, 2, 0, 0}, {1, 2, 0, 0}}));
}

TEST(OutlineRecord, WriterOutlinesRoundTrip)
{
    pacw::Font f = fonttest::emptyGlyphs(1);
    pacw::Outline o;
    o.skeleton = {{100, 100}};
    o.contours = {{{10, 10, 1, 1}, {200, 10, 0, 1}, {200, 200, 1, 0}}, {{50, 50, 7, 0}, {60, 50, 1, 0}}};
    // The last two points are equal on purpose. Neither coordinate changes between them, and the
    // repeat must still be kept.
    o.curves = {{{1, 1, true}, {1, 9, false}, {9, 9, true}, {9, 9, true}}};
    f.outlines.push_back(o);
    EngineRig rig(f);
    const zef::DecodedOutline* d = rig.outline(0);
    ASSERT_NE(d, nullptr);
    // The outline has a skeleton point but no flag set, so the flag does not follow from the
    // skeleton being there.
    EXPECT_EQ(d->flags, 0u);
    ASSERT_EQ(d->contourCount, 2u);
    EXPECT_EQ(d->contours[0].count, 4u);
    EXPECT_EQ(d->points[1].x, 200);
    EXPECT_EQ(d->points[1].type, 0);
    // Contour 0 takes indexes 0 to 3 with its closing point, so index 4 is the first point of
    // contour 1.
    EXPECT_EQ(d->points[4].type, 7);
    ASSERT_EQ(d->curveCount, 1u);
    // Four stored points and the closing one.
    EXPECT_EQ(d->curves[0].count, 5u);
    EXPECT_EQ(d->curvePoints[3].x, 9);
    EXPECT_EQ(d->curvePoints[3].y, 9);
    EXPECT_EQ(rig.outline(1), nullptr);
}

// An outline of several long contours in both lists decodes the same in
// exactly the room its lists take as with plenty, and fails with one byte
// less: the contours stay in their order and the room is not overstated.
TEST(OutlineRecord, DecodesInExactlyTheRoomItsListsTake)
{
    pacw::Font f = fonttest::emptyGlyphs(1);
    pacw::Outline o;
    o.skeleton = {{100, 100}, {20, 30}};
    // Contours of 90, 105 and 120 points and curves of 30, 40 and 50. The differing lengths make a
    // swapped order visible. The largest coordinate is 2 * 119 = 238, so each value fits its byte.
    for (int c = 0; c < 3; ++c) {
        std::vector<pacw::MainPoint> contour;
        for (int i = 0; i < 90 + 15 * c; ++i) {
            contour.push_back({static_cast<uint8_t>(i + c), static_cast<uint8_t>(2 * i), static_cast<uint8_t>(i & 1),
                               static_cast<uint8_t>(i % 3)});
        }
        o.contours.push_back(contour);
        std::vector<pacw::CurvePoint> curve;
        for (int i = 0; i < 30 + 10 * c; ++i) {
            curve.push_back({static_cast<uint8_t>(3 * i), static_cast<uint8_t>(i + c), (i & 1) != 0});
        }
        o.curves.push_back(curve);
    }
    f.outlines.push_back(o);
    // Flattens an outline into numbers, each contour's length before its points, so that two
    // decodes can be compared whole, including where one contour ends and the next begins.
    auto lists = [](const zef::DecodedOutline& d) {
        std::vector<int> v;
        auto add = [&v](const zef::OutlinePoint* p, const zef::Contour* c, uint32_t n) {
            for (uint32_t k = 0; k < n; ++k) {
                v.push_back(static_cast<int>(c[k].count));
                for (uint32_t i = c[k].first; i < c[k].first + c[k].count; ++i) {
                    v.insert(v.end(), {p[i].x, p[i].y, p[i].type, p[i].skeleton});
                }
            }
        };
        add(d.points, d.contours, d.contourCount);
        add(d.curvePoints, d.curves, d.curveCount);
        return v;
    };
    EngineRig rig(f);
    const zef::DecodedOutline* roomy = rig.outline(0);
    ASSERT_NE(roomy, nullptr);
    ASSERT_EQ(roomy->contourCount, 3u);
    ASSERT_EQ(roomy->curveCount, 3u);
    for (uint32_t k = 0; k < 3; ++k) {
        EXPECT_EQ(roomy->contours[k].count, 91u + 15 * k);
        // The sum of the lengths before contour k: for k = 2 it is 91 + 106 = 197, or 182 + 15 by
        // the formula.
        EXPECT_EQ(roomy->contours[k].first, k * 91 + 15 * k * (k - 1) / 2);
        EXPECT_EQ(roomy->curves[k].count, 31u + 10 * k);
    }
    // Copied out by value before the loop, because the decodes there reuse the work area that
    // roomy points into.
    const std::vector<int> expected = lists(*roomy);
    const uint32_t need = rig.ctx.work.used;
    // The header, 2 skeleton points of 8 bytes, 318 main points of 12 with 3 contour entries of 8,
    // then 123 curve points with 3 entries. Closing points are counted, and the sum is 5420.
    EXPECT_EQ(need, 64u + 2 * 8 + (3 * 91 + 45) * 12 + 3 * 8 + (3 * 31 + 30) * 12 + 3 * 8);
    for (uint32_t room : {need, need - 1}) {
        rig.reset();
        // The area ends exactly where the lists do, or one byte earlier. The second size must
        // fail, which shows that no part of the total is slack.
        rig.ctx.work.size = room;
        const zef::DecodedOutline* tight = rig.outline(0);
        if (room < need) {
            EXPECT_EQ(tight, nullptr);
            continue;
        }
        ASSERT_NE(tight, nullptr);
        EXPECT_EQ(lists(*tight), expected);
        EXPECT_EQ(rig.ctx.work.used, need);
    }
}

TEST(CompositeRecord, EveryFormat)
{
    // Format 2 by hand: a 12-bit reference, a one-byte x offset, a word y
    // offset and a word x size; then a bare component.
    const std::vector<uint8_t> raw2 = {0x00, 0x02, 0x83, 0x95, 0x21, 0x30, 0xFF, 0xFE, 0x60, 0x00, 0x00, 0x00, 0x03};
    {
        EngineRig rig(rawFont(2, {0x00, 0x00}, {}, raw2));
        const zef::DecodedComposite* c = rig.composite(0);
        ASSERT_NE(c, nullptr);
        ASSERT_EQ(c->count, 2u);
        // The 12-bit reference takes its top four bits from the low nibble of 0x95 and the rest
        // from 0x21.
        EXPECT_EQ(c->components[0].reference, 0x521);
        EXPECT_EQ(c->components[0].place.dx, 48);
        EXPECT_EQ(c->components[0].place.dy, -2);
        // The x size is the word 60 00. The component stores no y size, which decodes as 0.
        EXPECT_EQ(c->components[0].place.xSize, 0x6000u);
        EXPECT_EQ(c->components[0].place.ySize, 0u);
        EXPECT_EQ(c->components[1].reference, 3);
        EXPECT_EQ(rig.composite(1), nullptr);
    }
    const pacw::Component parts[] = {
        {0x123, {-5, 7, 0x2000, 0, false}}, {4, {-300, 255, 0, 0x4040, false}}, {9, {0, 0, 0, 0, true}},
    };
    for (uint32_t format : {0u, 1u, 2u}) {
        pacw::Font f = fonttest::emptyGlyphs(1, format);
        pacw::Composite c;
        c.components.assign(std::begin(parts), std::end(parts));
        f.composites.push_back(c);
        pacw::Composite empty;
        empty.components.push_back(parts[0]);
        // The record is written with a component but must decode as an empty composite. That is a
        // success with count 0, not a null result.
        empty.emptyCount = true;
        f.composites.push_back(empty);
        EngineRig rig(f);
        const zef::DecodedComposite* d = rig.composite(0);
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(d->count, 3u);
        for (uint32_t i = 0; i < 3; ++i) {
            EXPECT_EQ(d->components[i].reference, parts[i].outline) << "format " << format;
            EXPECT_TRUE(samePlacement(d->components[i].place, parts[i].place)) << "format " << format << " part " << i;
        }
        const zef::DecodedComposite* e = rig.composite(1);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->count, 0u);
    }
}

TEST(CompositeRecord, OneByteSizesUnderCoordinateFormatOne)
{
    pacw::Font f = fonttest::emptyGlyphs(1);
    f.coordinateFormat = 1;
    pacw::Composite c;
    c.components.push_back(pacw::Component{2, {3, 4, 64, 200, false}});
    f.composites.push_back(c);
    EngineRig rig(f);
    const zef::DecodedComposite* d = rig.composite(0);
    ASSERT_NE(d, nullptr);
    // Under this coordinate format the sizes come back as written and not in steps of 64: 200 is
    // no multiple of 64.
    EXPECT_EQ(d->components[0].place.xSize, 64u);
    EXPECT_EQ(d->components[0].place.ySize, 200u);
}
