// The climate pages' confirmation overlay on the headless toolkit, with
// language records of the test: hidden as built, up and down with the page's
// own widgets, cancel, confirm and the back key, and the texts centred by
// the heights of their measuring tags.
#include "climate_confirm.h"

#include "lang.h"
#include "test_lang_files.h"
#include "ui_harness.h"

#include <lite/box.h>
#include <lite/label.h>
#include <lite/text_button.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace keytest;
using langtest::Entry;

namespace {

// Builds the climate confirmation overlay in a real window, then shows it, taps it, sends it back
// and sets its texts, reading the results off the widgets. Two looks drive the cases, one with two
// texts and a make-way callback, one with a single text and none. The callbacks have no test
// object to write to, so they record into globals that SetUp clears. A test has to build the
// overlay before anything else, and show it before tapping.
int confirmed;
std::vector<bool> madeWay;

// Only counts and leaves the overlay alone, so a test can see that a confirm tap by itself does
// not take it down.
void onConfirm(LiteTextButton*, void*)
{
    ++confirmed;
}

// Keeps each argument in call order, so a missing or additional call shows up as well as a wrong
// value.
void makeWay(bool shown)
{
    madeWay.push_back(shown);
}

// Lives at file level because both looks hold its address; its window is filled in for the length
// of one test.
activity_t activity;

// The climate detail page's places and the timer overview's single text.
const ClimateConfirmLook kTwoTexts{&activity, {20, 0, 200, 64}, true, {0, 189, 240, 61}, {0, 243, 240, 61},
                                   nullptr,   "LS_CAPTION",     true, onConfirm,         makeWay};
// The null at the end means this page has nothing to move aside, so the overlay must work without
// that callback. Its buttons stay enabled while hidden, unlike those of kTwoTexts.
const ClimateConfirmLook kOneText{&activity, {20, 76, 200, 124}, false, {0, 189, 240, 61}, {0, 243, 240, 61},
                                  "LS_CAPTION", "LS_CAPTION",    false, onConfirm,         nullptr};

// Takes void* so labels, images and buttons can share one list; the cast relies on each widget
// starting with its LiteBox. Null counts as not visible, which covers the absent second text of
// kOneText.
bool visible(void* widget)
{
    return widget != nullptr && lite_is_box_visible(static_cast<LiteBox*>(widget)) != 0;
}

bool enabled(LiteTextButton* button)
{
    int on = -1;
    EXPECT_EQ(DFB_OK, lite_get_text_button_enable(button, &on));
    return on != 0;
}

class ClimateConfirmTest : public ui::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        langtest::resetLanguage();
        // The single-letter records serve as measuring tags: the number in each name equals its
        // last field, and the centring cases calculate with it as the text's height.
        langtest::writeLang(2, std::vector<Entry>{
                                   {"LS_AC_LABEL_CANCEL_BUTTON", "Cancel"},
                                   {"LS_CAPTION", "Start"},
                                   {"LS_OTHER_CAPTION", "Stop"},
                                   {"LS_PRIMARY", "Go", "", "NorvaneX", "22"},
                                   {"LS_SECONDARY", "Now", "", "NorvaneX", "20"},
                                   {"LS_22", "a", "", "NorvaneX", "22"},
                                   {"LS_20", "a", "", "NorvaneX", "20"},
                                   {"LS_100", "a", "", "NorvaneX", "100"},
                                   {"LS_96", "a", "", "NorvaneX", "96"},
                                   {"LS_99", "a", "", "NorvaneX", "99"},
                               });
        // The records have to be written before the language is selected, and without them the
        // checks on texts mean nothing, hence the fatal assertion.
        ASSERT_EQ(0, set_current_lang_by_id(2));
        win_ = window(0, 0, ui::kScreenWidth, ui::kScreenHeight);
        ASSERT_NE(nullptr, win_);
        activity.window = win_;
        confirmed = 0;
        madeWay.clear();
    }

    void TearDown() override
    {
        // The activity outlives the test, so it must not keep pointing at this test's window.
        activity.window = nullptr;
        UiTest::TearDown();
        langtest::resetLanguage();
    }

    // A tap at the middle of a button's box.
    void tap(LiteTextButton* button)
    {
        // The rect is relative to the parent box but is used as window coordinates, which agree
        // for boxes placed directly in the window's root box. A button at {0, 189, 240, 61} is
        // tapped at 120, 219.
        const DFBRectangle& r = LITE_BOX(button)->rect;
        ASSERT_TRUE(ui::deliver(win_, ui::Touch::Down, r.x + r.w / 2, r.y + r.h / 2));
        ASSERT_TRUE(ui::deliver(win_, ui::Touch::Up, r.x + r.w / 2, r.y + r.h / 2));
    }

    LiteWindow* win_ = nullptr;
    ClimateConfirm confirm_{};
};

TEST_F(ClimateConfirmTest, HiddenAsBuiltThenUpAndDownWithThePage)
{
    struct Case {
        const ClimateConfirmLook* look;
        bool disabledWhileHidden;
    } cases[] = {{&kTwoTexts, true}, {&kOneText, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.look->twoTexts ? "two texts" : "one text");
        // Without this the three calls recorded for the first look would still be there when the
        // second expects none.
        madeWay.clear();
        // The second pass builds into the struct the first one filled, so a look with one text
        // must also leave secondary null again.
        climateConfirmBuild(&confirm_, c.look, win_->box);
        ASSERT_NE(nullptr, confirm_.confirmButton);
        ASSERT_NE(nullptr, confirm_.cancelButton);
        EXPECT_EQ(c.look->twoTexts, confirm_.secondary != nullptr);
        EXPECT_STREQ("background_overlay.png", lite_get_image_name(confirm_.background));
        EXPECT_STREQ("button_standard.png", lite_get_text_button_image_name(confirm_.confirmButton));
        EXPECT_STREQ("button_cancel.png", lite_get_text_button_image_name(confirm_.cancelButton));
        EXPECT_STREQ("SID_LS_AC_LABEL_CANCEL_BUTTON", lite_get_text_button_sid(confirm_.cancelButton));
        // A look without a caption must give an empty string id, not a null one, which
        // EXPECT_STREQ tells apart.
        EXPECT_STREQ(c.look->confirmCaption != nullptr ? "SID_LS_CAPTION" : "",
                     lite_get_text_button_sid(confirm_.confirmButton));
        for (void* w : std::vector<void*>{confirm_.background, confirm_.primary, confirm_.secondary,
                                          confirm_.confirmButton, confirm_.cancelButton}) {
            EXPECT_FALSE(visible(w));
        }
        EXPECT_EQ(!c.disabledWhileHidden, enabled(confirm_.confirmButton));
        EXPECT_EQ(!c.disabledWhileHidden, enabled(confirm_.cancelButton));
        EXPECT_FALSE(climateConfirmCoversTouch(&confirm_));
        EXPECT_FALSE(climateConfirmBack(&confirm_)) << "nothing to take down";

        climateConfirmShow(&confirm_, true);
        EXPECT_EQ(1, confirm_.shown);
        // The second text is left out because it exists in only one look; it gets its own check
        // below.
        for (void* w : std::vector<void*>{confirm_.background, confirm_.primary, confirm_.confirmButton,
                                          confirm_.cancelButton}) {
            EXPECT_TRUE(visible(w));
        }
        EXPECT_EQ(c.look->twoTexts, visible(confirm_.secondary));
        EXPECT_TRUE(enabled(confirm_.confirmButton));
        EXPECT_TRUE(enabled(confirm_.cancelButton));
        EXPECT_TRUE(climateConfirmCoversTouch(&confirm_));

        // The result tells whether there was an overlay to take down: false above while it was
        // hidden, true here.
        EXPECT_TRUE(climateConfirmBack(&confirm_));
        EXPECT_EQ(0, confirm_.shown);
        EXPECT_FALSE(visible(confirm_.cancelButton));
        EXPECT_EQ(!c.disabledWhileHidden, enabled(confirm_.cancelButton));
        // Build reports false, show true and back false. The earlier back on the hidden overlay
        // must add no entry, or the list would be longer than three.
        const std::vector<bool> expected =
            c.look->makeWay != nullptr ? std::vector<bool>{false, true, false} : std::vector<bool>{};
        EXPECT_EQ(expected, madeWay) << "the page's widgets follow build, show and back";
    }
}

TEST_F(ClimateConfirmTest, CancelTakesItDownAndConfirmReachesThePage)
{
    climateConfirmBuild(&confirm_, &kTwoTexts, win_->box);
    climateConfirmShow(&confirm_, true);
    tap(confirm_.cancelButton);
    EXPECT_EQ(0, confirm_.shown);
    EXPECT_FALSE(visible(confirm_.background));
    EXPECT_EQ(0, confirmed);

    // Showing it again also proves that a cancelled overlay can come back without a new build.
    climateConfirmShow(&confirm_, true);
    tap(confirm_.confirmButton);
    EXPECT_EQ(1, confirmed);
    EXPECT_EQ(1, confirm_.shown) << "the page takes it down when it sends";
}

TEST_F(ClimateConfirmTest, TextsCentredByTheHeightsOfTheirMeasuringTags)
{
    // The second text starts where the first ends: 78 + 22 = 100, and (198 - 196) / 2 = 1 gives 1
    // + 100 = 101. A total of 199 exceeds 198, so the pair starts at 0 and the second lands at
    // 100.
    struct Case {
        const char* primaryMeasure;
        const char* secondaryMeasure;
        int primaryY;
        int secondaryY;
    } cases[] = {
        {"LS_22", "LS_20", 78, 100},  // (198 - 42) / 2
        {"LS_100", "LS_96", 1, 101},  // 196: still centred
        {"LS_100", "LS_99", 0, 100},  // 199: from the top
    };
    climateConfirmBuild(&confirm_, &kTwoTexts, win_->box);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.primaryMeasure) + "+" + c.secondaryMeasure);
        // The shown texts stay the same in each case and only the last two tags change, so the
        // positions can only come from the measuring tags. The overlay is never shown here:
        // placing works while it is hidden.
        climateConfirmSetTexts(&confirm_, {"LS_PRIMARY", "LS_SECONDARY", "LS_OTHER_CAPTION", "LS_CAPTION",
                                           c.primaryMeasure, c.secondaryMeasure});
        ASSERT_EQ(1, lite_get_label_total_lines(confirm_.primary));
        ASSERT_EQ(1, lite_get_label_total_lines(confirm_.secondary));
        EXPECT_EQ(20, LITE_BOX(confirm_.primary)->rect.x);
        EXPECT_EQ(c.primaryY, LITE_BOX(confirm_.primary)->rect.y);
        EXPECT_EQ(20, LITE_BOX(confirm_.secondary)->rect.x);
        EXPECT_EQ(c.secondaryY, LITE_BOX(confirm_.secondary)->rect.y);
        EXPECT_EQ(200, LITE_BOX(confirm_.secondary)->rect.w);
    }
    EXPECT_STREQ("SID_LS_PRIMARY", lite_get_label_sid(confirm_.primary));
    EXPECT_STREQ("SID_LS_SECONDARY", lite_get_label_sid(confirm_.secondary));
    // The look has no confirm caption, so this one can only come from the texts set above.
    EXPECT_STREQ("SID_LS_OTHER_CAPTION", lite_get_text_button_sid(confirm_.confirmButton));
}

TEST_F(ClimateConfirmTest, SingleTextFillsTheLooksBox)
{
    // With one text there is no measuring: the label keeps the look's whole box, 124 high,
    // whatever the text's own height.
    climateConfirmBuild(&confirm_, &kOneText, win_->box);
    climateConfirmSetText(&confirm_, "LS_PRIMARY");
    const DFBRectangle& r = LITE_BOX(confirm_.primary)->rect;
    EXPECT_EQ(20, r.x);
    EXPECT_EQ(76, r.y);
    EXPECT_EQ(200, r.w);
    EXPECT_EQ(124, r.h);
    EXPECT_STREQ("SID_LS_PRIMARY", lite_get_label_sid(confirm_.primary));
}

}  // namespace
