// A page composed of a background picture, labels, an image and buttons,
// checked in a screen dump.
#include "png_fixture.h"
#include "ui_harness.h"

#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

using namespace keytest::ui;

namespace {

// Builds pages from toolkit widgets and checks single pixels of the result. The first test writes
// solid-coloured pictures, assembles the page, raises its opacity and reads a screen dump back, so
// each colour tells which widget was drawn at a point. The second lets one thread add widgets and
// another update them while the test's own thread pumps the loop, then joins both and checks the
// final screen. Test pictures have to be on disk before a widget loads them.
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
    // Solid blocks instead of letters let one pixel inside the title be compared with exact white.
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

    // Raised only once all widgets are in place, just before the dump.
    lite_set_window_opacity(page, 255);

    const std::string file = boardFile("/var/screens/page.png");
    ASSERT_TRUE(dumpPng(file));
    int w = 0;
    int h = 0;
    std::vector<uint32_t> px;
    ASSERT_TRUE(readPng(file, &w, &h, &px));
    ASSERT_EQ(240, w);
    ASSERT_EQ(320, h);
    // Pixels lie row by row, so (5, 230) is entry 230 * 240 + 5 = 55205. The width and height
    // checks above keep the index in range.
    auto at = [&](int x, int y) { return px[static_cast<size_t>(y) * 240 + static_cast<size_t>(x)]; };

    EXPECT_EQ(navy, at(5, 5));
    EXPECT_EQ(white, at(120, 30));  // the title's middle block
    EXPECT_EQ(navy, at(25, 30));    // centred: nothing at the box's left
    // Inside the icon, which covers x 104 to 135 and y 120 to 151.
    EXPECT_EQ(red, at(120, 136));
    // The hidden button's box covers y 160 to 199, so the background must show here.
    EXPECT_EQ(navy, at(120, 180));  // the hidden button
    EXPECT_EQ(green, at(5, 230));
    // The button ends at y 282, so this point is background again.
    EXPECT_EQ(navy, at(5, 300));
}

TEST_F(Page, PageBuiltOnAThreadWhileAnotherUpdatesItsWidgetsAndTheLoopRuns)
{
    const uint32_t red = argb(0xFF, 0xFF, 0, 0);
    const uint32_t green = argb(0xFF, 0, 0xFF, 0);
    const uint32_t blue = argb(0xFF, 0, 0, 0xFF);
    ASSERT_TRUE(writeSolidPng("thread_icon.png", 20, 20, red));
    ASSERT_TRUE(writeSolidPng("thread_fg.png", 200, 20, green));
    ASSERT_TRUE(writeSolidPng("thread_bg.png", 200, 20, blue));
    ASSERT_TRUE(writeBrokenPng("thread_broken.png"));
    LiteWindow* page = window(0, 0, 240, 320, true, 255, DFBColor{0xFF, 0, 0, 0});

    // The status bar's thread: a clock label and a bar, redrawn all along.
    LiteLabel* clock = nullptr;
    LiteProgressBar* bar = nullptr;
    const DFBRectangle clockRect{60, 4, 120, 28};
    const DFBRectangle barRect{20, 290, 200, 20};
    // Both widgets exist before the status thread starts, since it uses them from its first round.
    ASSERT_EQ(DFB_OK, lite_new_label(page->box, &clockRect, nullptr, 16, &clock));
    ASSERT_EQ(DFB_OK, lite_new_progressbar(page->box, &barRect, nullptr, &bar));
    lite_set_progressbar_images(bar, imagePath("thread_fg.png").c_str(), imagePath("thread_bg.png").c_str());
    std::atomic<bool> stop{false};
    std::atomic<int> ticks{0};
    std::thread status([&] {
        for (int i = 0; !stop.load(); ++i) {
            // Hours run from 10 to 23 and minutes from 10 to 59, so the text is always five
            // characters long: i = 14 gives "10:24". The size check at the end relies on this.
            const std::string time = std::to_string(10 + i % 14) + ":" + std::to_string(10 + i % 50);
            lite_set_label_text(clock, time.c_str());
            lite_set_label_sid(clock, time.c_str());
            // Steps through 0.0 to 1.0 in tenths, then starts again.
            lite_set_progressbar_value(bar, static_cast<float>(i % 11) / 10.0f);
            lite_update_box(LITE_BOX(clock), nullptr);
            ticks.fetch_add(1);
            usleep(100);
        }
        // Leaves the bar full whichever round was the last, so that its final pixels are
        // predictable.
        lite_set_progressbar_value(bar, 1.0f);
    });

    // The page, built by a page thread.
    std::atomic<bool> built{false};
    std::thread builder([&] {
        for (int i = 0; i < 8; ++i) {
            LiteImage* icon = nullptr;
            // Icons start 28 apart and are 20 wide; the last, at i = 7, covers x 206 to 225 and
            // still fits the page.
            const DFBRectangle r{10 + 28 * i, 60, 20, 20};
            lite_new_image(page->box, &r, nullptr, &icon);
            // Icons 3 and 7 get the undecodable file, so failed loads happen among good ones while
            // the other thread is busy.
            lite_load_image(icon, imagePath(i % 4 == 3 ? "thread_broken.png" : "thread_icon.png").c_str());
            LiteLabel* l = nullptr;
            const DFBRectangle lr{0, 100 + 20 * i, 240, 20};
            lite_new_label(page->box, &lr, nullptr, 16, &l);
            lite_set_label_font(l, "NORVANERG_3_000", LITE_FONT_PLAIN, 14 + i % 3, static_cast<DFBFontAttributes>(0x80));
            lite_set_label_text(l, "Climate on at departure");
            LiteTextButton* b = nullptr;
            const DFBRectangle br{200, 0, 40, 20};
            lite_new_text_button(LITE_BOX(l), &br, "OK", nullptr, &b);
            lite_set_text_button_image(b, LITE_BS_NORMAL, imagePath("thread_icon.png").c_str());
            lite_update_box(page->box, nullptr);
        }
        built = true;
    });
    // Asks for more than 50 status rounds as well as a finished page, so the test cannot end
    // before the status thread has done real work.
    ASSERT_TRUE(pumpUntil(page, [&] { return built.load() && ticks.load() > 50; }));
    builder.join();
    stop = true;
    status.join();
    // Redraws after both threads have ended, so the pixels below show the final state of the
    // widgets.
    lite_update_box(page->box, nullptr);

    EXPECT_EQ(red, pixel(15, 65));
    // Icon 3 starts at x = 10 + 84 = 94, so this reads x = 99, where the page's black background
    // must remain.
    EXPECT_EQ(argb(0xFF, 0, 0, 0), pixel(10 + 28 * 3 + 5, 65));  // the broken picture
    // The bar covers x 20 to 219, so its last column is green only when the bar is completely
    // full.
    EXPECT_EQ(green, pixel(219, 300));
    EXPECT_EQ(std::string(lite_get_label_sid(clock)).size(), 5u);
}

}  // namespace
