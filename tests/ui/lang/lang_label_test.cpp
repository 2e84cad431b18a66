// Labels, buttons and images set up from tags, on the headless toolkit.
#include "lang.h"
#include "lang_label.h"
#include "lang_lookup.h"
#include "lang_widgets.h"
#include "test_lang_files.h"
#include "ui_harness.h"

#include <lite/lite.h>
#include <lite/test_hooks.h>

#include <gtest/gtest.h>

namespace {

using langtest::Entry;

// Each test starts with language 2 loaded from a freshly written file and an empty 240x320 window.
// The three records differ in alignment, x and y, so the box a widget ends up with shows which
// record and which rule were applied. The width of 240 matters: the expected label widths in the
// tests are worked out from it.
class LangLabel : public keytest::ui::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        langtest::resetLanguage();
        // The fields run tag, text, sid, font style, font size, x, y, alignment. An empty sid is
        // filled in as "SID_" plus the tag, which is why the text tests expect "SID_LS_LEFT20".
        // Changing an x or y here changes the expected boxes in BoxFollowsTheRecordAndTheVariant.
        langtest::writeLang(2, std::vector<Entry>{{"LS_RIGHT20", "right", "", "LATIN", "20", "20", "30", "right"},
                                                  {"LS_LEFT20", "left", "", "LATIN", "18", "20", "40", "left"},
                                                  {"LS_CENTER", "center", "", "NorvaneX", "16", "50", "60", "center"}});
        // The file must be written before this call reads it. A fatal failure here or in the
        // window check below makes gtest skip the test body, so the tests can use win_ without
        // checking it again.
        ASSERT_EQ(0, set_current_lang_by_id(2));
        win_ = window(0, 0, 240, 320);
        ASSERT_NE(nullptr, win_);
    }
    void TearDown() override
    {
        // Call tracing is a global switch that SecondColourOnlyWhenItIsNotTransparent turns on.
        // Turning it off here covers a test that ends early as well, so no later test runs with it
        // on.
        lite_test_trace_enable(0);
        UiTest::TearDown();
        langtest::resetLanguage();
    }

    // Makes a label at 7,9 with size 100x20. These numbers serve as markers: a setup call that
    // does not move the label leaves 7,9, and one that does nothing at all leaves the height at
    // 20. The result is null if creation fails, so a caller that dereferences it has to check
    // first.
    LiteLabel* label()
    {
        const DFBRectangle rect{7, 9, 100, 20};
        LiteLabel* l = nullptr;
        EXPECT_EQ(DFB_OK, lite_new_label(win_->box, &rect, nullptr, 16, &l));
        return l;
    }

    LiteWindow* win_ = nullptr;
};

struct Rect {
    int x, y, w, h;
};

// Without a given width, the tag variants take the window's 240 less x, and less x twice for right
// alignment: 240 - 20 = 220 for LS_LEFT20, 240 - 2 * 20 = 200 for LS_RIGHT20, 240 - 50 = 190 for
// LS_CENTER. A given width loses x once even when right-aligned: 200 - 20 = 180. The vek_ variants
// use the given width unchanged, with 0 meaning the full 240. The noPos variants and the headline
// keep the label at 7,9.
TEST_F(LangLabel, BoxFollowsTheRecordAndTheVariant)
{
    // The lambdas capture nothing, so they convert to the plain function pointer in setup. That
    // gives setup calls with different parameter lists one common signature.
    struct Case {
        const char* what;
        void (*setup)(LiteLabel*, const char*);
        const char* tag;
        Rect rect;
    } cases[] = {
        {"right-aligned at x 20", [](LiteLabel* l, const char* t) { setup_label_by_tag(l, t); }, "LS_RIGHT20",
         {20, 30, 200, 64}},
        {"left-aligned at x 20", [](LiteLabel* l, const char* t) { setup_label_by_tag(l, t); }, "LS_LEFT20",
         {20, 40, 220, 64}},
        {"centred at x 50", [](LiteLabel* l, const char* t) { setup_label_by_tag(l, t); }, "LS_CENTER",
         {50, 60, 190, 64}},
        {"width 200 given", [](LiteLabel* l, const char* t) { setup_label_by_tag_width(l, t, 200); }, "LS_RIGHT20",
         {20, 30, 180, 64}},
        {"not moved, still less x", [](LiteLabel* l, const char* t) { setup_label_by_tag_noPos(l, t); },
         "LS_RIGHT20", {7, 9, 200, 64}},
        {"not moved, width given", [](LiteLabel* l, const char* t) { setup_label_by_tag_width_noPos(l, t, 200); },
         "LS_LEFT20", {7, 9, 180, 64}},
        {"colour, not moved",
         [](LiteLabel* l, const char* t) { setup_label_by_tag_color_noPos(l, t, &Colors[7]); }, "LS_LEFT20",
         {7, 9, 220, 64}},
        {"colour and width", [](LiteLabel* l, const char* t) { setup_label_by_tag_color_width(l, t, &Colors[7], 100); },
         "LS_LEFT20", {20, 40, 80, 64}},
        {"colour and style",
         [](LiteLabel* l, const char* t) { setup_label_by_tag_color_style(l, t, &Colors[7], LITE_FONT_BOLD); },
         "LS_RIGHT20", {20, 30, 200, 64}},
        {"plain width 0", [](LiteLabel* l, const char* t) { vek_setup_label_by_tag_width(l, t, 0); }, "LS_RIGHT20",
         {20, 30, 240, 64}},
        {"plain width 100", [](LiteLabel* l, const char* t) { vek_setup_label_by_tag_width(l, t, 100); }, "LS_LEFT20",
         {20, 40, 100, 64}},
        {"plain, not moved", [](LiteLabel* l, const char* t) { vek_setup_label_by_tag_width_noPos(l, t, 0); },
         "LS_LEFT20", {7, 9, 240, 64}},
        {"plain colour",
         [](LiteLabel* l, const char* t) { vek_setup_label_by_tag_color_width(l, t, &Colors[4], 150); }, "LS_RIGHT20",
         {20, 30, 150, 64}},
        {"plain colour, not moved",
         [](LiteLabel* l, const char* t) { vek_setup_label_by_tag_color_width_noPos(l, t, &Colors[4], 0); },
         "LS_RIGHT20", {7, 9, 240, 64}},
        {"headline", [](LiteLabel* l, const char* t) { setup_label_as_headline(l, t); }, "LS_RIGHT20",
         {7, 9, 200, 64}},
        {"unknown tag", [](LiteLabel* l, const char* t) { setup_label_by_tag(l, t); }, "LS_NOPE", {7, 9, 100, 20}},
        {"no colour", [](LiteLabel* l, const char* t) { setup_label_by_tag_color(l, t, nullptr); }, "LS_LEFT20",
         {7, 9, 100, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new label for each row keeps the position, size and text set by one variant from
        // showing up in the next row's result.
        LiteLabel* l = label();
        ASSERT_NE(nullptr, l);
        c.setup(l, c.tag);
        const DFBRectangle& r = l->box.rect;
        EXPECT_EQ(c.rect.x, r.x);
        EXPECT_EQ(c.rect.y, r.y);
        EXPECT_EQ(c.rect.w, r.w);
        EXPECT_EQ(c.rect.h, r.h);
        // Every successful setup leaves a height of 64, so the expected height also tells whether
        // the text should have changed. The two rows that keep height 20, an unknown tag and a
        // null colour, must leave the text empty too, even though LS_LEFT20 itself exists.
        const bool known = c.rect.h == 64;
        EXPECT_STREQ(known ? get_sid_by_tag(c.tag) : "", lite_get_label_sid(l));
    }
}

// Colors[0] stands for transparent here: with it, neither the second colour nor the second text is
// set. The counts add up over both calls, so after the second call each of those is 1 while the
// font, set by both calls, is at 2.
TEST_F(LangLabel, SecondColourOnlyWhenItIsNotTransparent)
{
    LiteLabel* l = label();
    // The reset comes after the label is made, so calls made while creating it are not counted.
    lite_test_trace_reset();
    lite_test_trace_enable(1);
    setup_label_by_tag_color2(l, "LS_LEFT20", &Colors[1], &Colors[0], nullptr);
    EXPECT_EQ(0, lite_test_trace_count("lite_set_label_color2"));
    EXPECT_EQ(0, lite_test_trace_count("lite_set_label_text2"));
    setup_label_by_tag_color2(l, "LS_LEFT20", &Colors[1], &Colors[7], " more");
    EXPECT_EQ(1, lite_test_trace_count("lite_set_label_color2"));
    EXPECT_EQ(1, lite_test_trace_count("lite_set_label_text2"));
    EXPECT_EQ(2, lite_test_trace_count("lite_set_label_font"));
}

// Setting a text by tag stores the record's sid rather than its text, and an unknown tag is stored
// as it stands. Text buttons follow the same rule. The by_str calls store the given string without
// a lookup.
TEST_F(LangLabel, TextsByTagOrByString)
{
    LiteLabel* l = label();
    vek_lite_set_label_text_by_id(l, "LS_LEFT20");
    EXPECT_STREQ("SID_LS_LEFT20", lite_get_label_sid(l));
    vek_lite_set_label_text_by_id(l, "LS_NOPE");
    EXPECT_STREQ("LS_NOPE", lite_get_label_sid(l));
    vek_lite_set_label_text_by_str(l, "12 km");
    EXPECT_STREQ("12 km", lite_get_label_sid(l));
    // A null label or null tag returns 0 and changes nothing, so the "12 km" set before is still
    // there afterwards.
    EXPECT_EQ(0, vek_lite_set_label_text_by_id(nullptr, "LS_LEFT20"));
    EXPECT_EQ(0, vek_lite_set_label_text_by_id(l, nullptr));
    EXPECT_STREQ("12 km", lite_get_label_sid(l));

    const DFBRectangle rect{0, 100, 100, 40};
    LiteTextButton* b = nullptr;
    ASSERT_EQ(DFB_OK, lite_new_text_button(win_->box, &rect, "", nullptr, &b));
    vek_lite_set_text_button_caption_by_id(b, "LS_CENTER");
    EXPECT_STREQ("SID_LS_CENTER", lite_get_text_button_sid(b));
    vek_lite_set_text_button_caption_by_id(b, "LS_NOPE");
    EXPECT_STREQ("LS_NOPE", lite_get_text_button_sid(b));
    vek_lite_set_text_button_caption_by_str(b, "OK");
    EXPECT_STREQ("OK", lite_get_text_button_sid(b));
}

// The base name is what follows the last slash: the whole string when there is no slash, an empty
// string when the path ends in one, and null for null. The image, button and text button loaders
// take the full path, but the widget reports the base name.
TEST_F(LangLabel, ImagesCarryTheirBaseName)
{
    EXPECT_STREQ("separator.png", get_image_name("/usr/local/share/zol/image/separator.png"));
    EXPECT_STREQ("plain.png", get_image_name("plain.png"));
    EXPECT_STREQ("", get_image_name("/usr/local/"));
    EXPECT_EQ(nullptr, get_image_name(nullptr));

    const DFBRectangle rect{0, 0, 20, 20};
    LiteImage* image = nullptr;
    ASSERT_EQ(DFB_OK, lite_new_image(win_->box, &rect, nullptr, &image));
    EXPECT_EQ(0, vek_lite_load_image(image, "/usr/local/share/zol/image/separator.png"));
    EXPECT_STREQ("separator.png", lite_get_image_name(image));

    LiteButton* button = nullptr;
    ASSERT_EQ(DFB_OK, lite_new_button(win_->box, &rect, nullptr, &button));
    EXPECT_EQ(0, vek_lite_set_button_image(button, LITE_BS_NORMAL, "/usr/local/share/zol/image/btn_ok.png"));
    EXPECT_STREQ("btn_ok.png", lite_get_button_image_name(button));

    LiteTextButton* text = nullptr;
    ASSERT_EQ(DFB_OK, lite_new_text_button(win_->box, &rect, "", nullptr, &text));
    EXPECT_EQ(0, vek_lite_set_text_button_image(text, 0, "/usr/local/share/zol/image/btn_text.png"));
    EXPECT_STREQ("btn_text.png", lite_get_text_button_image_name(text));
}

}  // namespace
