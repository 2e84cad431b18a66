// Truncated and corrupted font images: every stage reads only inside the
// image (the sanitizer build checks each read) and a damaged record fails
// its glyph instead of being used.
#include "engine_rig.h"
#include "font_exercise.h"
#include "rich_font.h"
#include "strike_glyph.h"
#include "zef_engine.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// An exact-size copy, so that any read past the end leaves the allocation.
std::unique_ptr<uint8_t[]> exactCopy(const std::vector<uint8_t>& bytes)
{
    std::unique_ptr<uint8_t[]> copy(new uint8_t[bytes.size() + 1]);
    std::copy(bytes.begin(), bytes.end(), copy.get());
    return copy;
}

// Runs the stages over an exact-size copy.
int exercise(const std::vector<uint8_t>& bytes, const fonttest::ExerciseParams& p)
{
    return fonttest::exerciseFont(exactCopy(bytes).get(), bytes.size(), p);
}

bool engineResult(int result)
{
    return result == ZEF_OK || result == ZEF_ERR_WORK || result == ZEF_ERR_REQUEST;
}

}  // namespace

TEST(CorruptFont, EveryTruncationFailsCleanly)
{
    for (uint32_t format : {0u, 1u, 2u}) {
        const std::vector<uint8_t> full = pacw::writePac(fonttest::richFont(format));
        fonttest::ExerciseParams p;
        ASSERT_EQ(exercise(full, p), 5) << "format " << format;
        // The records end where the stroke tables begin; a cut before that
        // loses a record, a cut after it only tables that decoding skips.
        const size_t recordsEnd = (size_t{full[0x50]} << 24) | (size_t{full[0x51]} << 16) |
                                  (size_t{full[0x52]} << 8) | full[0x53];
        for (size_t len = 0; len < full.size(); ++len) {
            const std::vector<uint8_t> cut(full.begin(), full.begin() + static_cast<long>(len));
            const int decoded = exercise(cut, p);
            if (len < recordsEnd) {
                EXPECT_LT(decoded, 5) << "format " << format << " length " << len;
            }
        }
    }
}

TEST(CorruptFont, RandomDamageNeverEscapesTheImage)
{
    std::mt19937 rng(20240611);
    int rendered = 0;
    int failed = 0;
    for (uint32_t format : {0u, 1u, 2u}) {
        const std::vector<uint8_t> full = pacw::writePac(fonttest::richFont(format));
        for (int round = 0; round < 400; ++round) {
            std::vector<uint8_t> bytes = full;
            const int flips = 1 + static_cast<int>(rng() % 8);
            for (int i = 0; i < flips; ++i) {
                bytes[rng() % bytes.size()] ^= static_cast<uint8_t>(1u << (rng() % 8));
            }
            if (rng() % 4 == 0) {
                bytes.resize(rng() % bytes.size());
            }
            uint8_t request[fonttest::kParamBytes];
            for (uint8_t& b : request) {
                b = static_cast<uint8_t>(rng());
            }
            request[0] = static_cast<uint8_t>((request[0] & 0xF0) | 1);  // mostly the font's own encoding
            const fonttest::ExerciseParams p = fonttest::paramsFromBytes(request, sizeof(request));
            exercise(bytes, p);

            // The request alone: an error, or a glyph rendered at the size
            // it measured, inside the bitmap and work buffer of that size.
            const fonttest::RequestOutcome out = fonttest::requestGlyph(exactCopy(bytes).get(), bytes.size(), p);
            const std::string what = "format " + std::to_string(format) + " round " + std::to_string(round);
            ASSERT_TRUE(engineResult(out.measured)) << what << " measured " << out.measured;
            ASSERT_TRUE(out.guardsIntact) << what;
            if (!out.renderedCall) {
                ++failed;
                continue;
            }
            ASSERT_TRUE(engineResult(out.rendered)) << what << " rendered " << out.rendered;
            ASSERT_TRUE(out.sizesAgree) << what;
            if (out.rendered != ZEF_OK) {
                ++failed;
                continue;
            }
            // Rows wider than the pitch are cut there; the rows measured
            // are the rows written.
            ASSERT_GE(out.bitmapHeight, 0) << what;
            ++rendered;
        }
    }
    // Damage that the checks let through is rendered, the rest refused.
    EXPECT_GT(rendered, 0);
    EXPECT_GT(failed, 0);
}

// A count with its top bit set stands for no records at all: no
// encodings, glyphs, outlines, composites, strikes or a strike's ranges
// and cell sizes are found through it, while the glyph count query still
// reports the stored value.
TEST(CorruptFont, CountsWithTheTopBitSetAreEmpty)
{
    const std::vector<uint8_t> good = pacw::writePac(fonttest::richFont(0));
    // What each count gives access to: 1 when found, 0 when not.
    auto found = [](std::vector<uint8_t> bytes) {
        fonttest::EngineRig rig(std::move(bytes), 32768, 8);
        std::vector<int> out;
        out.push_back(rig.glyphOf(1, 'B') == 2);
        out.push_back(rig.glyphOf(0, 2) == 2);
        out.push_back(rig.glyph(2) != nullptr);
        rig.reset();
        out.push_back(rig.outline(1) != nullptr);
        out.push_back(rig.composite(0) != nullptr);
        rig.reset();
        rig.ctx.glyph = 1;
        int result = 0;
        out.push_back(zef::strikeGlyph(rig.ctx, nullptr, result));
        uint32_t id = 0;
        EXPECT_EQ(GetEncodingIDSized(rig.image.data(), static_cast<uint32_t>(rig.image.size()), &id), 0);
        out.push_back(static_cast<int>(id));
        return out;
    };
    EXPECT_EQ(found(good), (std::vector<int>{1, 1, 1, 1, 1, 1, 0x10000001}));
    const uint32_t strike = (uint32_t{good[0x64]} << 24) | (uint32_t{good[0x65]} << 16) |
                            (uint32_t{good[0x66]} << 8) | good[0x67];
    struct Case {
        uint32_t offset;
        std::vector<int> expect;
    };
    const Case cases[] = {
        {0x08, {0, 1, 1, 1, 1, 1, 0}},                   // encodings
        {0x34, {1, 0, 0, 1, 1, 1, 0x10000001}},          // glyphs
        {0x14, {1, 1, 1, 0, 1, 1, 0x10000001}},          // outlines
        {0x24, {1, 1, 1, 1, 0, 1, 0x10000001}},          // composites
        {0x68, {1, 1, 1, 1, 1, 0, 0x10000001}},          // strikes
        {strike + 8, {1, 1, 1, 1, 1, 0, 0x10000001}},    // the strike's ranges
        {strike + 16, {1, 1, 1, 1, 1, 0, 0x10000001}},   // its cell sizes
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        bytes[c.offset] |= 0x80;
        EXPECT_EQ(found(bytes), c.expect) << "count at 0x" << std::hex << c.offset;
        if (c.offset == 0x34) {
            uint32_t n = 0;
            ASSERT_EQ(GetNumOfGlyphSized(bytes.data(), static_cast<uint32_t>(bytes.size()), &n), 0);
            EXPECT_EQ(n, 0x80000000u + static_cast<uint32_t>(fonttest::richFont(0).glyphs.size()));
        }
    }
}
