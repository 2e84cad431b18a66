// The engine's output pinned bit for bit: a wide grid of requests (codes of
// the stand-in font and of the rich font, cells from 4 to 64 px square and
// not, every grey level and mono mode, 8- and 1-bit output, fixed weight,
// percentage mode, slant, rotations, halo, strikes) is rendered and one hash
// taken over every result, output field, bitmap and the guard rows below
// it. A speed change to the engine must leave the hash as it is; a hash
// that moves means a pixel moved.
#include "render_hash.h"
#include "rich_font.h"
#include "standin_fonts.h"
#include "zef_engine.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Options {
    int levels;
    int monoMode;
    int bitsPerPixel;
    int fullValue;
    int flags;
    int weight;
    int halo;
    int slant;
    int rotation;
};

// Each row one combination; the grid crosses them with every cell below.
constexpr Options kOptions[] = {
    {16, 1, 8, 1, 0, 2, 0, 0, 0},  // the font module's own request
    {16, 1, 8, 0, 0, 5, 0, 0, 0},
    {4, 1, 8, 1, 0, 2, 0, 0, 0},
    {4, 1, 8, 0, 0, 9, 0, 0, 0},
    {2, 0, 8, 1, 0, 2, 0, 0, 0},
    {2, 1, 8, 1, 0, 2, 0, 0, 0},
    {2, 2, 8, 1, 0, 1, 0, 0, 0},
    {2, 1, 8, 0, 0, 3, 0, 0, 0},
    {2, 0, 1, 0, 0, 2, 0, 0, 0},
    {2, 1, 1, 0, 0, 2, 0, 0, 0},
    {2, 2, 1, 0, 0, 7, 0, 0, 0},
    {16, 1, 8, 1, ZEF_FLAG_FIXED_WEIGHT, 0, 0, 0, 0},
    {2, 2, 8, 1, ZEF_FLAG_FIXED_WEIGHT, 0, 0, 0, 0},
    {16, 1, 8, 1, ZEF_FLAG_PERCENTAGE, 4, 0, 0, 0},
    {4, 1, 8, 0, ZEF_FLAG_PERCENTAGE, 8, 0, 0, 0},
    {2, 2, 8, 1, ZEF_FLAG_PERCENTAGE, 6, 0, 0, 0},
    {16, 1, 8, 1, 0, 2, 0, 3, 0},
    {16, 1, 8, 1, 0, 2, 0, -2, 0},
    {2, 1, 1, 0, 0, 2, 0, 4, 0},
    {16, 1, 8, 1, 0, 2, 0, 0, 30},
    {16, 1, 8, 1, 0, 2, 0, 0, 90},
    {4, 1, 8, 1, 0, 2, 0, 0, 200},
    {2, 2, 1, 0, 0, 2, 0, 0, 270},
    {16, 1, 8, 1, 0, 2, 0, 2, 135},
    {16, 1, 8, 0, ZEF_FLAG_HALO, 2, 1, 0, 0},
    {4, 1, 8, 0, ZEF_FLAG_HALO, 2, 2, 0, 0},
    {2, 1, 8, 0, ZEF_FLAG_HALO, 2, 3, 0, 45},
    {16, 1, 8, 1, ZEF_FLAG_STRIKES, 2, 0, 0, 0},
    {2, 0, 1, 0, ZEF_FLAG_STRIKES, 2, 0, 0, 0},
};

struct Cell {
    int width;
    int height;
};

constexpr Cell kCells[] = {{4, 4},   {5, 7},   {8, 8},   {11, 16}, {16, 16}, {20, 13}, {24, 24},
                           {13, 29}, {32, 32}, {40, 24}, {48, 48}, {64, 64}, {64, 37}};

constexpr int kGuardRows = 3;
constexpr uint8_t kFill = 0xA5;

void hashRequest(fonttest::RenderHash& h, const GlyphRequest& q, int rc)
{
    h.add(rc);
    h.add(q.bitmapWidth);
    h.add(q.bitmapHeight);
    h.add(q.glyphWidth);
    h.add(q.glyphHeight);
    h.add(q.pitch);
    for (const GlyphCorner& c : q.corners) {
        h.add(c.x);
        h.add(c.y);
    }
}

// Measures, then renders into a bitmap of the measured rows plus guard
// rows, all filled with a pattern first; hashes both calls' results and
// the whole bitmap buffer.
void renderOne(fonttest::RenderHash& h, const std::vector<uint8_t>& image, uint32_t selector, uint32_t code,
               const Cell& cell, const Options& o, std::vector<uint8_t>& work, std::vector<uint8_t>& bitmap)
{
    GlyphRequest q{};
    q.fontImage = image.data();
    q.workBuffer = work.data();
    q.workBufferSize = static_cast<int32_t>(work.size());
    q.encodingSelector = selector;
    q.charCode = code;
    q.fallbackCode = '?';
    q.cellWidth = static_cast<int16_t>(cell.width);
    q.cellHeight = static_cast<int16_t>(cell.height);
    q.greyLevels = static_cast<int16_t>(o.levels);
    q.monoMode = static_cast<uint16_t>(o.monoMode);
    q.flags = static_cast<uint16_t>(o.flags);
    q.weight = static_cast<int16_t>(o.weight);
    q.haloWidth = static_cast<int16_t>(o.halo);
    q.slant = static_cast<int16_t>(o.slant);
    q.rotation = static_cast<int16_t>(o.rotation);
    q.bitsPerPixel = static_cast<int16_t>(o.bitsPerPixel);
    q.fullValue = static_cast<int16_t>(o.fullValue);
    // A pitch wider than any cell so that the measuring call is not limited.
    q.pitch = static_cast<int16_t>(o.bitsPerPixel == 8 ? 2 * cell.width + 2 * cell.height + 8 : 40);
    const uint32_t size = static_cast<uint32_t>(image.size());
    const int measured = GetGlyphSized(&q, size);
    hashRequest(h, q, measured);
    if (measured != ZEF_OK) {
        return;
    }
    const int columns = q.bitmapWidth;
    const int rows = q.bitmapHeight > 0 ? q.bitmapHeight : 0;
    // Three spare bytes a row (a halo needs its margins within the pitch).
    q.pitch = static_cast<int16_t>(o.bitsPerPixel == 8 ? columns + 3 : (columns + 7) / 8 + 1);
    const size_t bytes = static_cast<size_t>(rows + kGuardRows) * static_cast<size_t>(q.pitch);
    bitmap.assign(bytes, kFill);
    q.bitmap = bitmap.data();
    const int rendered = GetGlyphSized(&q, size);
    hashRequest(h, q, rendered);
    h.add(bitmap.data(), bitmap.size());
}

uint64_t gridHash(const std::vector<uint8_t>& image, uint32_t selector, const std::vector<uint32_t>& codes,
                  int stride, size_t workBytes = 32768)
{
    fonttest::RenderHash h;
    std::vector<uint8_t> work(workBytes);
    std::vector<uint8_t> bitmap;
    int pair = 0;
    for (const Cell& cell : kCells) {
        for (const Options& o : kOptions) {
            for (size_t i = 0; i < codes.size(); ++i) {
                if ((i + static_cast<size_t>(pair)) % static_cast<size_t>(stride) == 0) {
                    renderOne(h, image, selector, codes[i], cell, o, work, bitmap);
                }
            }
            ++pair;
        }
    }
    return h.value();
}

TEST(RenderGuard, StandInFontGridIsUnchanged)
{
    const std::vector<uint8_t>& image = pacw::standInImage();
    ASSERT_FALSE(image.empty());
    std::vector<uint32_t> codes;
    for (uint32_t c = 0x20; c <= 0xFF; ++c) {
        codes.push_back(c);
    }
    // Beyond Latin-1: a few the font has, one it lacks (the fallback).
    for (uint32_t c : {0x100u, 0x152u, 0x2019u, 0x20ACu, 0x2122u, 0x4E00u}) {
        codes.push_back(c);
    }
    const uint64_t hash = gridHash(image, 1, codes, 2);
    EXPECT_EQ(hash, 0x0abb14725c1272d8ull) << std::hex << hash;
}

TEST(RenderGuard, RichFontGridIsUnchanged)
{
    const std::vector<uint8_t> image = pacw::writePac(fonttest::richFont(0));
    std::vector<uint32_t> codes = {'?', 'A', 'B', 'C', 'D', 'Z'};
    fonttest::RenderHash all;
    all.add(gridHash(image, 1, codes, 1));
    // Glyph numbers directly, the strike's glyph among them.
    all.add(gridHash(image, 0, {0, 1, 2, 3, 4, 5}, 1));
    const std::vector<uint8_t> wide = pacw::writePac(fonttest::richFont(2));
    all.add(gridHash(wide, 1, codes, 2));
    // Work buffers too small for the larger cells: where the engine gives up
    // is part of its behaviour as well.
    for (size_t workBytes : {600u, 1500u, 4000u}) {
        all.add(gridHash(image, 1, codes, 3, workBytes));
    }
    EXPECT_EQ(all.value(), 0x960e57e7f88c81a1ull) << std::hex << all.value();
}

// The work a glyph needs counts the decoded records at one size on every
// target: a pointer-wide record would let a 32-bit build render where the
// 64-bit one runs out of work space.
TEST(RenderGuard, WorkNeedIsTheSameOnEveryTarget)
{
    const std::vector<uint8_t> image = pacw::writePac(fonttest::richFont(0));
    std::vector<uint8_t> work(8192);
    auto renders = [&](size_t workBytes) {
        GlyphRequest q{};
        q.fontImage = image.data();
        q.workBuffer = work.data();
        q.workBufferSize = static_cast<int32_t>(workBytes);
        q.encodingSelector = 1;
        q.charCode = 'D';
        q.fallbackCode = '?';
        q.cellWidth = 40;
        q.cellHeight = 24;
        q.greyLevels = 16;
        q.monoMode = 1;
        q.weight = 2;
        q.rotation = 90;
        q.bitsPerPixel = 8;
        q.fullValue = 1;
        q.pitch = 64;
        std::vector<uint8_t> bitmap(64 * 64);
        q.bitmap = bitmap.data();
        return GetGlyphSized(&q, static_cast<uint32_t>(image.size()));
    };
    ASSERT_EQ(ZEF_OK, renders(work.size()));
    size_t low = 0;
    size_t high = work.size();
    while (low + 1 < high) {
        const size_t mid = (low + high) / 2;
        (renders(mid) == ZEF_OK ? high : low) = mid;
    }
    EXPECT_EQ(3456u, high);
}

}  // namespace
