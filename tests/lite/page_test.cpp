// A page composed of a background picture, labels, an image and buttons,
// checked in a screen dump.
#include "png_fixture.h"
#include "ui_harness.h"

using namespace keytest::ui;

namespace {

class Page : public UiTest {};

TEST_F(Page, ComposedPageShowsInTheScreenDump)
{
    const uint32_t navy = argb(0xFF, 0x06, 0x5A, 0x8A);
    const uint32_t red = argb(0xFF, 0xFF, 0, 0);
    const uint32_t green = argb(0xFF, 0, 0xFF, 0);
    const uint32_t white = argb(0xFF, 0xFF, 0xFF, 0xFF);
    ASSERT_TRUE(writeSolidPng("page_bg.png", 240, 320, navy));
    ASSERT_TRUE(writeSolidPng("page_icon.png", 32, 32, red));
    ASSERT_TRUE(writeSolidPng("page_button.png", 240, 61, green));

    // The transparent input window on top, as the UI keeps it.
    LiteWindow* page = window(0, 0, 240, 320, true, 0);
    window(0, 0, 240, 320, true, 255);

    LiteImage* bg = nullptr;
    const DFBRectangle full{0, 0, 240, 320};
    ASSERT_EQ(DFB_OK, lite_new_image(page->box, &full, nullptr, &bg));
    lite_load_image(bg, imagePath("page_bg.png").c_str());

    LiteLabel* title = nullptr;
    const DFBRectangle titleRect{20, 20, 200, 64};
    ASSERT_EQ(DFB_OK, lite_new_label(page->box, &titleRect, nullptr, 20, &title));
    const DFBColor whiteColour{0xFF, 0xFF, 0xFF, 0xFF};
    lite_set_label_color(title, &whiteColour);
    lite_set_label_font(title, "NORVANEXRG_1_0_5_CID", LITE_FONT_PLAIN, 20, static_cast<DFBFontAttributes>(0x80));
    lite_set_label_alignment(title, LITE_LABEL_CENTER);
    lite_set_label_text(title, "\xE2\x96\x88\xE2\x96\x88\xE2\x96\x88");

    LiteImage* icon = nullptr;
    const DFBRectangle iconRect{104, 120, 32, 32};
    ASSERT_EQ(DFB_OK, lite_new_image(page->box, &iconRect, nullptr, &icon));
    lite_load_image(icon, imagePath("page_icon.png").c_str());

    LiteTextButton* ok = nullptr;
    const DFBRectangle okRect{0, 222, 240, 61};
    ASSERT_EQ(DFB_OK, lite_new_text_button(page->box, &okRect, "OK", nullptr, &ok));
    lite_set_text_button_image(ok, LITE_BS_NORMAL, imagePath("page_button.png").c_str());

    LiteButton* hidden = nullptr;
    const DFBRectangle hiddenRect{0, 160, 240, 40};
    ASSERT_EQ(DFB_OK, lite_new_button(page->box, &hiddenRect, nullptr, &hidden));
    lite_set_button_image(hidden, LITE_BS_NORMAL, imagePath("page_icon.png").c_str());
    lite_set_box_visible(LITE_BOX(hidden), 0);

    lite_set_window_opacity(page, 255);

    const std::string file = boardFile("/var/screens/page.png");
    ASSERT_TRUE(dumpPng(file));
    int w = 0;
    int h = 0;
    std::vector<uint32_t> px;
    ASSERT_TRUE(readPng(file, &w, &h, &px));
    ASSERT_EQ(240, w);
    ASSERT_EQ(320, h);
    auto at = [&](int x, int y) { return px[static_cast<size_t>(y) * 240 + static_cast<size_t>(x)]; };

    EXPECT_EQ(navy, at(5, 5));
    EXPECT_EQ(white, at(120, 30));  // the title's middle block
    EXPECT_EQ(navy, at(25, 30));    // centred: nothing at the box's left
    EXPECT_EQ(red, at(120, 136));
    EXPECT_EQ(navy, at(120, 180));  // the hidden button
    EXPECT_EQ(green, at(5, 230));
    EXPECT_EQ(navy, at(5, 300));
}

}  // namespace
