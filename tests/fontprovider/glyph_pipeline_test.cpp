// GetGlyph on the font module's request: coverage of writer-made glyphs
// worked out from the placement and fill rules, the request checks, the
// fallback and measuring without a bitmap.
#include "glyph_request.h"
#include "rich_font.h"

#include <gtest/gtest.h>

using fonttest::fontOf;
using fonttest::GlyphRun;
using fonttest::outlineGlyph;
using fonttest::shapeGlyph;
using fonttest::stem;
using Rows = std::vector<std::vector<int>>;

namespace {

// Non-zero pixels outside the rectangle [x0,x1] x [y0,y1] of a cell.
int strayPixels(const GlyphRun& run, int cell, int x0, int y0, int x1, int y1)
{
    // An inverted rectangle such as 0, 0, -1, -1 excludes nothing, so the count then covers the
    // whole cell and 0 means a blank glyph. A pixel the renderer never wrote counts too, since its
    // 0xEE filler is not zero.
    int n = 0;
    for (int y = 0; y < cell; ++y) {
        for (int x = 0; x < cell; ++x) {
            if ((x < x0 || x > x1 || y < y0 || y > y1) && run.at(x, y) != 0) {
                ++n;
            }
        }
    }
    return n;
}

}  // namespace

// A box from 64 to 192 design units lands on subsamples 16..48 of a 16-pixel
// cell; spans include both edges, so column and row 12 get one subsample.
TEST(GetGlyph, SquareAtSixteenLevels)
{
    GlyphRun run(fontOf({outlineGlyph(0)}, {fonttest::boxOutline(64, 64, 192, 192)}));
    ASSERT_EQ(run.run('A'), 0);
    EXPECT_EQ(run.req.glyphWidth, 16);
    EXPECT_EQ(run.req.glyphHeight, 16);
    EXPECT_EQ(run.req.bitmapWidth, 16);
    EXPECT_EQ(run.req.bitmapHeight, 16);
    // 64 units * 16 pixels * 4 subsamples / 256 is 16, the first subsample of pixel 4. Pixel 12
    // holds only subsample 48, so over its 4 rows it has 4 of 16 samples: 4 * 17 = 68.
    for (int y = 4; y <= 11; ++y) {
        EXPECT_EQ(run.rows(y, y, 3, 13), (Rows{{0, 255, 255, 255, 255, 255, 255, 255, 255, 68, 0}})) << y;
    }
    // The last row has one subsample row: 4 samples (68) in each full column, and a single sample
    // (17) where it meets column 12.
    EXPECT_EQ(run.rows(12, 12, 3, 13), (Rows{{0, 68, 68, 68, 68, 68, 68, 68, 68, 17, 0}}));
    EXPECT_EQ(strayPixels(run, 16, 4, 4, 12, 12), 0);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Sixteen levels spread over 0..255 in steps of 17. The 0xEE filler is 14 * 17 and
            // would pass here, so the exact rows and the stray count are what show that pixels
            // were written.
            EXPECT_EQ(run.at(x, y) % 17, 0);
        }
    }
}

// Stem points 16 units either side of their skeleton: weight 2 (factor 74)
// gives -2 and +2 subsamples, weight 5 (factor 128) -4 and +3.
TEST(GetGlyph, StrokedStemFollowsTheWeight)
{
    GlyphRun run(fontOf({outlineGlyph(0)}, {stem()}));
    ASSERT_EQ(run.run('A'), 0);
    // The skeleton is at subsample 32, so the stem fills 30..34: two columns in pixel 7 (8
    // samples, 136) and three in pixel 8 (12 samples, 204).
    for (int y = 2; y <= 13; ++y) {
        EXPECT_EQ(run.rows(y, y, 6, 9), (Rows{{0, 136, 204, 0}})) << y;
    }
    // The stem's end is inclusive as well, so row 14 gets one subsample row of 2 and 3 samples.
    EXPECT_EQ(run.rows(14, 14, 6, 9), (Rows{{0, 34, 51, 0}}));
    EXPECT_EQ(strayPixels(run, 16, 7, 2, 8, 14), 0);

    // Only the weight changes; the other request fields carry over to the next run. The stem now
    // fills 28..35, all of pixels 7 and 8, and its last row has 4 samples in each.
    run.req.weight = 5;
    ASSERT_EQ(run.run('A'), 0);
    EXPECT_EQ(run.rows(5, 5, 6, 9), (Rows{{0, 255, 255, 0}}));
    EXPECT_EQ(run.rows(14, 14, 6, 9), (Rows{{0, 68, 68, 0}}));
}

// Box (1, 1, 2, 2) pixels: the 8 x 8 subsample ellipse rows are 2..5, 1..6,
// then 0..7 four times, 1..6, 2..5; each pixel gets 13 of 16.
TEST(GetGlyph, FilledEllipseAndRing)
{
    GlyphRun run(fontOf({shapeGlyph(0, 16, 16, 32, 32), shapeGlyph(0, 16, 16, 64, 64),
                         shapeGlyph(1, 16, 16, 64, 64, 32)},
                        {}));
    ASSERT_EQ(run.run('A'), 0);
    // By symmetry each pixel is one quadrant: rows of 2, 3, 4 and 4 samples make 13, and 13 * 17 =
    // 221.
    EXPECT_EQ(run.rows(0, 3, 0, 3), (Rows{{0, 0, 0, 0}, {0, 221, 221, 0}, {0, 221, 221, 0}, {0, 0, 0, 0}}));
    EXPECT_EQ(strayPixels(run, 16, 1, 1, 2, 2), 0);

    // A ring of the same outer box as a filled ellipse: its hole is the
    // small ellipse above one subsample smaller on each side.
    ASSERT_EQ(run.run('B'), 0);
    // Kept as a copy because the next run draws into the same bitmap. The window runs past the box
    // at pixels 1..4, so ink outside the ring would show as a difference too.
    const Rows filled = run.rows(0, 6, 0, 6);
    ASSERT_EQ(run.run('C'), 0);
    const Rows ring = run.rows(0, 6, 0, 6);
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 7; ++x) {
            // The hole takes 1 + 2 + 3 + 3 = 9 samples from each of the four centre pixels,
            // leaving 7 of 16, or 119.
            const bool centre = (x == 2 || x == 3) && (y == 2 || y == 3);
            EXPECT_EQ(ring[y][x], centre ? 119 : filled[y][x]) << x << "," << y;
        }
    }
    EXPECT_EQ(filled[2][2], 255);
}

// Both components draw the same outline at half size (8192), the second 128 units to the right.
// The box 64..192 shrinks to 32..96, subsamples 8..24, hence pixels 2..6 and, 8 pixels on, 10..14.
TEST(GetGlyph, CompositePlacesEachComponent)
{
    pacw::Composite c;
    c.components = {{0, {0, 0, 8192, 8192, false}}, {0, {128, 0, 8192, 8192, false}}};
    pacw::Glyph g;
    pacw::Element e;
    e.composite = true;
    g.elements.push_back(e);
    GlyphRun run(fontOf({g}, {fonttest::boxOutline(64, 64, 192, 192)}, {c}));
    ASSERT_EQ(run.run('A'), 0);
    const std::vector<int> full = {0, 255, 255, 255, 255, 68, 0, 0, 0, 255, 255, 255, 255, 68, 0};
    const std::vector<int> edge = {0, 68, 68, 68, 68, 17, 0, 0, 0, 68, 68, 68, 68, 17, 0};
    EXPECT_EQ(run.rows(2, 5, 1, 15), (Rows{full, full, full, full}));
    EXPECT_EQ(run.rows(6, 6, 1, 15), (Rows{edge}));
    EXPECT_EQ(strayPixels(run, 16, 2, 2, 14, 6), 0);
}

TEST(GetGlyph, SizeConditionsAdmitElements)
{
    pacw::Glyph g = outlineGlyph(0);
    // The condition holds the lower bound in its high byte and the upper bound in its low byte. An
    // element outside the range is skipped without an error, so at 16 pixels the call succeeds and
    // leaves a blank cell.
    g.elements[0].conditionKind = 2;
    g.elements[0].condition = (20 << 8) | 30;  // 20..30 pixels
    GlyphRun small(fontOf({g}, {fonttest::boxOutline(64, 64, 192, 192)}), 16);
    ASSERT_EQ(small.run('A'), 0);
    EXPECT_EQ(strayPixels(small, 16, 0, 0, -1, -1), 0);
    GlyphRun fits(fontOf({g}, {fonttest::boxOutline(64, 64, 192, 192)}), 24);
    ASSERT_EQ(fits.run('A'), 0);
    // At 24 pixels the box covers 6..18, so this is its centre.
    EXPECT_EQ(fits.at(12, 12), 255);
}

TEST(GetGlyph, FallbackMeasureOnlyAndAdvance)
{
    pacw::Font f = fontOf({outlineGlyph(0, {}, 128), outlineGlyph(0, {}, 192)}, {fonttest::boxOutline(64, 64, 192, 192)});
    GlyphRun run(f, 24);
    ASSERT_EQ(run.run('Z'), 0);  // '?' is the second glyph
    EXPECT_EQ(run.req.glyphWidth, 24 * 192 / 256);
    // Without a bitmap the call still fills in the sizes and corners. The corners are the last
    // pixels inside the glyph and follow its advance, not the bitmap: 24 * 128 / 256 = 12 gives x
    // 11, while the bitmap stays 24 wide.
    run.req.bitmap = nullptr;
    ASSERT_EQ(run.run('A'), 0);
    EXPECT_EQ(run.req.glyphWidth, 12);
    EXPECT_EQ(run.req.bitmapWidth, 24);
    EXPECT_EQ(run.req.corners[1].x, 11);
    EXPECT_EQ(run.req.corners[2].y, 23);
    // The fallback is tried once; when it has no glyph either, the request fails.
    run.req.fallbackCode = 'Y';
    EXPECT_EQ(run.run('Z'), ZEF_ERR_REQUEST);
}

TEST(GetGlyph, RequestChecks)
{
    const pacw::Font f = fontOf({outlineGlyph(0)}, {fonttest::boxOutline(64, 64, 192, 192)});
    // Each case changes one aspect of a request that otherwise succeeds, so the result can be put
    // down to that change. The lambdas capture nothing, which lets them convert to plain function
    // pointers.
    struct Case {
        const char* what;
        void (*change)(GlyphRequest&);
        int result;
    };
    const Case cases[] = {
        {"cell 3", [](GlyphRequest& q) { q.cellWidth = 3; }, ZEF_ERR_REQUEST},
        {"cell 257", [](GlyphRequest& q) { q.cellHeight = 257; }, ZEF_ERR_REQUEST},
        {"cell 4", [](GlyphRequest& q) { q.cellWidth = q.cellHeight = 4; q.pitch = 4; }, ZEF_OK},
        {"rotation 360", [](GlyphRequest& q) { q.rotation = 360; }, ZEF_ERR_REQUEST},
        {"flag 0x800", [](GlyphRequest& q) { q.flags = 0x800; }, ZEF_ERR_REQUEST},
        {"slant above the cell", [](GlyphRequest& q) { q.slant = 17; }, ZEF_ERR_REQUEST},
        {"3 levels", [](GlyphRequest& q) { q.greyLevels = 3; }, ZEF_ERR_REQUEST},
        {"2 bits", [](GlyphRequest& q) { q.bitsPerPixel = 2; }, ZEF_ERR_REQUEST},
        {"1 bit at 16 levels", [](GlyphRequest& q) { q.bitsPerPixel = 1; }, ZEF_ERR_REQUEST},
        {"halo with full value", [](GlyphRequest& q) { q.flags = ZEF_FLAG_HALO; q.haloWidth = 1; }, ZEF_ERR_REQUEST},
        {"no image", [](GlyphRequest& q) { q.fontImage = nullptr; }, ZEF_ERR_REQUEST},
        {"no work buffer", [](GlyphRequest& q) { q.workBuffer = nullptr; }, ZEF_ERR_REQUEST},
        {"207 bytes of work", [](GlyphRequest& q) { q.workBufferSize = 207; }, ZEF_ERR_WORK},
        {"1000 bytes of work", [](GlyphRequest& q) { q.workBufferSize = 1000; }, ZEF_ERR_WORK},
        {"selector 2", [](GlyphRequest& q) { q.encodingSelector = 2; }, ZEF_ERR_REQUEST},
        {"selector flag", [](GlyphRequest& q) { q.encodingSelector = 0x10000001; }, ZEF_ERR_REQUEST},
        {"weight 0", [](GlyphRequest& q) { q.weight = 0; }, ZEF_ERR_REQUEST},
        {"weight 10", [](GlyphRequest& q) { q.weight = 10; }, ZEF_ERR_REQUEST},
    };
    for (const Case& c : cases) {
        // A new run per case keeps one change from leaking into the next.
        GlyphRun run(f);
        c.change(run.req);
        EXPECT_EQ(run.run('A'), c.result) << c.what;
    }
    GlyphRun big(f, 256);
    // The assignment may move the storage, so the request has to be pointed at the bitmap again.
    big.bitmap.assign(256 * 256, 0);
    big.req.bitmap = big.bitmap.data();
    EXPECT_EQ(big.run('A'), ZEF_OK);
    // At 256 pixels a design unit is one pixel, and this is the middle of the box.
    EXPECT_EQ(big.at(128, 128), 255);
}

// An index that is absent or of an unknown format gives ZEF_ERR_REQUEST. Glyph data that cannot be
// reached, such as outline 5 in a font with one outline or an image short of its last 4 bytes,
// gives ZEF_ERR_WORK, the code also used for a work buffer that is too small.
TEST(GetGlyph, BrokenFontsFailTheGlyph)
{
    pacw::Font f = fontOf({outlineGlyph(0)}, {fonttest::boxOutline(64, 64, 192, 192)});
    {
        pacw::Font noIndex = f;
        noIndex.noGlyphIndex = true;
        EXPECT_EQ(GlyphRun(noIndex).run('A'), ZEF_ERR_REQUEST);
    }
    {
        pacw::Font badFormat = f;
        badFormat.indexFormat = 3;
        EXPECT_EQ(GlyphRun(badFormat).run('A'), ZEF_ERR_REQUEST);
    }
    {
        pacw::Font missingOutline = fontOf({outlineGlyph(5)}, {fonttest::boxOutline(64, 64, 192, 192)});
        EXPECT_EQ(GlyphRun(missingOutline).run('A'), ZEF_ERR_WORK);
    }
    GlyphRun cut(f);
    cut.image.resize(cut.image.size() - 4);
    cut.req.fontImage = cut.image.data();
    EXPECT_EQ(cut.run('A'), ZEF_ERR_WORK);
}

TEST(GetGlyph, EveryGlyphOfARichFontRenders)
{
    for (uint32_t format : {0u, 1u, 2u}) {
        GlyphRun run(fonttest::richFont(format), 24);
        for (uint32_t code : {uint32_t{'A'}, uint32_t{'B'}, uint32_t{'C'}, uint32_t{'D'}}) {
            EXPECT_EQ(run.run(code), 0) << "format " << format << " code " << code;
        }
        // RequestChecks expects this same selector to be refused for a simple font, so its
        // acceptance depends on what the rich font contains. It also takes codes above 0xFFFF.
        run.req.encodingSelector = 0x10000001;
        EXPECT_EQ(run.run(0x10A), 0);
        EXPECT_EQ(run.run(0x1F600), 0);
    }
}

// A font's header and encodings read once render every glyph as reading
// them per glyph does, for whole and cut images alike; the record serves
// only the image it was read from.
TEST(GetGlyph, ParsedFontRendersAsTheSizedEntry)
{
    for (uint32_t format : {0u, 1u, 2u}) {
        const std::vector<uint8_t> full = pacw::writePac(fonttest::richFont(format));
        for (size_t len : {size_t{0}, size_t{0x40}, size_t{0xFF}, size_t{0x100}, full.size() / 2,
                           full.size() - 1, full.size()}) {
            // Both entries read this one buffer, because a parsed record is tied to the address of
            // its image.
            const std::vector<uint8_t> image(full.begin(), full.begin() + static_cast<long>(len));
            ZefParsedFont parsed;
            // The parse result is not checked here: for a cut image the failure has to surface as
            // the same return code from both entries below.
            ZefParseFont(image.data(), static_cast<uint32_t>(len), &parsed);
            for (uint32_t code = 0x20; code < 0x80; ++code) {
                // Separate runs with equal starting bitmaps let the whole buffers be compared,
                // even after a failed call.
                GlyphRun sized(fonttest::richFont(format), 24);
                GlyphRun once(fonttest::richFont(format), 24);
                sized.req.fontImage = image.data();
                once.req.fontImage = image.data();
                sized.req.charCode = code;
                once.req.charCode = code;
                const int rc = GetGlyphSized(&sized.req, static_cast<uint32_t>(len));
                ASSERT_EQ(GetGlyphParsed(&once.req, &parsed), rc) << format << " " << len << " " << code;
                EXPECT_EQ(once.bitmap, sized.bitmap) << format << " " << len << " " << code;
                EXPECT_EQ(once.req.glyphWidth, sized.req.glyphWidth);
                EXPECT_EQ(once.req.glyphHeight, sized.req.glyphHeight);
            }
        }
        ZefParsedFont parsed;
        ZefParseFont(full.data(), static_cast<uint32_t>(full.size()), &parsed);
        // This run holds its own image written from the same font, so matching content is not
        // enough for the record to be accepted.
        GlyphRun other(fonttest::richFont(format), 24);
        other.req.charCode = 'A';
        EXPECT_EQ(GetGlyphParsed(&other.req, &parsed), ZEF_ERR_REQUEST);
        EXPECT_EQ(GetGlyphParsed(&other.req, nullptr), ZEF_ERR_REQUEST);
    }
}
