// The board's stand-in texts in the boxes the pages give them, laid out by
// the toolkit on headless DirectFB with the board's stand-in fonts: no text
// loses a line below its box or a word past its edge.
#include "lang.h"
#include "lang_files.h"
#include "lang_label.h"
#include "lang_lookup.h"
#include "multi_lang_api.h"
#include "test_lang_files.h"
#include "ui_harness.h"

#include <lite/font.h>
#include <lite/label.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// How a page sets its label up from the tag: the record's font and size, a
// width, and the box's 64 px height.
enum class Setup { EdgeMinusX, PlainWidth };

struct TextBox {
    const char* page;
    const char* tag;
    Setup setup;
    int width;
    // The height the page gives the box after the set-up; 0 keeps it.
    int height;
};

// The overlays' texts above their buttons and the feedback overlay's
// out-of-range text.
constexpr TextBox kTextBoxes[] = {
    {"power-off", "LS_POWEROFF", Setup::EdgeMinusX, 200, 0},
    {"power-off", "LS_POWEROFF_MSG", Setup::EdgeMinusX, 200, 0},
    {"power-off", "LS_POWEROFF_MSG_RCP", Setup::EdgeMinusX, 200, 0},
    {"key-battery-low", "LS_BATTERYLOW", Setup::EdgeMinusX, 200, 0},
    {"key-battery-low", "LS_BATTERYLOW_MSG", Setup::EdgeMinusX, 200, 3 * 20 + 4},
    {"key-battery-low", "LS_BATTERYLOW_MSG_RCP", Setup::EdgeMinusX, 200, 3 * 20 + 4},
    {"temperature warning", "LS_TEMPWARM", Setup::EdgeMinusX, 200, 0},
    {"temperature warning", "LS_TEMPWARM_MSG", Setup::EdgeMinusX, 200, 0},
    {"command feedback", "LS_FEEDBACK_OOR", Setup::PlainWidth, 216, 0},
};

// A text in one line of a box, in the font of a tag at a size of the
// page's own.
struct LineBox {
    const char* page;
    const char* text;
    const char* fontTag;
    int size;
    int width;
};

// The timer setting pages' time: 99 px beside AM or PM with the 12-hour
// clock, 160 px alone; and the AM/PM label.
constexpr LineBox kLineBoxes[] = {
    {"timer setting, 12-hour", "12:59", "LS_AC_LABEL_AM", 38, 99},
    {"timer setting, 12-hour", "01:05", "LS_AC_LABEL_AM", 38, 99},
    {"timer setting, 12-hour", "08:00", "LS_AC_LABEL_AM", 38, 99},
    {"timer setting, 24-hour", "23:59", "LS_AC_LABEL_AM", 38, 160},
    {"timer setting, unset", "--:--", "LS_AC_LABEL_AM", 38, 160},
    {"timer setting, AM or PM", "AM", "LS_AC_LABEL_AM", 26, 45},
    {"timer setting, AM or PM", "PM", "LS_AC_LABEL_PM", 26, 45},
};

class StandinFit : public keytest::ui::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        langtest::resetLanguage();
        ASSERT_EQ(0, set_current_lang_by_id(multi_language_enum_names[0].id));
        win_ = window(0, 0, 240, 320);
        ASSERT_NE(nullptr, win_);
    }
    void TearDown() override
    {
        UiTest::TearDown();
        langtest::resetLanguage();
    }

    // The labels set up from a tag take its font with these attributes.
    IDirectFBFont* fontOf(const char* tag, int size, DFBFontAttributes attributes = static_cast<DFBFontAttributes>(0x80))
    {
        LiteFont* font = nullptr;
        IDirectFBFont* dfb = nullptr;
        EXPECT_EQ(DFB_OK, lite_get_font(get_lang_font_by_tag(tag), LITE_FONT_PLAIN, size, attributes, &font));
        EXPECT_EQ(DFB_OK, lite_font(font, &dfb));
        return dfb;
    }

    int widthOf(IDirectFBFont* font, const std::string& text)
    {
        int width = 0;
        EXPECT_EQ(DFB_OK, font->GetStringWidth(font, text.c_str(), -1, &width));
        return width;
    }

    LiteWindow* win_ = nullptr;
};

TEST_F(StandinFit, EveryTextFitsTheBoxItsPageGivesIt)
{
    for (const TextBox& b : kTextBoxes) {
        const std::string what = std::string(b.page) + " " + b.tag;
        const langTextRecord_t* r = get_lang_struct_by_tag(b.tag);
        ASSERT_NE(nullptr, r) << what;
        const DFBRectangle start{0, 0, 1, 1};
        LiteLabel* label = nullptr;
        ASSERT_EQ(DFB_OK, lite_new_label(win_->box, &start, nullptr, 16, &label));
        if (b.setup == Setup::EdgeMinusX) {
            setup_label_by_tag_width(label, b.tag, b.width);
        } else {
            vek_setup_label_by_tag_width(label, b.tag, b.width);
        }
        if (b.height != 0) {
            DFBRectangle rect = label->box.rect;
            rect.h = b.height;
            ASSERT_EQ(DFB_OK, lite_set_box_rect(&label->box, &rect));
        }
        const DFBRectangle box = label->box.rect;
        // Lines follow each other at the font size from the box's top.
        const int lines = lite_get_label_total_lines(label);
        EXPECT_GE(lines, 1) << what;
        EXPECT_LE(lines * r->fontsize, box.h) << what << ": \"" << r->text << "\" takes " << lines << " lines of "
                                              << r->fontsize << " px in a box " << box.w << "x" << box.h;
        // No word is broken at the box's edge.
        IDirectFBFont* font = fontOf(b.tag, r->fontsize);
        ASSERT_NE(nullptr, font) << what;
        std::istringstream words(r->text);
        for (std::string word; words >> word;) {
            EXPECT_LE(widthOf(font, word), box.w) << what << ": \"" << word << "\"";
        }
        lite_destroy_box(&label->box);
    }
}

TEST_F(StandinFit, TimesFitTheirLine)
{
    for (const LineBox& b : kLineBoxes) {
        // The timer pages set their times' fonts without attributes.
        IDirectFBFont* font = fontOf(b.fontTag, b.size, DFFA_NONE);
        ASSERT_NE(nullptr, font) << b.page;
        EXPECT_LE(widthOf(font, b.text), b.width) << b.page << ": \"" << b.text << "\" at " << b.size << " px";
    }
}

}  // namespace
