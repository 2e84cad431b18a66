// Branches of the glyph engine with their pixels worked out by hand:
// levels without full value, placement details, slant, rotation,
// the direct curve path, the thin-ring and zero-thickness shape rules,
// strike levels and the halo's margins.
#include "glyph_request.h"
#include "outline_placement.h"
#include "raster_rig.h"
#include "render_context.h"
#include "rich_font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using fonttest::cornersOf;
using fonttest::fontOf;
using fonttest::GlyphRun;
using fonttest::outlineGlyph;
using fonttest::shapeGlyph;
using fonttest::squareFont;
using fonttest::stem;
using Rows = std::vector<std::vector<int>>;

namespace {

// The pixels of an 8-bit bitmap that are set, row by row, as column lists.
std::vector<std::vector<int>> setColumns(const GlyphRun& run, int columns, int rows)
{
    std::vector<std::vector<int>> out(static_cast<size_t>(rows));
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x) {
            if (run.at(x, y) != 0) {
                out[static_cast<size_t>(y)].push_back(x);
            }
        }
    }
    return out;
}

std::vector<int> span(int a, int b)
{
    std::vector<int> v;
    for (int x = a; x <= b; ++x) {
        v.push_back(x);
    }
    return v;
}

}  // namespace

// Levels 0..3 at 4 levels without the full-value flag: the square's last
// column and row hold 2 of 4 subsamples, their corner 1.
TEST(GlyphBranches, FourLevelsWithoutFullValue)
{
    GlyphRun run(squareFont());
    run.req.greyLevels = 4;
    run.req.fullValue = 0;
    ASSERT_EQ(run.run('A'), 0);
    EXPECT_EQ(run.rows(11, 12, 3, 13),
              (Rows{{0, 3, 3, 3, 3, 3, 3, 3, 3, 2, 0}, {0, 2, 2, 2, 2, 2, 2, 2, 2, 1, 0}}));
    for (uint8_t v : run.bitmap) {
        EXPECT_TRUE(v == 0xEE || v <= 3);
    }
}

// The threshold sets 1 where the full-value flag is not 1 (two-times mode:
// the block 4..12 without its top-left corner, as in the 255 case).
TEST(GlyphBranches, ThresholdWithoutFullValueSetsOne)
{
    GlyphRun run(squareFont());
    run.req.greyLevels = 2;
    run.req.monoMode = 1;
    run.req.fullValue = 0;
    ASSERT_EQ(run.run('A'), 0);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const bool in = x >= 4 && x <= 12 && y >= 4 && y <= 12 && !(x == 4 && y == 4);
            EXPECT_EQ(run.at(x, y), in ? 1 : 0) << x << "," << y;
        }
    }
}

// A coordinate format of 1 sends supersampled mono requests to the direct
// rendering.
TEST(GlyphBranches, OneByteFontsRenderMonoDirectly)
{
    GlyphRun direct(squareFont(1));
    direct.req.greyLevels = 2;
    direct.req.monoMode = 0;
    ASSERT_EQ(direct.run('A'), 0);
    for (uint16_t mode : {1, 2}) {
        GlyphRun run(squareFont(1));
        run.req.greyLevels = 2;
        run.req.monoMode = mode;
        ASSERT_EQ(run.run('A'), 0);
        EXPECT_EQ(run.bitmap, direct.bitmap) << "mode " << mode;
    }
}

// Flag 0x100 gives the weight factor 128 whatever the weight: the stem of
// weight 2 is drawn as at weight 5 (-4 and +3 subsamples).
TEST(GlyphBranches, FixedWeightUsesFactor128)
{
    GlyphRun run(fontOf({outlineGlyph(0)}, {stem()}));
    run.req.flags = ZEF_FLAG_FIXED_WEIGHT;
    ASSERT_EQ(run.run('A'), 0);
    EXPECT_EQ(run.rows(5, 5, 6, 9), (Rows{{0, 255, 255, 0}}));
    EXPECT_EQ(run.rows(14, 14, 6, 9), (Rows{{0, 68, 68, 0}}));
}

// Element sizes scale about the design-space origin: the unit leaves a
// value, half the unit halves it, twice the unit doubles it.
TEST(GlyphBranches, ElementSizesScaleAboutTheOrigin)
{
    auto place = [](int64_t v, uint32_t unit, uint32_t size) {
        return zef::placeDesign(v, unit, 0, zef::Placement{0, 0, size, size}, nullptr, true, true);
    };
    EXPECT_EQ(place(100, 16384, 16384), 100);
    EXPECT_EQ(place(100, 16384, 0), 100);
    EXPECT_EQ(place(100, 16384, 8192), 50);
    EXPECT_EQ(place(100, 16384, 32768), 200);
    EXPECT_EQ(place(100, 128, 64), 50);
    EXPECT_EQ(place(100, 128, 128), 100);
    // A component scales first, then the element; offsets follow each.
    const zef::Placement element{10, 0, 32768, 0};
    const zef::Placement component{-4, 0, 8192, 0};
    EXPECT_EQ(zef::placeDesign(100, 16384, 0, element, &component, true, true), 2 * (50 - 4) + 10);
    EXPECT_EQ(zef::placeDesign(100, 16384, 0, element, &component, true, false), 100);
}

// The stem at half size: its skeleton moves to x = 64 (subsample 16) and
// rows 4..28, its stroke offsets stay -2 and +2 subsamples.
TEST(GlyphBranches, HalfSizeElementKeepsItsStrokeOffsets)
{
    GlyphRun run(fontOf({outlineGlyph(0, {0, 0, 8192, 8192, false})}, {stem()}));
    ASSERT_EQ(run.run('A'), 0);
    EXPECT_EQ(run.rows(0, 0, 2, 5), (Rows{{0, 0, 0, 0}}));
    for (int y = 1; y <= 6; ++y) {
        EXPECT_EQ(run.rows(y, y, 2, 5), (Rows{{0, 136, 204, 0}})) << y;
    }
    EXPECT_EQ(run.rows(7, 7, 2, 5), (Rows{{0, 34, 51, 0}}));
    EXPECT_EQ(run.rows(8, 8, 2, 5), (Rows{{0, 0, 0, 0}}));
}

// Percentage mode, Px = 0, Wc = 24: the skeleton point at x = 128 lands on
// pixel 12 (subsample 48). Zero offsets stay 0, except where the point's
// type bit 1 widens them by f - 1: the stroke is subsamples 48..51.
TEST(GlyphBranches, PercentageSkeletonAndWidenedZeroOffsets)
{
    pacw::Outline o;
    o.skeleton = {{128, 32}, {128, 224}};
    o.contours = {{{128, 32, 1, 1}, {128, 32, 3, 1}, {128, 224, 3, 2}, {128, 224, 1, 2}}};
    GlyphRun run(fontOf({outlineGlyph(0)}, {o}), 24);
    run.req.flags = ZEF_FLAG_PERCENTAGE;
    ASSERT_EQ(run.run('A'), 0);
    EXPECT_EQ(run.rows(2, 2, 11, 13), (Rows{{0, 0, 0}}));
    for (int y = 3; y <= 20; ++y) {
        EXPECT_EQ(run.rows(y, y, 11, 13), (Rows{{0, 255, 0}})) << y;
    }
    EXPECT_EQ(run.rows(21, 21, 11, 13), (Rows{{0, 68, 0}}));
    EXPECT_EQ(run.rows(22, 22, 11, 13), (Rows{{0, 0, 0}}));
}

// Outline flag 8: points at equal design distances from the first point
// stay at equal pixel distances (129 +- 2 at 16 pixels, factor 4: 32 - 1
// and 32 + 1), where placing each point by itself rounds them apart
// (32 + 0 and 32 + 1).
TEST(GlyphBranches, SkeletonFlagKeepsEqualDistancesEqual)
{
    for (bool flag8 : {true, false}) {
        GlyphRequest req{};
        zef::GlyphRenderContext ctx;
        ctx.req = &req;
        ctx.cellWidth = ctx.cellHeight = 16;
        ctx.weightMode = true;
        ctx.weight = 2;
        ctx.raster.factor = 4;
        std::vector<uint8_t> work(4096);
        ctx.work = zef::WorkSpace{work.data(), static_cast<uint32_t>(work.size()), 0};
        zef::SkeletonPoint skeleton[3] = {{129, 0}, {127, 0}, {131, 0}};
        zef::OutlinePoint points[3] = {{129, 0, 1, 1}, {127, 0, 1, 2}, {131, 0, 1, 3}};
        zef::DecodedOutline o{};
        o.flags = flag8 ? zef::kOutlineSkeletonFlag : 0;
        o.skeletonCount = 3;
        o.skeleton = skeleton;
        o.pointCount = 3;
        o.points = points;
        ASSERT_EQ(zef::placeOutline(ctx, o, zef::Placement{0, 0, 0, 0}, nullptr), 0);
        const std::vector<int> xs = {points[0].x, points[1].x, points[2].x};
        EXPECT_EQ(xs, flag8 ? (std::vector<int>{32, 31, 33}) : (std::vector<int>{32, 32, 33})) << flag8;
        EXPECT_EQ(points[1].y, 0);
    }
}

// A contour whose first point is off-curve starts at the midpoint of its
// first two points: its first edge, (4,2) to (6,2), is the row's first pair.
TEST(GlyphBranches, ContourStartingOffCurveStartsAtTheMidpoint)
{
    fonttest::RasterRig rig(2, 8, 4);
    std::vector<zef::OutlinePoint> pts = {{2, 2, 0, 0}, {6, 2, 1, 0}, {6, 6, 1, 0}, {2, 6, 1, 0}, {2, 2, 0, 0}};
    const zef::Contour c{0, static_cast<uint32_t>(pts.size())};
    ASSERT_EQ(zef::walkMainContours(rig.r, pts.data(), &c, 1, rig.stack.data()), 0);
    const auto row = rig.crossings(2);
    ASSERT_GE(row.size(), 2u);
    EXPECT_EQ(row[0], (std::pair<int, char>{4, 'u'}));
    EXPECT_EQ(row[1], (std::pair<int, char>{6, 'd'}));
}

// Direct mono with slant 4: the square's corners (4,4)-(12,12) move right
// by 4 x (15 - y) / 15, so the top edge runs 6..14 and the bottom 4..12,
// and the mono edge walker steps the sides between them.
TEST(GlyphBranches, SlantShearsTheDirectRendering)
{
    GlyphRun run(squareFont());
    run.req.greyLevels = 2;
    run.req.monoMode = 0;
    run.req.slant = 4;
    run.req.pitch = 20;
    ASSERT_EQ(run.run('A'), 0);
    EXPECT_EQ(run.req.bitmapWidth, 20);
    EXPECT_EQ(cornersOf(run.req), (std::vector<std::pair<int, int>>{{4, 0}, {19, 0}, {15, 15}, {0, 15}}));
    const std::vector<std::vector<int>> want = {{},          {},          {},          {},          span(6, 14),
                                                span(6, 14), span(5, 14), span(5, 13), span(5, 13), span(5, 13),
                                                span(4, 13), span(4, 12), span(4, 12), {},          {},
                                                {}};
    EXPECT_EQ(setColumns(run, 20, 16), want);
}

// Rotations of 180 and 270 degrees of a 16 x 24 cell: the bitmap's sides,
// the box corners, and the square's coverage turned with them.
TEST(GlyphBranches, HalfAndThreeQuarterTurns)
{
    GlyphRun half(squareFont());
    half.req.cellHeight = 24;
    half.req.rotation = 180;
    ASSERT_EQ(half.run('A'), 0);
    EXPECT_EQ(half.req.bitmapWidth, 16);
    EXPECT_EQ(half.req.bitmapHeight, 24);
    EXPECT_EQ(cornersOf(half.req), (std::vector<std::pair<int, int>>{{15, 23}, {0, 23}, {0, 0}, {15, 0}}));

    GlyphRun turned(squareFont());
    turned.req.cellHeight = 24;
    turned.req.rotation = 270;
    turned.req.pitch = 24;
    ASSERT_EQ(turned.run('A'), 0);
    EXPECT_EQ(turned.req.bitmapWidth, 24);
    EXPECT_EQ(turned.req.bitmapHeight, 16);
    EXPECT_EQ(cornersOf(turned.req), (std::vector<std::pair<int, int>>{{0, 15}, {0, 0}, {23, 0}, {23, 15}}));
    // Subsamples x 24..72 and y 15..47 after the turn.
    std::vector<int> top = {0};
    std::vector<int> full = {0};
    for (int x = 6; x <= 17; ++x) {
        top.push_back(68);
        full.push_back(255);
    }
    top.insert(top.end(), {17, 0});
    full.insert(full.end(), {68, 0});
    EXPECT_EQ(turned.rows(2, 2, 5, 19), (Rows{std::vector<int>(15, 0)}));
    EXPECT_EQ(turned.rows(3, 3, 5, 19), (Rows{top}));
    for (int y = 4; y <= 11; ++y) {
        EXPECT_EQ(turned.rows(y, y, 5, 19), (Rows{full})) << y;
    }
    EXPECT_EQ(turned.rows(12, 12, 5, 19), (Rows{std::vector<int>(15, 0)}));
}

// Under flag 0x100 at 2 levels the curve contour goes through the direct
// path: (0,0)-(4,0)-(4,4) splits (halves truncating) into lines through
// (2,0), (3,1) and (4,2), and the mono line drawer sets every pixel of
// them and of the closing diagonal back to (0,0).
TEST(GlyphBranches, CurveContourAtFactorOneUsesTheMonoLineDrawer)
{
    pacw::Outline curve;
    curve.curves = {{{0, 0, true}, {64, 0, false}, {64, 64, true}}};
    GlyphRun run(fontOf({outlineGlyph(0)}, {curve}));
    run.req.greyLevels = 2;
    run.req.monoMode = 2;
    run.req.flags = ZEF_FLAG_FIXED_WEIGHT;
    ASSERT_EQ(run.run('A'), 0);
    std::vector<std::vector<int>> want(16);
    want[0] = {0, 1, 2};
    want[1] = {1, 3};
    want[2] = {2, 4};
    want[3] = {3, 4};
    want[4] = {4};
    EXPECT_EQ(setColumns(run, 16, 16), want);
}

// A ring whose hole would be 2 subsamples or less is the filled ellipse.
TEST(GlyphBranches, RingTooThickForAHoleIsFilled)
{
    GlyphRun run(fontOf({shapeGlyph(0, 16, 16, 64, 64), shapeGlyph(1, 16, 16, 64, 64, 100)}, {}));
    ASSERT_EQ(run.run('A'), 0);
    const std::vector<uint8_t> filled = run.bitmap;
    ASSERT_EQ(run.run('B'), 0);
    EXPECT_EQ(run.bitmap, filled);
    EXPECT_EQ(run.at(3, 3), 255);
}

// In the direct rendering a ring of thickness 0 is drawn as the one-pixel
// outline of its outer ellipse, as flag 0x100 draws any ring there.
TEST(GlyphBranches, ZeroThicknessRingAtFactorOneIsAnOutline)
{
    GlyphRun plain(fontOf({shapeGlyph(1, 32, 32, 192, 160, 0)}, {}));
    plain.req.greyLevels = 2;
    plain.req.monoMode = 0;
    ASSERT_EQ(plain.run('A'), 0);
    GlyphRun fixed(fontOf({shapeGlyph(1, 32, 32, 192, 160, 40)}, {}));
    fixed.req.greyLevels = 2;
    fixed.req.monoMode = 0;
    fixed.req.flags = ZEF_FLAG_FIXED_WEIGHT;
    ASSERT_EQ(fixed.run('A'), 0);
    EXPECT_EQ(plain.bitmap, fixed.bitmap);
    EXPECT_EQ(plain.at(8, 7), 0);   // the middle stays open
    EXPECT_EQ(plain.at(2, 7), 255);  // the left side of the 2..13 x 2..11 box
    EXPECT_EQ(plain.at(13, 7), 255);
    EXPECT_EQ(plain.at(1, 7), 0);
}

// Strike pixels at levels - 1 without the full-value flag; a strike with
// more rows than the cell writes only the cell's rows.
TEST(GlyphBranches, StrikeLevelsAndRows)
{
    pacw::Font f = squareFont();
    pacw::Strike s;
    s.rows = 12;
    s.bytesPerRow = 1;
    s.cells = {{8, 8}};
    pacw::StrikeGlyph g;
    g.width = 8;
    g.height = 12;
    g.bits.assign(12, 0x81);
    s.ranges.push_back(pacw::StrikeRange{1, {g}});
    f.strikes.push_back(s);
    for (int levels : {4, 16}) {
        GlyphRun run(f, 8);
        run.req.flags = ZEF_FLAG_STRIKES;
        run.req.greyLevels = static_cast<int16_t>(levels);
        run.req.fullValue = 0;
        ASSERT_EQ(run.run('A'), 0);
        EXPECT_EQ(run.rows(7, 7, 0, 7), (Rows{{levels - 1, 0, 0, 0, 0, 0, 0, levels - 1}}));
        EXPECT_EQ(run.at(0, 8), 0xEE) << "row 8 is past the 8 x 8 bitmap";
        EXPECT_EQ(run.req.glyphHeight, 12);
        EXPECT_EQ(run.req.bitmapHeight, 8);
    }
}

// The anti-aliased edge drawer at factor 4 without the full-value flag:
// full is 15 and one third 5.
TEST(GlyphBranches, AntiAliasedLevelsWithoutFullValue)
{
    fonttest::RasterRig rig(4, 6, 6, 64, false);
    zef::aaEdge(rig.r, 1, 1, 3, 3);
    EXPECT_EQ(rig.rows_(0, 4, 0, 4), (Rows{{0, 0, 0, 0, 0},
                                          {0, 15, 5, 0, 0},
                                          {0, 5, 15, 5, 0},
                                          {0, 0, 5, 15, 0},
                                          {0, 0, 0, 0, 0}}));
}

// With a halo the anti-aliased drawer keeps to the glyph's columns: a
// curve line at glyph column 17 of a 16-pixel cell (pitch 18, halo 1)
// would land on the next row's first byte; it is clipped instead.
TEST(GlyphBranches, HaloKeepsTheAntiAliasedDrawerInItsRow)
{
    pacw::Outline lines;
    lines.curves = {{{250, 20, true}, {250, 230, true}}, {{120, 20, true}, {120, 230, true}}};
    GlyphRun run(fontOf({outlineGlyph(0, {30, 0, 0, 0, true})}, {lines}));
    run.req.flags = ZEF_FLAG_FIXED_WEIGHT | ZEF_FLAG_HALO;
    run.req.haloWidth = 1;
    run.req.fullValue = 0;
    run.req.pitch = 18;
    ASSERT_EQ(run.run('A'), 0);
    ASSERT_EQ(run.req.bitmapHeight, 18);
    int inked = 0;
    for (int y = 0; y < 18; ++y) {
        EXPECT_EQ(run.at(0, y), 0) << "row " << y;
        EXPECT_EQ(run.at(17, y), 0) << "row " << y;
        inked += run.at(10, y) == 15 ? 1 : 0;  // the inner line, glyph column 9
    }
    EXPECT_GT(inked, 10);
}

TEST(GlyphBranches, MoreRequestChecks)
{
    struct Case {
        const char* what;
        void (*change)(GlyphRequest&);
        int result;
    };
    const Case cases[] = {
        {"halo at 1 bpp", [](GlyphRequest& q) { q.greyLevels = 2; q.bitsPerPixel = 1; q.fullValue = 0;
                                                q.flags = ZEF_FLAG_HALO; q.haloWidth = 1; q.pitch = 4; }, ZEF_ERR_REQUEST},
        {"full value at 1 bpp", [](GlyphRequest& q) { q.greyLevels = 2; q.bitsPerPixel = 1; q.pitch = 2; }, ZEF_ERR_REQUEST},
        {"mono mode 3", [](GlyphRequest& q) { q.greyLevels = 2; q.monoMode = 3; }, ZEF_ERR_REQUEST},
        {"halo 0", [](GlyphRequest& q) { q.fullValue = 0; q.flags = ZEF_FLAG_HALO; q.haloWidth = 0; }, ZEF_ERR_REQUEST},
        {"halo 4", [](GlyphRequest& q) { q.fullValue = 0; q.flags = ZEF_FLAG_HALO; q.haloWidth = 4; }, ZEF_ERR_REQUEST},
        {"halo 3", [](GlyphRequest& q) { q.fullValue = 0; q.flags = ZEF_FLAG_HALO; q.haloWidth = 3; q.pitch = 22; }, ZEF_OK},
        {"weight 0 at 100 %", [](GlyphRequest& q) { q.weight = 0; q.flags = ZEF_FLAG_FIXED_WEIGHT; }, ZEF_OK},
        {"slant of the cell height", [](GlyphRequest& q) { q.slant = 16; q.pitch = 32; }, ZEF_OK},
        {"rotation 359", [](GlyphRequest& q) { q.rotation = 359; q.pitch = 24; }, ZEF_OK},
        {"1 bpp direct", [](GlyphRequest& q) { q.greyLevels = 2; q.monoMode = 0; q.bitsPerPixel = 1; q.fullValue = 0; q.pitch = 2; }, ZEF_OK},
    };
    for (const Case& c : cases) {
        GlyphRun run(squareFont());
        c.change(run.req);
        EXPECT_EQ(run.run('A'), c.result) << c.what;
    }
}

// Quarter turns of the 10 x 4 ellipse at (2, 3) of a 20-pixel cell: 180
// degrees moves the box to (8, 13), 270 degrees to (3, 8) as 4 x 10.
TEST(GlyphBranches, ShapeBoxesMoveWithHalfAndThreeQuarterTurns)
{
    pacw::Glyph ellipse = shapeGlyph(0, 32, 40, 128, 51);
    GlyphRun run(fontOf({ellipse}, {}), 20);
    run.req.pitch = 24;
    auto bounds = [&run]() {
        std::vector<int> b = {99, 99, -1, -1};
        for (int y = 0; y < 20; ++y) {  // the bitmap's 20 rows
            for (int x = 0; x < 24; ++x) {
                if (run.at(x, y) != 0) {
                    b = {std::min(b[0], x), std::min(b[1], y), std::max(b[2], x), std::max(b[3], y)};
                }
            }
        }
        return b;
    };
    ASSERT_EQ(run.run('A'), 0);
    EXPECT_EQ(bounds(), (std::vector<int>{2, 3, 11, 6}));
    run.req.rotation = 180;
    ASSERT_EQ(run.run('A'), 0);
    EXPECT_EQ(bounds(), (std::vector<int>{8, 13, 17, 16}));
    run.req.rotation = 270;
    ASSERT_EQ(run.run('A'), 0);
    EXPECT_EQ(bounds(), (std::vector<int>{3, 8, 6, 17}));
}

// The mono line drawer's y-major lines: the threshold is e >= 0 when x and
// y both increase, e > 0 when one decreases.
TEST(GlyphBranches, MonoLinesAlongY)
{
    struct Case {
        int x0, y0, x1, y1;
        std::vector<std::vector<int>> columns;  // per row 0..3
    };
    const Case cases[] = {
        {0, 0, 1, 3, {{0}, {0}, {1}, {1}}},
        {1, 0, 0, 3, {{1}, {1}, {0}, {0}}},
        {1, 3, 0, 0, {{0}, {0}, {1}, {1}}},
    };
    for (const Case& c : cases) {
        fonttest::RasterRig rig(1, 4, 4);
        zef::monoLine(rig.r, c.x0, c.y0, c.x1, c.y1);
        std::vector<std::vector<int>> columns(4);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                if (rig.bitmap[static_cast<size_t>(y * 4 + x)] != 0) {
                    columns[static_cast<size_t>(y)].push_back(x);
                }
            }
        }
        EXPECT_EQ(columns, c.columns) << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1;
    }
}

// The mono edge walker's x-major rows for the two directions that travel
// left: going down, only the row changes get a
// crossing and no pixel is set; going up, every step without a row change
// sets its pixel, a change above the end row adds a crossing and one into
// the end row a pixel.
TEST(GlyphBranches, MonoEdgeWalkerTravellingLeft)
{
    struct Case {
        int x0, y0, x1, y1;
        std::vector<std::pair<int, int>> pixels;
        std::vector<std::pair<int, int>> crossings;
    };
    const Case cases[] = {
        {4, 0, 0, 1, {}, {{2, 1}}},
        {8, 2, 0, 0, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {6, 2}, {7, 2}, {8, 2}}, {{0, 0}, {5, 1}}},
    };
    for (const Case& c : cases) {
        fonttest::RasterRig rig(1, 10, 3);
        rig.r.remembered = c.y1 > c.y0 ? zef::kDown : zef::kUp;
        ASSERT_EQ(zef::monoEdge(rig.r, c.x0, c.y0, c.x1, c.y1), 0);
        std::vector<std::pair<int, int>> pixels;
        std::vector<std::pair<int, int>> crossings;
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 10; ++x) {
                if (rig.bitmap[static_cast<size_t>(y * 10 + x)] != 0) {
                    pixels.emplace_back(x, y);
                }
            }
            for (const auto& k : rig.crossings(y)) {
                crossings.emplace_back(k.first, y);
            }
        }
        EXPECT_EQ(pixels, c.pixels) << c.x0 << "," << c.y0;
        EXPECT_EQ(crossings, c.crossings) << c.x0 << "," << c.y0;
    }
}

// Percentage mode at factor 1: offsets of 16 units at 70 % are 11, which
// is 176/256 of a pixel at 16 pixels and truncates to 0, so the stem is the
// skeleton's one column; stroke adjustments c = 179 and d = 230 (nibbles
// 7 and 9) push its sides out to columns 7 and 9.
TEST(GlyphBranches, PercentageStrokesAtFactorOne)
{
    pacw::Glyph plain = outlineGlyph(0);
    pacw::Glyph adjusted = outlineGlyph(0);
    adjusted.stroke = std::array<uint8_t, 4>{0, 0, 7, 9};
    GlyphRun run(fontOf({plain, adjusted}, {stem()}));
    run.req.greyLevels = 2;
    run.req.monoMode = 0;
    ASSERT_EQ(run.run('A'), 0);
    std::vector<std::vector<int>> want(16);
    for (int y = 2; y <= 14; ++y) {
        want[static_cast<size_t>(y)] = {8};
    }
    EXPECT_EQ(setColumns(run, 16, 16), want);
    ASSERT_EQ(run.run('B'), 0);
    for (int y = 2; y <= 14; ++y) {
        want[static_cast<size_t>(y)] = {7, 8, 9};
    }
    EXPECT_EQ(setColumns(run, 16, 16), want);
}

// Curve points of a glyph with a position offset are placed relative to
// it ((136 - 16) x 16 + 128) / 256 = 8) and moved by its pixel shift (1):
// column 9, where 136 x 16 / 256 alone gives 8.
TEST(GlyphBranches, CurveContoursFollowThePositionOffset)
{
    pacw::Outline line;
    line.curves = {{{136, 20, true}, {136, 230, true}}};
    pacw::Glyph moved = outlineGlyph(0);
    moved.offset = std::make_pair(uint8_t{16}, uint8_t{0});
    for (int levels : {2, 16}) {
        GlyphRun run(fontOf({outlineGlyph(0), moved}, {line}));
        run.req.flags = ZEF_FLAG_FIXED_WEIGHT;
        run.req.greyLevels = static_cast<int16_t>(levels);
        ASSERT_EQ(run.run('A'), 0);
        EXPECT_EQ(run.at(8, 7), 255) << levels;
        ASSERT_EQ(run.run('B'), 0);
        EXPECT_EQ(run.at(8, 7), 0) << levels;
        for (int y = 1; y <= 14; ++y) {
            EXPECT_EQ(run.at(9, y), 255) << levels << " row " << y;
        }
    }
}

// The entry for callers without the image's size renders as the sized one.
TEST(GlyphBranches, UnsizedEntryRendersTheSame)
{
    GlyphRun sized(squareFont());
    ASSERT_EQ(sized.run('A'), 0);
    GlyphRun unsized(squareFont());
    unsized.req.charCode = 'A';
    ASSERT_EQ(GetGlyph(&unsized.req), 0);
    EXPECT_EQ(unsized.bitmap, sized.bitmap);
    EXPECT_EQ(GetGlyph(nullptr), ZEF_ERR_REQUEST);
}
