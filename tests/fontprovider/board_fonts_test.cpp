// The board's stand-in fonts: all six names where the product looks for
// them, readable by the engine, with the letters and the fallback '?'.
#include "engine_rig.h"
#include "standin_fonts.h"
#include "temp_board.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

// Loads each named font from the board, then inspects one of them through the engine.
TEST(BoardFonts, SixStandInsWithLettersAndFallback)
{
    keytest::TempBoard board;
    std::vector<uint8_t> first;
    for (const char* name : pacw::kPacNames) {
        std::ifstream in(board.path(std::string(pacw::kFontFolder) + "/" + name), std::ios::binary);
        ASSERT_TRUE(in.good()) << name;
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (first.empty()) {
            first = bytes;
        }
        // The files must be identical byte for byte, which is why a single rig built from the
        // first one speaks for all six.
        EXPECT_EQ(bytes, first) << name;
    }
    fonttest::EngineRig rig(first);
    uint32_t id = 0;
    ASSERT_EQ(GetEncodingIDSized(first.data(), static_cast<uint32_t>(first.size()), &id), 0);
    EXPECT_EQ(id, 1u);
    for (uint32_t code : {uint32_t{'A'}, uint32_t{'g'}, uint32_t{'?'}, 0xE9u, 0x20ACu}) {
        const int glyph = rig.glyphOf(1, code);
        // Fatal, because the index is used next; 0 is refused as well as the -1 that marks an
        // absent character.
        ASSERT_GT(glyph, 0) << code;
        const zef::DecodedGlyph* g = rig.glyph(glyph);
        ASSERT_NE(g, nullptr) << code;
        EXPECT_GT(g->width, 0);
        ASSERT_EQ(g->elementCount, 1u);
        EXPECT_GE(rig.outline(g->elements[0].reference)->contourCount, 1u);
    }
    // A character the fonts lack must report -1 and not quietly return the glyph of '?'.
    EXPECT_EQ(rig.glyphOf(1, 0x4E00), -1);
}
