// Character lookup: encodings, planes, every range type, the binary
// searches over many ranges and long lists, selectors with flag bits and
// the fallback character.
#include "engine_rig.h"
#include "zef_engine.h"

#include <gtest/gtest.h>

using fonttest::EngineRig;

namespace {

// Builds a type 0 range, where a code's glyph is the range's glyph plus the code's distance from
// first. With direct(0x41, 26, 1), code 0x5A lies 25 further on and gets glyph 26.
pacw::CodeRange direct(uint16_t first, uint16_t count, uint32_t glyph)
{
    pacw::CodeRange r;
    r.type = 0;
    r.first = first;
    r.count = count;
    r.glyph = glyph;
    return r;
}

// Builds a range that names its codes one by one. Types 1 and 2 are given a glyph number for each
// code; types 3 and 15 get none and count up from base by position in the list. The codes must not
// be empty and must be in ascending order, since the front one becomes the start of the range.
pacw::CodeRange list(uint8_t type, std::vector<uint16_t> codes, std::vector<uint32_t> glyphs, uint32_t base = 0)
{
    pacw::CodeRange r;
    r.type = type;
    // Has to come before the move two steps down, which may leave codes empty.
    r.first = codes.front();
    r.codes = std::move(codes);
    r.glyphs = std::move(glyphs);
    r.base = base;
    return r;
}

// A font of eight empty glyphs with one encoding, id 1, holding one plane. The key is the part of
// the character code above its low 16 bits, so 0 serves codes up to 0xFFFF.
pacw::Font withPlane(std::vector<pacw::CodeRange> ranges, uint32_t key = 0)
{
    pacw::Font f = fonttest::emptyGlyphs(8);
    pacw::Encoding e;
    e.id = 1;
    e.planes.push_back(pacw::Plane{key, std::move(ranges)});
    f.encodings.push_back(e);
    return f;
}

// A code and the glyph number expected for it, -1 when the lookup must find nothing.
struct Probe {
    uint32_t code;
    int glyph;
};

// The default selector matches the id that withPlane gives its encoding.
void expectGlyphs(EngineRig& rig, const std::vector<Probe>& probes, uint32_t selector = 1)
{
    for (const Probe& p : probes) {
        EXPECT_EQ(rig.glyphOf(selector, p.code), p.glyph) << "code 0x" << std::hex << p.code;
    }
}

}  // namespace

TEST(CharLookup, DirectRangesAndTheirNeighbours)
{
    // The glyph numbers run up to 27 + 25 = 52 although the font has eight glyphs: a lookup
    // through an encoding does not compare its result with the glyph count.
    EngineRig rig(withPlane({direct(0x41, 26, 1), direct(0x61, 26, 27)}));
    expectGlyphs(rig, {{0x40, -1}, {0x41, 1}, {0x5A, 26}, {0x5B, -1}, {0x60, -1}, {0x61, 27}, {0x7A, 52},
                       {0x7B, -1}});
}

TEST(CharLookup, RangeCountZeroCovers4096Codes)
{
    EngineRig rig(withPlane({direct(0x1000, 4096, 5)}));
    // The last code is 0x1000 + 4095 = 0x1FFF, and 0x2000 is the first one outside.
    expectGlyphs(rig, {{0x1000, 5}, {0x1FFF, 5 + 4095}, {0x2000, -1}});
}

TEST(CharLookup, ListRangesOfEveryType)
{
    // Glyph 70000 does not fit in 16 bits, so the type 2 list has to keep wider numbers. In the
    // type 15 list 0x5F stands third and gets 200 + 2 = 202.
    EngineRig rig(withPlane({
        list(1, {0x20, 0x22, 0x25}, {3, 4, 5}),
        list(2, {0x30, 0x31, 0x39}, {70000, 6, 7}),
        list(3, {0x40, 0x44}, {}, 100),
        list(15, {0x50, 0x51, 0x5F}, {}, 200),
    }));
    expectGlyphs(rig, {
                          {0x1F, -1},     // below the first range
                          {0x20, 3},      {0x22, 4},  {0x25, 5},
                          {0x21, -1},     // inside, missing from its list
                          {0x26, -1},     // beyond, below the next
                          {0x30, 70000},  {0x39, 7},  {0x35, -1},
                          {0x40, 100},    {0x44, 101}, {0x42, -1},
                          {0x50, 200},    {0x5F, 202}, {0x60, -1},
                      });
}

TEST(CharLookup, ManyRangesAndLongListsAreSearchedByHalves)
{
    // Twelve two-code ranges start at 10, 20 and so on to 120. They are added in ascending order,
    // which a search by halves depends on.
    std::vector<pacw::CodeRange> ranges;
    for (uint16_t i = 1; i <= 12; ++i) {
        ranges.push_back(direct(static_cast<uint16_t>(i * 10), 2, i));
    }
    std::vector<uint16_t> codes;
    std::vector<uint32_t> glyphs;
    // Every third code from 1000 to 1057 is listed, so 1001 falls inside the range but between two
    // entries. Code 1003 + 3 * 12 = 1039 is entry 13 and gives glyph 513.
    for (uint16_t i = 0; i < 20; ++i) {
        codes.push_back(static_cast<uint16_t>(1000 + 3 * i));
        glyphs.push_back(500u + i);
    }
    ranges.push_back(list(1, codes, glyphs));
    EngineRig rig(withPlane(ranges));
    expectGlyphs(rig, {{9, -1}, {10, 1}, {11, 2}, {12, -1}, {60, 6}, {121, 13}, {122, -1}, {1000, 500},
                       {1003 + 3 * 12, 513}, {1057, 519}, {1058, -1}, {1001, -1}});
}

TEST(CharLookup, PlanesTakeTheHighBitsOfTheCode)
{
    pacw::Font f = withPlane({direct(0x41, 1, 1)});
    f.encodings[0].planes.push_back(pacw::Plane{0x10000, {direct(0xF600, 1, 2)}});
    EngineRig rig(f);
    // 0x1F600 splits into plane key 0x10000 and low part 0xF600. Each half alone must fail: 0xF600
    // is absent from plane 0, 0x41 is absent from plane 0x10000, and no plane has the key 0x20000.
    expectGlyphs(rig, {{0x1F600, 2}, {0xF600, -1}, {0x10041, -1}, {0x41, 1}, {0x2F600, -1}});
}

TEST(CharLookup, SelectorZeroUsesTheCodeAsGlyphNumber)
{
    EngineRig rig(withPlane({direct(0x41, 1, 1)}));
    // Without an encoding the glyph count is the limit: with eight glyphs, 7 is the last valid
    // code.
    expectGlyphs(rig, {{0, 0}, {7, 7}, {8, -1}}, 0);
}

TEST(CharLookup, UnknownSelectorOrMissingDirectoryFindsNothing)
{
    pacw::Font f = withPlane({direct(0x41, 1, 1)});
    pacw::Encoding empty;
    empty.id = 2;
    // The encoding is listed but leads to no planes, so selector 2 must come out like selector 3,
    // which is not listed at all.
    empty.noDirectory = true;
    f.encodings.push_back(empty);
    EngineRig rig(f);
    EXPECT_EQ(rig.glyphOf(1, 0x41), 1);
    EXPECT_EQ(rig.glyphOf(2, 0x41), -1);
    EXPECT_EQ(rig.glyphOf(3, 0x41), -1);
}

TEST(CharLookup, FallbackAndFlaggedSelectors)
{
    // 'A' is in both the base and the bit 28 encoding with different glyphs, which shows which one
    // is searched first. 'C' is only in the bit 31 encoding, so it is found just when the selector
    // has that bit.
    pacw::Font f = fonttest::emptyGlyphs(8);
    f.encodings.push_back(pacw::directEncoding({{'?', 1}, {'A', 2}, {'B', 3}}, 1));
    f.encodings.push_back(pacw::directEncoding({{'A', 4}}, 0x10000001));
    f.encodings.push_back(pacw::directEncoding({{'C', 5}}, 0x80000001));
    EngineRig rig(f);
    struct Case {
        uint32_t selector;
        uint32_t code;
        int glyph;  // -5 when nothing is found
    };
    const Case cases[] = {
        {1, 'A', 2},          {1, 'Z', 1},  // the fallback '?'
        {0x10000001, 'A', 4},               // the flagged encoding first
        {0x10000001, 'B', 3},               // then the base
        {0x90000001, 'C', 5}, {0x90000001, 'Z', 1},
        {0x10000001, 'C', 1},               // bit 31 not asked for
    };
    for (const Case& c : cases) {
        rig.req.encodingSelector = c.selector;
        rig.req.charCode = c.code;
        rig.req.fallbackCode = '?';
        // Cleared before each case so that a glyph left by the previous one cannot pass for a
        // result.
        rig.ctx.glyph = -1;
        const int rc = zef::findGlyph(rig.ctx);
        EXPECT_EQ(rc == 0 ? rig.ctx.glyph : rc, c.glyph) << std::hex << c.selector << " " << c.code;
        // The search tries several encodings for one request, yet must leave the caller's selector
        // as it was.
        EXPECT_EQ(rig.req.encodingSelector, c.selector);
    }
    // Neither the character nor the fallback is in the encoding, so the lookup ends in an error.
    rig.req.encodingSelector = 1;
    rig.req.charCode = 'Z';
    rig.req.fallbackCode = 'Y';
    EXPECT_EQ(zef::findGlyph(rig.ctx), ZEF_ERR_REQUEST);
}

TEST(FontInfo, EncodingIdAndGlyphCount)
{
    pacw::Font f = fonttest::emptyGlyphs(42);
    for (uint32_t id : {1u, 2u, 0x10000001u, 0x00000301u, 0x40000002u}) {
        pacw::Encoding e;
        e.id = id;
        e.noDirectory = true;
        f.encodings.push_back(e);
    }
    const std::vector<uint8_t> img = pacw::writePac(f);
    uint32_t id = 0;
    ASSERT_EQ(GetEncodingIDSized(img.data(), static_cast<uint32_t>(img.size()), &id), 0);
    // High bits gather over the ids: 0x10000000 and 0x40000000 make 0x50000000, and 0x300 joins
    // them. The low part is not merged that way, since 1 and 2 would then give 3 instead of 2.
    EXPECT_EQ(id, 0x50000300u + 2);
    ASSERT_EQ(GetEncodingID(img.data(), &id), 0);
    EXPECT_EQ(id, 0x50000300u + 2);
    uint32_t n = 0;
    ASSERT_EQ(GetNumOfGlyph(img.data(), &n), 0);
    EXPECT_EQ(n, 42u);
    EXPECT_EQ(GetNumOfGlyph(nullptr, &n), ZEF_ERR_REQUEST);
    EXPECT_EQ(GetEncodingID(img.data(), nullptr), ZEF_ERR_REQUEST);
    EXPECT_EQ(GetNumOfGlyphSized(img.data(), 0xFF, &n), ZEF_ERR_REQUEST);  // shorter than a header
}

TEST(FontInfo, SinesAndCosines)
{
    // Columns are degrees, sine and cosine, the last two in thousandths. Results are rounded: the
    // cosine of 359 degrees is 0.99985 and gives 1000, not 999. Angles below 0 or beyond 360 wrap,
    // so 450 equals 90.
    const int cases[][3] = {{0, 0, 1000},     {30, 500, 866},   {90, 1000, 0},    {135, 707, -707},
                            {180, 0, -1000},  {210, -500, -866}, {300, -866, 500}, {-90, -1000, 0},
                            {450, 1000, 0},   {359, -17, 1000}};
    for (const auto& c : cases) {
        EXPECT_EQ(ZEFSin(c[0]), c[1]) << c[0];
        EXPECT_EQ(ZEFCos(c[0]), c[2]) << c[0];
    }
}
