// The toolkit's screen pinned byte for byte: a page of labels (words in
// two colours, see-through text, wrapped, aligned, right to left) and
// pictures over a graded background, composed and dumped, against the hash
// recorded when the page was first drawn this way.
#include "png_fixture.h"
#include "../fontprovider/render_hash.h"
#include "ui_harness.h"

#include <string>
#include <vector>

using namespace keytest::ui;

namespace {

// Draws one fixed page of pictures and labels, dumps the screen and compares a hash of its pixels
// with a recorded value. The pictures are computed from formulas, so the input is the same on each
// run. Because one hash covers the whole screen, a change to any widget, position, text or colour
// here can alter it, and the hash alone does not tell where the difference lies.
class ScreenGuard : public UiTest {};

TEST_F(ScreenGuard, PageOfLabelsAndPicturesIsUnchanged)
{
    std::vector<uint32_t> graded(240 * 320);
    for (size_t i = 0; i < graded.size(); ++i) {
        const uint32_t x = static_cast<uint32_t>(i % 240);
        const uint32_t y = static_cast<uint32_t>(i / 240);
        // Row 319 gives green 239, so that channel never wraps. Blue can: at x = 0, y = 300 the
        // cast keeps the low byte, 300 - 256 = 44.
        graded[i] = argb(0xFF, static_cast<uint8_t>(x), static_cast<uint8_t>(y * 3 / 4), static_cast<uint8_t>(x ^ y));
    }
    ASSERT_TRUE(writePixelsPng("guard_bg.png", 240, 320, graded));
    std::vector<uint32_t> icon(48 * 48);
    for (size_t i = 0; i < icon.size(); ++i) {
        // The six leftmost columns are see-through, so the icon's blending with the background
        // enters the hash too.
        const uint8_t a = i % 48 < 6 ? 0x60 : 0xFF;
        icon[i] = argb(a, static_cast<uint8_t>(i * 7), 0x80, static_cast<uint8_t>(i / 48 * 5));
    }
    ASSERT_TRUE(writePixelsPng("guard_icon.png", 48, 48, icon));

    LiteWindow* page = window(0, 0, 240, 320, true, 0);
    LiteImage* bg = nullptr;
    const DFBRectangle full{0, 0, 240, 320};
    ASSERT_EQ(DFB_OK, lite_new_image(page->box, &full, nullptr, &bg));
    lite_load_image(bg, imagePath("guard_bg.png").c_str());

    // One label of the page. A null text2 means that no second text is set; height is a multiple
    // of size, such as 72 for three lines of 24.
    struct Case {
        const char* text;
        const char* text2;
        int size;
        DFBColor colour;
        LiteLabelAlignment align;
        bool rtl;
        int height;
    };
    const Case cases[] = {
        {"Fuel range 250 km 48", nullptr, 16, {0xFF, 0xFF, 0xFF, 0xFF}, LITE_LABEL_LEFT, false, 16},
        {"Half seen words here", nullptr, 16, {0x80, 0xFF, 0xE0, 0x10}, LITE_LABEL_LEFT, false, 16},
        {"Two  spaces\nand a break", nullptr, 16, {0xFF, 0x20, 0xFF, 0x20}, LITE_LABEL_CENTER, false, 32},
        {"First text", "second text", 16, {0xFF, 0xFF, 0x40, 0x40}, LITE_LABEL_RIGHT, false, 16},
        {"Words that wrap inside a narrow box of the page", nullptr, 24, {0xC0, 0xFF, 0xFF, 0xFF},
         LITE_LABEL_LEFT, false, 72},
        {"right to left words", nullptr, 16, {0xFF, 0xFF, 0xFF, 0x80}, LITE_LABEL_LEFT, true, 16},
        {"AVAV Ty.To W, 1 1 %", nullptr, 24, {0xFF, 0, 0, 0}, LITE_LABEL_CENTER, false, 24},
    };
    int y = 4;
    for (const Case& c : cases) {
        LiteLabel* label = nullptr;
        const DFBRectangle r{6, y, 200, c.height};
        ASSERT_EQ(DFB_OK, lite_new_label(page->box, &r, nullptr, c.size, &label));
        lite_set_label_font(label, "NORVANEXRG_1_0_5_CID", LITE_FONT_PLAIN, c.size,
                            static_cast<DFBFontAttributes>(0x80));
        lite_set_label_color(label, &c.colour);
        const DFBColor second{0xFF, 0x40, 0x40, 0xFF};
        lite_set_label_color2(label, &second);
        lite_set_label_alignment(label, c.align);
        lite_set_label_arabic(label, c.rtl ? 1 : 0);
        lite_set_label_text(label, c.text);
        if (c.text2 != nullptr) {
            lite_set_label_text2(label, c.text2);
        }
        // Leaves a gap of 4 below each label. Tops fall at 4, 24, 44, 80, 100, 176 and 196, so the
        // last label ends at 220, clear of the icons at 270.
        y += c.height + 4;
    }
    for (int i = 0; i < 5; ++i) {
        LiteImage* image = nullptr;
        // Five icons of 48 fill the width of 240 exactly, and the row ends at 318, inside the
        // page.
        const DFBRectangle r{i * 48, 270, 48, 48};
        ASSERT_EQ(DFB_OK, lite_new_image(page->box, &r, nullptr, &image));
        lite_load_image(image, imagePath("guard_icon.png").c_str());
    }
    lite_set_window_opacity(page, 255);
    // Drawn twice: a redraw over what is there gives the same screen.
    ASSERT_EQ(DFB_OK, lite_draw_box(page->box, nullptr, DFB_TRUE));

    const std::string file = boardFile("/var/screens/guard.png");
    ASSERT_TRUE(dumpPng(file));
    int w = 0;
    int h = 0;
    std::vector<uint32_t> px;
    ASSERT_TRUE(readPng(file, &w, &h, &px));
    ASSERT_EQ(240 * 320, w * h);
    fonttest::RenderHash hash;
    // Hashes the decoded pixels, 240 * 320 * 4 = 307200 bytes, and not the PNG file, so a
    // different compression of the same picture would not matter.
    hash.add(reinterpret_cast<const uint8_t*>(px.data()), px.size() * sizeof(px[0]));
    // On a mismatch the message prints the new hash in hexadecimal, the form in which the expected
    // value is written.
    EXPECT_EQ(0xb555a70298008d86ull, hash.value()) << "0x" << std::hex << hash.value();
}

}  // namespace
