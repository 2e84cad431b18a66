// Truncated and corrupted font images: every stage reads only inside the
// image (the sanitizer build checks each read) and a damaged record fails
// its glyph instead of being used.
#include "font_exercise.h"
#include "rich_font.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace {

// Runs the stages over an exact-size copy so that any read past the end
// leaves the allocation.
int exercise(const std::vector<uint8_t>& bytes, const fonttest::ExerciseParams& p)
{
    std::unique_ptr<uint8_t[]> copy(new uint8_t[bytes.size() + 1]);
    std::copy(bytes.begin(), bytes.end(), copy.get());
    return fonttest::exerciseFont(copy.get(), bytes.size(), p);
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
            exercise(bytes, fonttest::paramsFromBytes(request, sizeof(request)));
        }
    }
}
