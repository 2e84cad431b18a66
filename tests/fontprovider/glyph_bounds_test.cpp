// Requests over every option of GetGlyph, each rendered into a bitmap of
// exactly the rows x pitch that its measuring call reports and a work
// buffer of exactly its size: nothing is written past either, the two
// calls agree on the sizes, and the results are the engine's own.
#include "font_exercise.h"
#include "options_font.h"
#include "rich_font.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

struct Tally {
    int requests = 0;
    int rendered = 0;  // result 0 with a bitmap
};

// Builds the tally key, such as "2 levels x4 1bpp strikes" for monoMode 2. Requests that differ
// only in sizes, weight, slant or rotation share one key.
std::string branchOf(const fonttest::ExerciseParams& p)
{
    std::string b = std::to_string(p.levels) + " levels";
    if (p.levels == 2) {
        b += p.monoMode == 0 ? " direct" : " x" + std::to_string(2 * p.monoMode);
        b += p.bitsPerPixel == 1 ? " 1bpp" : " 8bpp";
    }
    if (p.flags & ZEF_FLAG_FIXED_WEIGHT) {
        b += " fixed";
    }
    if (p.flags & ZEF_FLAG_HALO) {
        b += " halo";
    }
    if (p.flags & ZEF_FLAG_STRIKES) {
        b += " strikes";
    }
    if (p.flags & ZEF_FLAG_PERCENTAGE) {
        b += " percent";
    }
    return b;
}

}  // namespace

TEST(GlyphBounds, EveryOptionStaysInsideTheCallersBuffers)
{
    // The fixed seed makes a failing round recur on every run. Adding, removing or reordering a
    // draw changes all the requests after it.
    std::mt19937 rng(71103);
    // Repeating a value in the list raises its odds: pitchDelta below lists 0 three times among
    // seven entries.
    auto pick = [&rng](std::initializer_list<int> v) { return *(v.begin() + rng() % v.size()); };
    std::vector<std::pair<std::string, std::vector<uint8_t>>> fonts;
    for (uint32_t format : {0u, 1u, 2u}) {
        fonts.emplace_back("rich " + std::to_string(format), pacw::writePac(fonttest::richFont(format)));
        for (uint32_t coordinates : {0u, 1u}) {
            fonts.emplace_back("options " + std::to_string(format) + "/" + std::to_string(coordinates),
                               pacw::writePac(fonttest::optionsFont(format, coordinates)));
        }
    }
    std::map<std::string, Tally> tally;
    for (int round = 0; round < 30000; ++round) {
        const auto& font = fonts[rng() % fonts.size()];
        fonttest::ExerciseParams p;
        p.code = static_cast<uint32_t>('A' + rng() % 10);
        p.cell = pick({4, 5, 8, 9, 12, 16, 24, 33, 64});
        p.cellHeight = rng() % 3 == 0 ? pick({4, 7, 8, 10, 13, 24, 40}) : p.cell;
        // One round in eight gets a small work buffer of 208 to 6207 bytes, so that running out of
        // work space is tried too.
        p.workBytes = rng() % 8 == 0 ? 208 + rng() % 6000 : 32768;
        const int mode = static_cast<int>(rng() % 5);
        p.levels = mode < 3 ? 2 : (mode == 3 ? 4 : 16);
        p.monoMode = mode < 3 ? mode : 1;
        // && binds tighter than ?:, so 1 bpp is drawn only at 2 levels, in about half of those
        // rounds. Full value is then 0, because the engine refuses it at 1 bpp.
        p.bitsPerPixel = p.levels == 2 && rng() % 2 ? 1 : 8;
        p.fullValue = p.bitsPerPixel == 1 ? 0 : static_cast<int>(rng() % 2);
        p.flags = 0;
        for (int flag : {ZEF_FLAG_FIXED_WEIGHT, ZEF_FLAG_HALO, ZEF_FLAG_STRIKES, ZEF_FLAG_PERCENTAGE}) {
            p.flags |= rng() % 3 == 0 ? flag : 0;
        }
        // A halo at 1 bpp is refused as well, so this overrides the depth drawn above. branchOf
        // can therefore give 104 names: 72 at 2 levels, 16 at 4 and 16 at 16.
        if (p.flags & ZEF_FLAG_HALO) {
            p.bitsPerPixel = 8;
            p.fullValue = 0;
        }
        p.weight = 1 + static_cast<int>(rng() % 9);
        p.halo = 1 + static_cast<int>(rng() % 3);
        // The + 1 lets the slant reach the cell height itself, which the engine accepts.
        p.slant = rng() % 3 == 0 ? static_cast<int>(rng() % static_cast<unsigned>(p.cellHeight + 1)) : 0;
        p.rotation = rng() % 2 ? pick({0, 1, 30, 45, 89, 90, 91, 135, 180, 200, 270, 300, 359}) : 0;
        p.pitchDelta = pick({-3, -1, 0, 0, 0, 1, 5});
        const fonttest::RequestOutcome out = fonttest::requestGlyph(font.second.data(), font.second.size(), p);
        const std::string what = font.first + " " + branchOf(p) + " code " + std::to_string(p.code) + " cell " +
                                 std::to_string(p.cell) + "x" + std::to_string(p.cellHeight) + " rotation " +
                                 std::to_string(p.rotation) + " slant " + std::to_string(p.slant) + " pitch " +
                                 std::to_string(out.pitch) + " work " + std::to_string(p.workBytes);
        ASSERT_TRUE(out.guardsIntact) << what;
        ASSERT_TRUE(out.sizesAgree) << what;
        // Measuring may refuse a request, but once a rendering call is made, lack of work space is
        // the only failure allowed.
        ASSERT_TRUE(out.measured == 0 || out.measured == ZEF_ERR_WORK || out.measured == ZEF_ERR_REQUEST) << what;
        if (out.renderedCall) {
            ASSERT_TRUE(out.rendered == 0 || out.rendered == ZEF_ERR_WORK) << what << " result " << out.rendered;
        }
        Tally& t = tally[branchOf(p)];
        ++t.requests;
        // out.rendered also stays 0 when no rendering call was made, so renderedCall has to be
        // tested with it.
        t.rendered += out.renderedCall && out.rendered == 0 ? 1 : 0;
    }
    // Every branch was reached and mostly rendered.
    EXPECT_GE(tally.size(), 60u);
    for (const auto& [branch, t] : tally) {
        // The division truncates: a branch with 100 requests needs at least 34 rendered ones. This
        // keeps a branch from passing merely because its requests were refused.
        EXPECT_GT(t.rendered, t.requests / 3) << branch << ": " << t.rendered << " of " << t.requests;
    }
}
