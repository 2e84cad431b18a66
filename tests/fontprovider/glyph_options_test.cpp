// The options of GetGlyph beyond the font module's request: grey levels,
// mono modes and 1-bit output, rotation, slant, halo, strikes, percentage
// mode, curve contours and the line drawers, shape paths.
#include "glyph_request.h"
#include "raster_rig.h"
#include "rich_font.h"

#include <gtest/gtest.h>

#include <algorithm>

using fonttest::cornersOf;
using fonttest::fontOf;
using fonttest::GlyphRun;
using fonttest::outlineGlyph;
using fonttest::squareFont;
using fonttest::stem;
using Rows = std::vector<std::vector<int>>;

namespace {

struct Bounds {
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
    bool operator==(const Bounds& o) const { return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1; }
};

Bounds inked(const GlyphRun& run, int columns, int rows)
{
    Bounds b;
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x) {
            if (run.at(x, y) != 0) {
                b.x0 = std::min(b.x0, x);
                b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x);
                b.y1 = std::max(b.y1, y);
            }
        }
    }
    return b;
}

}  // namespace

// Factor 2: the box lands on subsamples 8..24, so its last column and row
// get 2 of 4 subsamples (170) and their corner 1 (85).
TEST(GlyphOptions, FourLevelsGiveStepsOf85)
{
    GlyphRun run(squareFont());
    run.req.greyLevels = 4;
    ASSERT_EQ(run.run('A'), 0);
    EXPECT_EQ(run.rows(11, 12, 3, 13), (Rows{{0, 255, 255, 255, 255, 255, 255, 255, 255, 170, 0},
                                             {0, 170, 170, 170, 170, 170, 170, 170, 170, 85, 0}}));
    for (uint8_t v : run.bitmap) {
        EXPECT_TRUE(v == 0xEE || v % 85 == 0);
    }
}

// Direct mono: the box's pixels 4..12 (both edges included) as one block,
// in 8-bit and in 1-bit rows. Supersampled modes place points at the last
// subsample of their pixel: at four times the box covers subsamples 19..51,
// one subsample of column and row 4, not past the threshold; at two times
// 9..25, two subsamples of column and row 4 (passing), one of their corner.
TEST(GlyphOptions, MonoModes)
{
    struct Case {
        int mode;
        int bits;
        int x0, x1;  // the block's columns and rows
        bool openCorner;  // its top-left pixel stays clear
    };
    const Case cases[] = {{0, 8, 4, 12, false}, {0, 1, 4, 12, false}, {2, 8, 5, 12, false},
                          {2, 1, 5, 12, false}, {1, 8, 4, 12, true},  {1, 1, 4, 12, true}};
    for (const Case& c : cases) {
        GlyphRun run(squareFont());
        run.req.greyLevels = 2;
        run.req.monoMode = static_cast<uint16_t>(c.mode);
        run.req.bitsPerPixel = static_cast<int16_t>(c.bits);
        run.req.fullValue = c.bits == 8 ? 1 : 0;
        run.req.pitch = c.bits == 8 ? 16 : 2;
        ASSERT_EQ(run.run('A'), 0) << "mode " << c.mode << " bits " << c.bits;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                const bool in = x >= c.x0 && x <= c.x1 && y >= c.x0 && y <= c.x1 &&
                                !(c.openCorner && x == c.x0 && y == c.x0);
                const int v = c.bits == 8 ? run.at(x, y) : ((run.bitmap[static_cast<size_t>(y * 2 + x / 8)] >> (7 - x % 8)) & 1);
                EXPECT_EQ(v, in ? (c.bits == 8 ? 255 : 1) : 0)
                    << "mode " << c.mode << " bits " << c.bits << " at " << x << "," << y;
            }
        }
    }
}

TEST(GlyphOptions, RotationSizesAndCorners)
{
    GlyphRun run(squareFont());
    run.req.rotation = 30;
    run.req.pitch = 24;
    ASSERT_EQ(run.run('A'), 0);
    EXPECT_EQ(run.req.bitmapHeight, 21);
    EXPECT_EQ(run.req.bitmapWidth, 20);
    EXPECT_EQ(cornersOf(run.req), (std::vector<std::pair<int, int>>{{7, 0}, {19, 7}, {12, 20}, {0, 12}}));
    const Bounds b = inked(run, 24, 21);
    EXPECT_GE(b.x0, 0);
    EXPECT_LE(b.x1, 19);
    EXPECT_LE(b.y1, 20);

    GlyphRun tall(squareFont());
    tall.req.cellHeight = 24;
    tall.req.rotation = 90;
    tall.req.pitch = 24;
    ASSERT_EQ(tall.run('A'), 0);
    EXPECT_EQ(tall.req.bitmapHeight, 16);
    EXPECT_EQ(tall.req.bitmapWidth, 24);

    // A quarter turn of the square is the square again, moved by the
    // box's translation.
    GlyphRun quarter(squareFont());
    quarter.req.rotation = 90;
    ASSERT_EQ(quarter.run('A'), 0);
    EXPECT_EQ(cornersOf(quarter.req), (std::vector<std::pair<int, int>>{{15, 0}, {15, 15}, {0, 15}, {0, 0}}));
    EXPECT_EQ(inked(quarter, 16, 16), (Bounds{3, 4, 11, 12}));
}

TEST(GlyphOptions, SlantWidensTheBitmap)
{
    GlyphRun run(squareFont());
    run.req.slant = 4;
    run.req.pitch = 20;
    ASSERT_EQ(run.run('A'), 0);
    EXPECT_EQ(run.req.bitmapWidth, 20);
    EXPECT_EQ(cornersOf(run.req), (std::vector<std::pair<int, int>>{{4, 0}, {19, 0}, {15, 15}, {0, 15}}));
    const Bounds b = inked(run, 20, 16);
    EXPECT_GT(b.x1, 12);  // the top of the box leans right
}

// Halo 2 on a 20-pixel cell: everything grows by 4 and the glyph moves 2
// rows down and 2 columns right, ringed by 255.
TEST(GlyphOptions, HaloGrowsTheBitmapOnEverySide)
{
    GlyphRun run(squareFont(), 20);
    run.req.fullValue = 0;
    run.req.flags = ZEF_FLAG_HALO;
    run.req.haloWidth = 2;
    run.req.pitch = 24;
    ASSERT_EQ(run.run('A'), 0);
    EXPECT_EQ(run.req.glyphWidth, 24);
    EXPECT_EQ(run.req.glyphHeight, 24);
    EXPECT_EQ(run.req.bitmapWidth, 24);
    EXPECT_EQ(run.req.bitmapHeight, 24);
    EXPECT_EQ(cornersOf(run.req), (std::vector<std::pair<int, int>>{{0, 0}, {23, 0}, {23, 23}, {0, 23}}));
    // Glyph pixels 5..15 of the cell, now 7..17, of 15 levels; the halo 5..19.
    EXPECT_EQ(run.rows(4, 8, 4, 8), (Rows{{0, 0, 0, 0, 0},
                                          {0, 255, 255, 255, 255},
                                          {0, 255, 255, 255, 255},
                                          {0, 255, 255, 15, 15},
                                          {0, 255, 255, 15, 15}}));
    EXPECT_EQ(run.at(17, 17), 1);
    EXPECT_EQ(run.at(19, 19), 255);
    EXPECT_EQ(run.at(20, 20), 0);
    EXPECT_EQ(run.at(23, 23), 0);
    run.req.haloWidth = 4;
    EXPECT_EQ(run.run('A'), ZEF_ERR_REQUEST);
}

TEST(GlyphOptions, StrikesAtTheirSizeClippedToThePitch)
{
    pacw::Font f = squareFont();
    pacw::Strike s;
    s.rows = 8;
    s.bytesPerRow = 2;
    s.cells = {{12, 8}, {8, 8}};
    pacw::StrikeGlyph zero;
    pacw::StrikeGlyph g;
    g.width = 12;
    g.height = 8;
    for (int y = 0; y < 8; ++y) {
        g.bits.push_back(y % 2 ? 0xAA : 0xFF);
        g.bits.push_back(0xF0);
    }
    s.ranges.push_back(pacw::StrikeRange{0, {zero, g}});
    f.strikes.push_back(s);

    GlyphRun run(f, 8);
    run.req.flags = ZEF_FLAG_STRIKES;
    ASSERT_EQ(run.run('A'), 0);
    EXPECT_EQ(run.req.glyphWidth, 12);
    EXPECT_EQ(run.req.glyphHeight, 8);
    EXPECT_EQ(run.req.bitmapWidth, 8);
    EXPECT_EQ(cornersOf(run.req), (std::vector<std::pair<int, int>>{{0, 0}, {11, 0}, {11, 7}, {0, 7}}));
    EXPECT_EQ(run.rows(0, 1, 0, 7), (Rows{{255, 255, 255, 255, 255, 255, 255, 255}, {255, 0, 255, 0, 255, 0, 255, 0}}));
    EXPECT_EQ(run.at(0, 8), 0xEE);  // nothing past the 8 rows of 8 bytes

    GlyphRun levels(f, 8);
    levels.req.flags = ZEF_FLAG_STRIKES;
    levels.req.fullValue = 0;
    levels.req.bitsPerPixel = 1;
    levels.req.greyLevels = 2;
    levels.req.pitch = 1;
    ASSERT_EQ(levels.run('A'), 0);
    EXPECT_EQ(levels.bitmap[0], 0xFF);
    EXPECT_EQ(levels.bitmap[1], 0xAA);
    EXPECT_EQ(levels.bitmap[8], 0xEE);

    // Another size, or a rotation, takes the outline.
    GlyphRun other(f, 9);
    other.req.flags = ZEF_FLAG_STRIKES;
    ASSERT_EQ(other.run('A'), 0);
    EXPECT_EQ(other.req.glyphWidth, 9);
    GlyphRun turned(f, 8);
    turned.req.flags = ZEF_FLAG_STRIKES;
    turned.req.rotation = 90;
    ASSERT_EQ(turned.run('A'), 0);
    EXPECT_EQ(turned.req.glyphWidth, 8);
    // Glyph 0 of a strike is the empty cell.
    GlyphRun empty(f, 8);
    empty.req.flags = ZEF_FLAG_STRIKES;
    empty.req.encodingSelector = 0;
    empty.req.glyphWidth = 77;
    ASSERT_EQ(empty.run(0), 0);
    EXPECT_EQ(empty.req.glyphWidth, 77);
    EXPECT_EQ(empty.at(0, 0), 0);
}

// Percentage mode (flag 0x1000) places a stem at 70 % of its offsets, in
// whole pixels of 4 subsamples: -16 units gives 0, +16 gives 3 subsamples;
// weight mode gives -2 and +2 (two columns of 136 and 204).
TEST(GlyphOptions, PercentageModeAgainstWeightMode)
{
    GlyphRun weight(fontOf({outlineGlyph(0)}, {stem(16)}));
    ASSERT_EQ(weight.run('A'), 0);
    EXPECT_EQ(weight.rows(8, 8, 6, 9), (Rows{{0, 136, 204, 0}}));

    GlyphRun percent(fontOf({outlineGlyph(0)}, {stem(16)}));
    percent.req.flags = ZEF_FLAG_PERCENTAGE;
    ASSERT_EQ(percent.run('A'), 0);
    EXPECT_EQ(percent.rows(8, 8, 6, 9), (Rows{{0, 0, 255, 0}}));
    EXPECT_EQ(percent.rows(14, 14, 6, 9), (Rows{{0, 0, 68, 0}}));
    percent.req.weight = 9;
    ASSERT_EQ(percent.run('A'), 0);
    EXPECT_EQ(percent.rows(8, 8, 6, 10), (Rows{{0, 255, 255, 255, 0}}));

    // 22 units at 70 % is 15, 240/256 of a pixel: a stroke adjustment d of
    // 25 (one nibble) tips the right edge into the next pixel.
    pacw::Glyph plain = outlineGlyph(0);
    pacw::Glyph widened = outlineGlyph(0);
    widened.stroke = std::array<uint8_t, 4>{0, 0, 0, 1};
    GlyphRun adjusted(fontOf({plain, widened}, {stem(22)}));
    adjusted.req.flags = ZEF_FLAG_PERCENTAGE;
    ASSERT_EQ(adjusted.run('A'), 0);
    EXPECT_EQ(adjusted.rows(8, 8, 7, 9), (Rows{{0, 255, 0}}));
    ASSERT_EQ(adjusted.run('B'), 0);
    EXPECT_EQ(adjusted.rows(8, 8, 7, 9), (Rows{{0, 255, 255}}));
}

// The flattener splits (0,0)-(4,0)-(4,4) (pixels) into the lines through
// (1,0), (3,1) and (3,2); the same outline drawn from those points as
// on-curve points gives the same pixels.
TEST(GlyphOptions, CurveContourMatchesItsFlattenedPolygon)
{
    pacw::Outline curve;
    curve.curves = {{{0, 0, true}, {64, 0, false}, {64, 64, true}}};
    pacw::Outline polygon;
    polygon.curves = {{{0, 0, true}, {16, 0, true}, {48, 16, true}, {48, 32, true}, {64, 64, true}}};
    GlyphRun run(fontOf({outlineGlyph(0), outlineGlyph(1)}, {curve, polygon}));
    run.req.flags = ZEF_FLAG_FIXED_WEIGHT;
    ASSERT_EQ(run.run('A'), 0);
    const Rows a = run.rows(0, 6, 0, 6);
    ASSERT_EQ(run.run('B'), 0);
    EXPECT_EQ(run.rows(0, 6, 0, 6), a);
    EXPECT_EQ(a[0][0], 255);
    EXPECT_EQ(a[4][4], 255);
    EXPECT_EQ(a[6][6], 0);
}

TEST(GlyphOptions, FixedWeightDrawsOnlyTheCurveContours)
{
    pacw::Outline both = fonttest::boxOutline(32, 32, 224, 224);
    both.curves = {{{64, 64, true}, {192, 64, true}, {192, 192, true}, {64, 192, true}}};
    GlyphRun run(fontOf({outlineGlyph(0)}, {both}));
    ASSERT_EQ(run.run('A'), 0);
    EXPECT_EQ(run.at(8, 8), 255);  // the filled main contour
    run.req.flags = ZEF_FLAG_FIXED_WEIGHT;
    ASSERT_EQ(run.run('A'), 0);
    EXPECT_EQ(run.at(4, 8), 255);  // the square's left side, as a line
    EXPECT_EQ(run.at(8, 8), 0);
    EXPECT_EQ(run.at(2, 8), 0);
}

TEST(LineDrawers, AntiAliasedEdges)
{
    fonttest::RasterRig rig(4, 8, 8);
    zef::aaEdge(rig.r, 1, 1, 4, 4);
    EXPECT_EQ(rig.rows_(0, 5, 0, 5), (Rows{{0, 0, 0, 0, 0, 0},
                                          {0, 255, 85, 0, 0, 0},
                                          {0, 85, 255, 85, 0, 0},
                                          {0, 0, 85, 255, 85, 0},
                                          {0, 0, 0, 85, 255, 0},
                                          {0, 0, 0, 0, 0, 0}}));
    for (auto ends : {std::make_pair(2, 6), std::make_pair(6, 2)}) {
        fonttest::RasterRig h(2, 8, 2, 64, false);
        zef::aaEdge(h.r, ends.first, 1, ends.second, 1);
        EXPECT_EQ(h.row(1), (std::vector<int>{0, 0, 3, 3, 3, 3, 3, 0}));
    }
}

TEST(LineDrawers, MonoLines)
{
    struct Case {
        int x0, y0, x1, y1;
        std::vector<std::pair<int, int>> pixels;
    };
    const Case cases[] = {
        {1, 1, 1, 1, {}},
        {5, 2, 1, 2, {{1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}}},
        {2, 3, 2, 1, {{2, 1}, {2, 2}, {2, 3}}},
        {0, 0, 2, 2, {{0, 0}, {1, 1}, {2, 2}}},
        {0, 0, 4, 1, {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}}},
        {0, 1, 4, 0, {{0, 1}, {1, 1}, {2, 0}, {3, 0}, {4, 0}}},
    };
    for (const Case& c : cases) {
        fonttest::RasterRig rig(1, 6, 4, 64, true);
        zef::monoLine(rig.r, c.x0, c.y0, c.x1, c.y1);
        std::vector<std::pair<int, int>> pixels;
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 6; ++x) {
                if (rig.bitmap[static_cast<size_t>(y * 6 + x)] != 0) {
                    pixels.emplace_back(x, y);
                }
            }
        }
        std::sort(pixels.begin(), pixels.end(), [](auto a, auto b) { return a.second != b.second ? a.second < b.second : a.first < b.first; });
        auto want = c.pixels;
        std::sort(want.begin(), want.end(), [](auto a, auto b) { return a.second != b.second ? a.second < b.second : a.first < b.first; });
        EXPECT_EQ(pixels, want) << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1;
    }
}

// A 10 x 4 ellipse at (2, 3) of a 20-pixel cell: a quarter turn moves its
// box to (13, 2), 4 x 10; other angles go through the polygon path.
TEST(GlyphOptions, ShapePaths)
{
    pacw::Glyph ellipse;
    pacw::Shape s;
    s.kind = 0;
    s.x = 32;
    s.y = 40;
    s.params = {128, 51};
    ellipse.shapes.push_back(s);
    pacw::Glyph unknown;
    pacw::Shape odd = s;
    odd.kind = 2;
    unknown.shapes.push_back(odd);
    pacw::Glyph even;
    pacw::Shape e = s;
    e.x = 16;
    e.params = {100, 100};
    e.evenVariant = true;
    even.shapes.push_back(e);
    pacw::Glyph plain;
    pacw::Shape p = e;
    p.evenVariant = false;
    plain.shapes.push_back(p);
    pacw::Glyph ring;
    pacw::Shape rs = s;
    rs.kind = 1;
    rs.params = {128, 128, 16};
    ring.shapes.push_back(rs);

    GlyphRun run(fontOf({ellipse, unknown, even, plain, ring}, {}), 20);
    run.req.pitch = 24;
    ASSERT_EQ(run.run('A'), 0);
    EXPECT_EQ(inked(run, 24, 20), (Bounds{2, 3, 11, 6}));
    run.req.rotation = 90;
    ASSERT_EQ(run.run('A'), 0);
    EXPECT_EQ(inked(run, 24, 20), (Bounds{13, 2, 16, 11}));
    run.req.rotation = 45;
    ASSERT_EQ(run.run('A'), 0);
    const Bounds turned = inked(run, 24, 24);
    EXPECT_GT(turned.x1 - turned.x0, 3);
    EXPECT_GT(turned.y1 - turned.y0, 3);
    run.req.rotation = 0;

    ASSERT_EQ(run.run('B'), 0);
    EXPECT_EQ(inked(run, 24, 20).x1, -1);
    // Width 100 at 20 pixels: 8 (the plain rule rounds to 8, the even
    // variant halves 50 x 20 / 256 to 4 and doubles it).
    GlyphRun wide(fontOf({ellipse, unknown, even, plain, ring}, {}), 24);
    ASSERT_EQ(wide.run('C'), 0);
    const Bounds b = inked(wide, 24, 24);
    EXPECT_EQ((b.x1 - b.x0 + 1) % 2, 0);
    ASSERT_EQ(wide.run('D'), 0);
    const Bounds c = inked(wide, 24, 24);
    EXPECT_EQ(c.x1 - c.x0 + 1, 9);

    // The ring at weight 100 %: its outer ellipse as a one-pixel outline.
    ASSERT_EQ(run.run('E'), 0);
    const int ringCentre = run.at(7, 7);
    run.req.flags = ZEF_FLAG_FIXED_WEIGHT;
    ASSERT_EQ(run.run('E'), 0);
    EXPECT_EQ(run.at(7, 7), 0);
    EXPECT_EQ(ringCentre, 0);  // the ring's own hole
    EXPECT_GT(inked(run, 24, 20).x1, 0);
}

TEST(GlyphOptions, RichFontUnderEveryOption)
{
    const uint16_t flagSets[] = {0, ZEF_FLAG_FIXED_WEIGHT, ZEF_FLAG_PERCENTAGE, ZEF_FLAG_STRIKES};
    for (uint32_t format : {0u, 1u, 2u}) {
        for (uint16_t flags : flagSets) {
            for (int rotation : {0, 90, 135, 270}) {
                GlyphRun run(fonttest::richFont(format), 24);
                run.req.flags = flags;
                run.req.rotation = static_cast<int16_t>(rotation);
                run.req.slant = rotation == 135 ? 3 : 0;
                run.req.pitch = 48;
                for (uint32_t code : {uint32_t{'A'}, uint32_t{'B'}, uint32_t{'C'}, uint32_t{'D'}}) {
                    EXPECT_EQ(run.run(code), 0) << format << " " << flags << " " << rotation << " " << code;
                }
            }
        }
    }
}
