// The touch tests' drawing in process: result colours at each depth, glyph
// placement, the millimetre conversions and clipping at the screen's edge.
#include "temp_board.h"
#include "tp_draw.h"
#include "tp_framebuffer.h"
#include "tp_geometry.h"
#include "tp_glyphs.h"
#include "tp_state.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <string>

namespace {

class TouchDraw : public ::testing::Test {
protected:
    void TearDown() override { uninit_framebuffer(); }
    void map(size_t bytes)
    {
        board.write("/dev/fb0", std::string(bytes, '\0'));
        ASSERT_EQ(0, init_framebuffer());
    }
    std::string pixel(int x, int y, int bpp) const
    {
        return board.read("/dev/fb0").substr((static_cast<size_t>(y) * 240 + static_cast<size_t>(x)) * bpp,
                                             static_cast<size_t>(bpp));
    }

    keytest::TempBoard board;
};

TEST_F(TouchDraw, ResultColoursAtEachDepth)
{
    struct Case {
        size_t bytes;
        int bpp;
        uint32_t pass;
        uint32_t fail;
        std::string passPixel;
    };
    const Case cases[] = {
        {76800, 1, 4, 5, std::string("\x04", 1)},
        {153600, 2, 0x0700, 0x001F, std::string("\x00\x07", 2)},
        {230400, 3, 0x00E000, 0x0000FF, std::string("\x00\xE0\x00", 3)},
    };
    for (const Case& c : cases) {
        map(c.bytes);
        fb_set_colour();
        EXPECT_EQ(c.bpp, tp_fb_bytes_per_pixel());
        EXPECT_EQ(c.pass, tp_colour_pixel(4)) << c.bpp;
        EXPECT_EQ(c.fail, tp_colour_pixel(5)) << c.bpp;
        fb_put_palette_pixel(10, 20, 4);
        EXPECT_EQ(c.passPixel, pixel(10, 20, c.bpp)) << c.bpp;
        uninit_framebuffer();
    }
}

// A word's left edge is 64 px left of its centre and its top 4 px above;
// each bit is a scale x scale block and glyphs advance by 8 x scale.
TEST_F(TouchDraw, GlyphPlacementAndScale)
{
    map(153600);
    fb_set_colour();
    g_tp.report_to_port = false;
    fb_draw_word(120, 160, TP_FONT_PASS, 4, 4);
    const std::string on("\x00\x07", 2);
    const std::string off("\x00\x00", 2);
    // "P": rows 0-1 empty, row 2 is 0xFC (columns 0-5).
    EXPECT_EQ(off, pixel(56, 163, 2));
    EXPECT_EQ(on, pixel(56, 164, 2));
    EXPECT_EQ(on, pixel(59, 167, 2));
    EXPECT_EQ(on, pixel(79, 164, 2));
    EXPECT_EQ(off, pixel(80, 164, 2));
    EXPECT_EQ(off, pixel(55, 164, 2));
    // "A" starts 32 px further: its row 2 is 0x10 (column 3).
    EXPECT_EQ(on, pixel(88 + 12, 164, 2));
    EXPECT_EQ(off, pixel(88 + 8, 164, 2));

    fb_draw_glyph(0, 0, TP_GLYPH_POINT, TP_FONT_DIGITS, 4, 3);
    // The point: rows 10-11, columns 3-4, three pixels a bit.
    EXPECT_EQ(on, pixel(9, 30, 2));
    EXPECT_EQ(on, pixel(14, 35, 2));
    EXPECT_EQ(off, pixel(15, 30, 2));
    EXPECT_EQ(off, pixel(9, 36, 2));
}

TEST(TouchGeometry, MillimetresAndPixels)
{
    EXPECT_EQ(static_cast<int>(19.32 / (38.64 / 240)), tp_mm_to_px_x(19.32));
    EXPECT_EQ(static_cast<int>(26.86 / (53.72 / 320)), tp_mm_to_px_y(26.86));
    EXPECT_EQ(static_cast<int>(17.0 / (38.64 / 240)), tp_mm_to_px_x(17.0));
    EXPECT_DOUBLE_EQ((38.64 / 240 + 53.72 / 320) / 2, tp_mm_per_px);
    char text[16];
    snprintf(text, sizeof text, "%.2f", tp_distance_mm(100, 100, 110, 100));
    EXPECT_STREQ("1.64", text);
    EXPECT_DOUBLE_EQ(5 * tp_mm_per_px, tp_distance_mm(0, 0, 3, 4));
}

// Nothing lands outside the screen, whatever position a touch reports.
TEST_F(TouchDraw, EveryPixelIsClippedToTheScreen)
{
    map(153600);
    g_tp.report_to_port = false;
    fb_fill_square(0, 0, 0, 5, 5);
    fb_fill_square(239, 319, 0, 20, 20);
    fb_fill_square(-50, 400, 0, 5, 5);
    fb_draw_circle_px(0, 0, 2.0, 2, 0, TP_GREEN);
    tp_draw_dot(100000, -100000, TP_BLUE);
    const std::string red("\x00\xF8", 2);
    EXPECT_EQ(red, pixel(0, 0, 2));
    EXPECT_EQ(red, pixel(1, 1, 2));
    EXPECT_EQ(red, pixel(239, 319, 2));
    EXPECT_EQ(red, pixel(229, 309, 2));
    EXPECT_EQ(153600u, board.read("/dev/fb0").size());
}

}  // namespace
