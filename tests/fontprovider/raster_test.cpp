// The scan-line rasteriser driven with polygons: crossings, the mono edge
// walker, the winding fill and the reduction, against coverage worked out
// by hand from the fill rules (spans include both end crossings).
#include "raster_rig.h"

#include <gtest/gtest.h>

#include <algorithm>

using fonttest::Polygon;
using fonttest::RasterRig;
using Image = std::vector<std::vector<int>>;
using Crossings = std::vector<std::pair<int, char>>;

namespace {

Polygon square(int x0, int y0, int x1, int y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }
Polygon squareReversed(int x0, int y0, int x1, int y1) { return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}}; }

Image scaled(const Image& img, int k)
{
    Image out = img;
    for (auto& row : out) {
        for (int& v : row) {
            v *= k;
        }
    }
    return out;
}

}  // namespace

TEST(Raster, RectangleGivesTwoCrossingsPerRowAndPairsOnItsHorizontalEdges)
{
    RasterRig rig(2, 8, 8);
    ASSERT_EQ(rig.walk({square(4, 4, 12, 12)}), 0);
    for (int y = 5; y <= 11; ++y) {
        EXPECT_EQ(rig.crossings(y), (Crossings{{12, 'd'}, {4, 'u'}})) << "row " << y;
    }
    // Top: the horizontal pair, the closing edge's end and the contour's closing crossing.
    EXPECT_EQ(rig.crossings(4), (Crossings{{4, 'u'}, {12, 'd'}, {4, 'u'}, {4, 'd'}}));
    EXPECT_EQ(rig.crossings(12), (Crossings{{12, 'd'}, {4, 'u'}, {12, 'd'}, {4, 'u'}}));
    EXPECT_TRUE(rig.crossings(3).empty());
    EXPECT_TRUE(rig.crossings(13).empty());
}

TEST(Raster, HorizontalEdgeAddsOrderedPairAndKeepsDirection)
{
    RasterRig rig(2, 8, 8);
    rig.r.remembered = zef::kUp;
    ASSERT_EQ(zef::edgeToCrossings(rig.r, 9, 5, 3, 5), 0);
    EXPECT_EQ(rig.crossings(5), (Crossings{{3, 'u'}, {9, 'd'}}));
    EXPECT_EQ(rig.r.remembered, zef::kUp);
}

// Rows strictly between the ends get one crossing each, at the x of a walk
// from the lower x (x-major, y steps once the error exceeds 0) or the lower
// y (y-major, x steps once the error reaches 0), whichever way the edge runs.
TEST(Raster, EdgeGivesSameRowsInBothDirections)
{
    struct Case {
        std::pair<int, int> from, to;
        std::vector<int> xs;  // crossing x of each row strictly between the ends
    };
    const Case cases[] = {
        {{1, 2}, {14, 7}, {3, 5, 8, 11}},
        {{0, 0}, {8, 4}, {2, 4, 6}},  // the error meets 0 without stepping
        {{3, 1}, {6, 14}, {3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 6, 6}},
        {{0, 0}, {2, 4}, {1, 1, 2}},  // the error meets 0 and steps
        {{13, 0}, {0, 13}, {12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
    };
    for (const Case& c : cases) {
        RasterRig a(2, 8, 8);
        RasterRig b(2, 8, 8);
        a.r.remembered = zef::kDown;
        b.r.remembered = zef::kUp;
        zef::edgeToCrossings(a.r, c.from.first, c.from.second, c.to.first, c.to.second);
        zef::edgeToCrossings(b.r, c.to.first, c.to.second, c.from.first, c.from.second);
        const int lo = std::min(c.from.second, c.to.second);
        const int hi = std::max(c.from.second, c.to.second);
        std::vector<int> xa;
        std::vector<int> xb;
        for (int y = lo + 1; y < hi; ++y) {
            ASSERT_EQ(a.crossings(y).size(), 1u);
            ASSERT_EQ(b.crossings(y).size(), 1u);
            xa.push_back(a.crossings(y)[0].first);
            xb.push_back(b.crossings(y)[0].first);
        }
        EXPECT_EQ(xa, c.xs) << c.from.first << "," << c.from.second;
        EXPECT_EQ(xb, c.xs) << c.from.first << "," << c.from.second;
    }
}

// The mono edge walker: thin-stroke pixels on x-major edges, one crossing
// a row on y-major ones (x steps at e >= 0 when x and y run the same way,
// at e > 0 otherwise), none but the crossings on vertical edges, and the
// start pixel of an exact diagonal.
TEST(Raster, MonoEdgeWalkerSetsThinStrokePixels)
{
    struct Case {
        int x0, y0, x1, y1;
        int remembered;
        std::vector<std::pair<int, int>> pixels;
        std::vector<std::pair<int, int>> crossings;  // (x, y)
    };
    const Case cases[] = {
        {0, 0, 4, -1, zef::kUp, {{0, 0}}, {{2, -1}}},
        {0, 0, 4, 1, zef::kDown, {{0, 0}, {1, 0}, {2, 0}, {4, 1}}, {{4, 1}}},
        {0, 0, 1, 2, zef::kDown, {}, {{1, 1}, {1, 2}}},
        {1, 0, 0, 2, zef::kDown, {}, {{1, 1}, {0, 2}}},
        {1, 2, 0, 0, zef::kUp, {}, {{0, 0}, {0, 1}}},
        {2, -1, 2, 2, zef::kUp, {}, {{2, -1}, {2, 0}, {2, 1}, {2, 2}}},  // turns down: start row too
        {0, -1, 3, 2, zef::kDown, {{0, -1}}, {{1, 0}, {2, 1}, {3, 2}}},
    };
    for (const Case& c : cases) {
        RasterRig rig(1, 8, 4);
        rig.r.bandFirst = -1;  // row -1 is the first output row
        rig.r.bandLast = 2;
        rig.r.remembered = c.remembered;
        ASSERT_EQ(zef::monoEdge(rig.r, c.x0, c.y0, c.x1, c.y1), 0);
        std::vector<std::pair<int, int>> pixels;
        for (int y = -1; y <= 2; ++y) {
            for (int x = 0; x < 8; ++x) {
                if (rig.bitmap[(y + 1) * 8 + x] != 0) {
                    pixels.emplace_back(x, y);
                }
            }
        }
        EXPECT_EQ(pixels, c.pixels) << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1;
        std::vector<std::pair<int, int>> crossings;
        for (int y = -1; y <= 2; ++y) {
            for (const auto& k : rig.crossings(y)) {
                crossings.emplace_back(k.first, y);
            }
        }
        EXPECT_EQ(crossings, c.crossings) << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1;
    }
}

TEST(Raster, FourTimesSpanSplitsAcrossPixels)
{
    RasterRig rig(4, 4, 1, 64, false);
    zef::insertCrossing(rig.r, 1, 0, zef::kUp);
    zef::insertCrossing(rig.r, 6, 0, zef::kDown);
    zef::reduceRows(rig.r);
    EXPECT_EQ(rig.row(0), (std::vector<int>{3, 3, 0, 0}));
}

TEST(Raster, ReductionOnlyRaisesPixels)
{
    RasterRig rig(4, 4, 1, 64, true);
    rig.bitmap = {200, 10, 0, 0};
    zef::insertCrossing(rig.r, 0, 0, zef::kUp);
    zef::insertCrossing(rig.r, 7, 0, zef::kDown);
    zef::reduceRows(rig.r);
    EXPECT_EQ(rig.row(0), (std::vector<int>{200, 68, 0, 0}));
}

// One square of 4 x 4 pixels (inclusive spans make it 5 x 5 at factor 1).
TEST(Raster, SquareAtEachFactor)
{
    {
        RasterRig rig(1, 7, 7, 64, false);
        ASSERT_EQ(rig.fill({square(1, 1, 5, 5)}), 0);
        const Image expect = {
            {0, 0, 0, 0, 0, 0, 0}, {0, 1, 1, 1, 1, 1, 0}, {0, 1, 1, 1, 1, 1, 0}, {0, 1, 1, 1, 1, 1, 0},
            {0, 1, 1, 1, 1, 1, 0}, {0, 1, 1, 1, 1, 1, 0}, {0, 0, 0, 0, 0, 0, 0},
        };
        EXPECT_EQ(rig.image(), expect);
    }
    {
        RasterRig rig(2, 7, 7);
        ASSERT_EQ(rig.fill({square(2, 2, 10, 10)}), 0);
        const Image expect = {
            {0, 0, 0, 0, 0, 0, 0},
            {0, 255, 255, 255, 255, 170, 0},
            {0, 255, 255, 255, 255, 170, 0},
            {0, 255, 255, 255, 255, 170, 0},
            {0, 255, 255, 255, 255, 170, 0},
            {0, 170, 170, 170, 170, 85, 0},
            {0, 0, 0, 0, 0, 0, 0},
        };
        EXPECT_EQ(rig.image(), expect);
    }
    {
        RasterRig rig(4, 7, 7);
        ASSERT_EQ(rig.fill({square(4, 4, 20, 20)}), 0);
        const Image expect = {
            {0, 0, 0, 0, 0, 0, 0},
            {0, 255, 255, 255, 255, 68, 0},
            {0, 255, 255, 255, 255, 68, 0},
            {0, 255, 255, 255, 255, 68, 0},
            {0, 255, 255, 255, 255, 68, 0},
            {0, 68, 68, 68, 68, 17, 0},
            {0, 0, 0, 0, 0, 0, 0},
        };
        EXPECT_EQ(rig.image(), expect);
    }
}

TEST(Raster, SquareLevelsWithoutFullValue)
{
    RasterRig rig(4, 3, 2, 64, false);
    ASSERT_EQ(rig.fill({square(0, 0, 8, 4)}), 0);
    EXPECT_EQ(rig.image(), (Image{{15, 15, 4}, {4, 4, 1}}));
}

TEST(Raster, TriangleAtEachFactor)
{
    {
        RasterRig rig(1, 6, 6);
        ASSERT_EQ(rig.fill({{{0, 0}, {4, 0}, {0, 4}}}), 0);
        const Image ones = {
            {1, 1, 1, 1, 1, 0}, {1, 1, 1, 1, 0, 0}, {1, 1, 1, 0, 0, 0},
            {1, 1, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0},
        };
        EXPECT_EQ(rig.image(), scaled(ones, 255));
    }
    {
        RasterRig rig(2, 6, 6);
        ASSERT_EQ(rig.fill({{{0, 0}, {8, 0}, {0, 8}}}), 0);
        const Image expect = {
            {255, 255, 255, 255, 85, 0}, {255, 255, 255, 85, 0, 0}, {255, 255, 85, 0, 0, 0},
            {255, 85, 0, 0, 0, 0},       {85, 0, 0, 0, 0, 0},       {0, 0, 0, 0, 0, 0},
        };
        EXPECT_EQ(rig.image(), expect);
    }
    {
        RasterRig rig(4, 6, 6);
        ASSERT_EQ(rig.fill({{{0, 0}, {16, 0}, {0, 16}}}), 0);
        const Image expect = {
            {255, 255, 255, 221, 17, 0}, {255, 255, 221, 17, 0, 0}, {255, 221, 17, 0, 0, 0},
            {221, 17, 0, 0, 0, 0},       {17, 0, 0, 0, 0, 0},       {0, 0, 0, 0, 0, 0},
        };
        EXPECT_EQ(rig.image(), expect);
    }
}

TEST(Raster, NestedContoursOfOppositeDirectionLeaveAHole)
{
    {
        RasterRig rig(1, 7, 7);
        ASSERT_EQ(rig.fill({square(0, 0, 6, 6), squareReversed(2, 2, 4, 4)}), 0);
        for (int y = 0; y < 7; ++y) {
            for (int x = 0; x < 7; ++x) {
                EXPECT_EQ(rig.bitmap[y * 7 + x], (x == 3 && y == 3) ? 0 : 255) << x << "," << y;
            }
        }
    }
    {
        RasterRig rig(2, 7, 7);
        ASSERT_EQ(rig.fill({square(0, 0, 12, 12), squareReversed(4, 4, 8, 8)}), 0);
        const Image expect = {
            {255, 255, 255, 255, 255, 255, 170}, {255, 255, 255, 255, 255, 255, 170},
            {255, 255, 255, 170, 255, 255, 170}, {255, 255, 170, 0, 255, 255, 170},
            {255, 255, 255, 255, 255, 255, 170}, {255, 255, 255, 255, 255, 255, 170},
            {170, 170, 170, 170, 170, 170, 85},
        };
        EXPECT_EQ(rig.image(), expect);
    }
    {
        RasterRig rig(4, 7, 7);
        ASSERT_EQ(rig.fill({square(0, 0, 24, 24), squareReversed(8, 8, 16, 16)}), 0);
        const Image expect = {
            {255, 255, 255, 255, 255, 255, 68}, {255, 255, 255, 255, 255, 255, 68},
            {255, 255, 119, 68, 255, 255, 68},  {255, 255, 68, 0, 255, 255, 68},
            {255, 255, 255, 255, 255, 255, 68}, {255, 255, 255, 255, 255, 255, 68},
            {68, 68, 68, 68, 68, 68, 17},
        };
        EXPECT_EQ(rig.image(), expect);
    }
}

TEST(Raster, NestedContoursOfSameDirectionFillBoth)
{
    RasterRig rig(2, 7, 7);
    ASSERT_EQ(rig.fill({square(0, 0, 12, 12), square(4, 4, 8, 8)}), 0);
    RasterRig outer(2, 7, 7);
    ASSERT_EQ(outer.fill({square(0, 0, 12, 12)}), 0);
    EXPECT_EQ(rig.image(), outer.image());
}

TEST(Raster, QuadraticPieceStaysInsideItsHull)
{
    // An arch from (0,16) over the control (16,-16) to (32,16): the
    // flattened curve peaks at y 0 and fills under itself.
    RasterRig rig(4, 9, 5);
    std::vector<zef::OutlinePoint> pts = {{0, 16, 1, 0}, {16, -16, 0, 0}, {32, 16, 1, 0}, {0, 16, 1, 0}};
    const zef::Contour c{0, 4};
    ASSERT_EQ(zef::walkMainContours(rig.r, pts.data(), &c, 1, rig.stack.data()), 0);
    zef::finishFill(rig.r);
    EXPECT_EQ(rig.row(0)[0], 0);
    EXPECT_GT(rig.row(0)[4], 0);
    EXPECT_EQ(rig.row(3)[1], 255);
    EXPECT_EQ(rig.row(3)[6], 255);
    EXPECT_EQ(rig.row(0)[8], 0);
}

TEST(Raster, FullCrossingRowsEndTheWalkButKeepWhatWasStored)
{
    // Two crossings a row: the first square fits, the second one's side
    // rows overflow.
    RasterRig rig(2, 8, 3, 4);
    EXPECT_EQ(rig.fill({square(0, 0, 4, 4), square(8, 0, 12, 4)}), -1);
    RasterRig alone(2, 8, 3, 4);
    ASSERT_EQ(alone.fill({square(0, 0, 4, 4)}), 0);
    EXPECT_EQ(rig.image(), alone.image());
    EXPECT_EQ(rig.row(0)[4], 0);
}

TEST(Raster, TableNeedsRoomForStackAndTwoEntriesARow)
{
    std::vector<uint8_t> space(4096);
    zef::Raster r;
    r.factor = 4;
    r.bandFirst = 0;
    r.bandLast = 4 * 16 - 1;
    int32_t* stack = nullptr;
    zef::WorkSpace w{space.data(), 1151, 0};
    EXPECT_EQ(zef::prepareFill(r, w, stack), -1);
    // 64 rows need 6 bytes each beyond the stack for two entries a row.
    zef::WorkSpace tight{space.data(), 1152 + 64 * 6 - 1, 0};
    EXPECT_EQ(zef::prepareFill(r, tight, stack), -1);
    zef::WorkSpace enough{space.data(), 1152 + 64 * 6, 0};
    ASSERT_EQ(zef::prepareFill(r, enough, stack), 0);
    EXPECT_EQ(r.perRow, 2);
    EXPECT_GE(reinterpret_cast<uint8_t*>(stack), reinterpret_cast<uint8_t*>(r.table + 64 * 2));
    EXPECT_LE(reinterpret_cast<uint8_t*>(stack + zef::kStackLevels * zef::kLevelWords),
              space.data() + 1152 + 64 * 6);
}

TEST(Raster, OneBitSpansUseTheMasks)
{
    RasterRig rig(1, 3, 1);
    rig.r.bitsPerPixel = 1;
    rig.r.lastColumn = 3 * 8 - 1;
    zef::spanSet(rig.r, 3, 5, 0);
    zef::spanSet(rig.r, 14, 22, 0);
    EXPECT_EQ(rig.row(0), (std::vector<int>{0x1C, 0x03, 0xFE}));
    zef::pixelSet(rig.r, 0, 0);
    zef::pixelSet(rig.r, 24, 0);  // beyond the last column
    EXPECT_EQ(rig.row(0)[0], 0x9C);
}
