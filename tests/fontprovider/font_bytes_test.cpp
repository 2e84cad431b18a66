// The same .pac bytes from the writer and the same glyph pixels from the
// engine in every build (the golden files are shared with the key's build).
#include "glyph_request.h"
#include "golden.h"
#include "rich_font.h"

#include <gtest/gtest.h>

TEST(FontBytes, WrittenFontAndItsRenderedGlyphsAreTheSameOnEveryBuild)
{
    for (uint32_t format : {0u, 1u, 2u}) {
        SCOPED_TRACE(testing::Message() << "index format " << format);
        fonttest::GlyphRun run(fonttest::richFont(format), 24);
        EXPECT_EQ("", keytest::compareWithGolden("rich_font_" + std::to_string(format) + ".pac", run.image));
        std::vector<uint8_t> glyphs;
        for (uint32_t code : {uint32_t{'A'}, uint32_t{'B'}, uint32_t{'C'}, uint32_t{'D'}}) {
            std::fill(run.bitmap.begin(), run.bitmap.end(), 0);
            ASSERT_EQ(0, run.run(code));
            const size_t n = static_cast<size_t>(run.req.pitch) * static_cast<size_t>(run.req.bitmapHeight);
            ASSERT_LE(n, run.bitmap.size());
            glyphs.insert(glyphs.end(), run.bitmap.begin(), run.bitmap.begin() + static_cast<long>(n));
        }
        EXPECT_EQ("", keytest::compareWithGolden("rich_font_" + std::to_string(format) + "_glyphs", glyphs));
    }
}
