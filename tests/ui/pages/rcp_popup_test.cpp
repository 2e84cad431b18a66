// The parking pop-ups on keyapp's own pages in the test's process: the text
// relation table, the tags made from a text id, the layouts by row kind, the
// callbacks and what a pop-up does to the touch panel's reports.
#include "keyapp_inproc.h"
#include "keyapp_process.h"
#include "lang_files.h"
#include "pages.h"
#include "rcp_context.h"
#include "rcp_popup.h"
#include "standin_texts.h"
#include "ui_core_rig.h"

#include <lite/box.h>
#include <lite/label.h>
#include <lite/test_hooks.h>
#include <lite/text_button.h>

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

using namespace keytest;

namespace {

constexpr const char* kReportFlag = "/sys/class/input/input1/tsReportFlag";

std::string reportFlag()
{
    std::string text = readText(keyapp::boardPath(kReportFlag));
    return text.empty() ? text : text.substr(0, 1);
}

// Starts the key in this process and builds the parking page's views as its
// first appearance does.
void startWithPopupView()
{
    ASSERT_TRUE(keyapp::start());
    ASSERT_TRUE(uicore::onUi([] { hero51Act.willAppear(&hero51Act); }));
}

void setup(uint32_t id, int force = 0, RcpPopupCallback type = nullptr, RcpPopupCallback click = nullptr,
           RcpPopupCallback close = nullptr)
{
    ASSERT_TRUE(uicore::onUi([=] { rcpPopupViewSetup(id, type, click, close, force); }));
}

bool visible(LiteBox* box)
{
    bool shown = false;
    uicore::onUi([&] { shown = lite_is_box_visible(box) != 0; });
    return shown;
}

DFBRectangle rectOf(LiteBox* box)
{
    DFBRectangle rect{};
    uicore::onUi([&] { rect = box->rect; });
    return rect;
}

std::string primarySid()
{
    std::string sid;
    uicore::onUi([&] {
        const char* s = lite_get_label_sid(rcpPopupViewRef->primary);
        sid = s != nullptr ? s : "";
    });
    return sid;
}

std::vector<int> typeCalls, closeCalls;
void recordType(int type) { typeCalls.push_back(type); }
void recordClose(int type) { closeCalls.push_back(type); }

std::string tagOf(uint32_t id)
{
    char primary[RCP_TAG_SIZE];
    char secondary[RCP_TAG_SIZE];
    rcpTextTags(id, primary, secondary);
    return primary;
}

}  // namespace

TEST(RcpTextRelation, EveryRowHasBothTextsAndTheTagsFollowTheIdsLowEightBits)
{
    std::set<std::string> tags;
    const standin::StandinTextTables all = standin::allTextTables();
    for (size_t t = 0; t < all.count; ++t) {
        for (size_t i = 0; i < all.tables[t]->count; ++i) {
            tags.insert(all.tables[t]->rows[i].tag);
        }
    }
    for (int row = 0; row < RCP_TEXT_RELATION_COUNT; ++row) {
        char primary[RCP_TAG_SIZE];
        char secondary[RCP_TAG_SIZE];
        rcpTextTags(rcpTextRelationGetID(row), primary, secondary);
        EXPECT_EQ(1u, tags.count(primary)) << "row " << row;
        EXPECT_EQ(1u, tags.count(secondary)) << "row " << row;
    }
    struct Case {
        uint32_t id;
        const char* tag;
    };
    const Case cases[] = {{2, "LS_RCP_TEXT_0000_0010"},   {68, "LS_RCP_TEXT_0100_0100"},
                          {251, "LS_RCP_TEXT_1111_1011"}, {256, "LS_RCP_TEXT_0000_0000"},
                          {257, "LS_RCP_TEXT_0000_0000"}, {300, "LS_RCP_TEXT_0000_0000"}};
    for (const Case& c : cases) {
        char primary[RCP_TAG_SIZE];
        char secondary[RCP_TAG_SIZE];
        rcpTextTags(c.id, primary, secondary);
        EXPECT_STREQ(c.tag, primary) << c.id;
        EXPECT_EQ(std::string(c.tag) + "_S", secondary) << c.id;
    }
}

TEST(RcpTextRelation, ConfirmationOnlyForOkAndStoppingCancelAndNoneWithoutARow)
{
    // OK (2), CANCEL that stops (72), CANCEL (19), ACTIVATE (63), waiting
    // (15), none (68), ids without a row (9, 100, 255).
    const std::pair<uint32_t, int> cases[] = {{2, 1},  {72, 1}, {19, 0}, {63, 0}, {15, 0},
                                             {68, 0}, {9, 0},  {100, 0}, {255, 0}};
    for (const auto& [id, expected] : cases) {
        EXPECT_EQ(expected, checkNeedToSetConfirmationBit(id)) << id;
    }
    EXPECT_EQ(nullptr, findRcpTextRelation(9));
    ASSERT_NE(nullptr, findRcpTextRelation(254));
    EXPECT_EQ(RCP_TRIANGLE_OUT_OF_RANGE, findRcpTextRelation(68)->triangle);
    EXPECT_EQ(4, rcpVehicleNumber(77));
    EXPECT_EQ(15, rcpVehicleNumber(112));
    EXPECT_EQ(1, rcpVehicleNumber(86));
}

TEST(RcpPopupView, EachKindOfRowIsLaidOutByTheHeightsOfItsTexts)
{
    startWithPopupView();
    RcpPopupView* view = rcpPopupViewRef;

    // The tags of the id, whether it has a row or not.
    for (uint32_t id : {2u, 68u, 251u, 256u, 300u}) {
        const size_t from = keyapp::log().size();
        setup(id, 1);
        const std::string tag = tagOf(id);
        EXPECT_NE(std::string::npos, keyapp::waitLog("rcpPrimaryTextLabelName:" + tag + ", rcpSecondary:" + tag + "_S",
                                                     from))
            << id;
        EXPECT_TRUE(visible(LITE_BOX(view->background))) << id;
        if (findRcpTextRelation(id) != nullptr) {
            EXPECT_NE(std::string::npos, keyapp::waitLog("Hero51_popup: " + standin::standInSid(tag.c_str()), from));
        } else {
            EXPECT_NE(std::string::npos, keyapp::waitLog("Error: Unknow RCP text", from));
            EXPECT_FALSE(visible(LITE_BOX(view->button))) << id;
        }
    }

    // Unknown id: only the dimmed background.
    setup(0);
    setup(100);
    EXPECT_TRUE(visible(LITE_BOX(view->background)));
    EXPECT_FALSE(visible(LITE_BOX(view->primary)));
    EXPECT_FALSE(visible(LITE_BOX(view->triangle)));
    EXPECT_FALSE(visible(LITE_BOX(view->image)));

    // A picture: the texts centred in the top 150 pixels, the vehicle beside
    // the pictures 01 to 03.
    setup(47);
    EXPECT_EQ(150, rectOf(rcpOverlayList->box).h);
    EXPECT_TRUE(visible(LITE_BOX(view->image)));
    EXPECT_TRUE(visible(LITE_BOX(view->vehicle)));
    DFBRectangle p = rectOf(LITE_BOX(view->primary));
    DFBRectangle s = rectOf(LITE_BOX(view->secondary));
    EXPECT_EQ(20, p.x);
    EXPECT_EQ(p.y + p.h - 2, s.y);
    EXPECT_LE(std::abs(p.y - (150 - (s.y + s.h - 2))), 1);
    EXPECT_EQ(0, getSimpleListItemCount(rcpOverlayList));

    // No button, a triangle: the triangle 70 pixels over the texts, all
    // centred in the screen; the touch panel's reports off.
    setup(8);
    EXPECT_FALSE(visible(LITE_BOX(view->image)));
    EXPECT_FALSE(visible(LITE_BOX(view->vehicle)));
    EXPECT_FALSE(visible(LITE_BOX(view->button)));
    DFBRectangle t = rectOf(LITE_BOX(view->triangle));
    p = rectOf(LITE_BOX(view->primary));
    s = rectOf(LITE_BOX(view->secondary));
    EXPECT_TRUE(visible(LITE_BOX(view->triangle)));
    EXPECT_EQ(t.y + 70, p.y);
    EXPECT_LE(std::abs(t.y - (320 - (s.y + s.h - 2))), 1);
    EXPECT_EQ("0", reportFlag());

    // The waiting animation takes the triangle's place; reports off. Its
    // frames are decoded while it runs, and only then.
    const auto decodedFrames = [view] {
        int n = 0;
        for (LiteImage* frame : view->donuts) {
            n += lite_test_image_has_picture(frame);
        }
        return n;
    };
    EXPECT_EQ(0, decodedFrames());
    setup(15);
    EXPECT_FALSE(visible(LITE_BOX(view->triangle)));
    p = rectOf(LITE_BOX(view->primary));
    EXPECT_EQ(rectOf(LITE_BOX(view->donuts[0])).y + 70, p.y);
    EXPECT_EQ("0", reportFlag());
    EXPECT_EQ(RCP_DONUT_FRAME_COUNT, decodedFrames());

    // A button: the list ends above it; the caption by its tag.
    setup(2);
    EXPECT_EQ(250, rectOf(rcpOverlayList->box).h);
    EXPECT_TRUE(visible(LITE_BOX(view->button)));
    std::string caption;
    uicore::onUi([&] { caption = lite_get_text_button_sid(view->button); });
    EXPECT_EQ(standin::standInSid("LS_RCP_BUTTON_OK"), caption);

    // Closing puts the reports back on and lets the frames go.
    ASSERT_TRUE(uicore::onUi([] { disablePopup(); }));
    EXPECT_EQ("1", reportFlag());
    EXPECT_FALSE(visible(LITE_BOX(view->background)));
    EXPECT_FALSE(visible(rcpOverlayList->box));
    EXPECT_EQ(0, decodedFrames());
}

TEST(RcpPopupView, RepeatsForceAndCloseCallbacksAndTheStateTwoVariant)
{
    startWithPopupView();
    RcpPopupView* view = rcpPopupViewRef;

    setup(2, 0, recordType, nullptr, recordClose);
    EXPECT_EQ(std::vector<int>{1}, typeCalls);
    // The same id again: nothing; forced: built again, the close callback
    // of the one it replaces runs with that one's button type.
    setup(2, 0, recordType, nullptr, recordClose);
    EXPECT_EQ(std::vector<int>{1}, typeCalls);
    EXPECT_TRUE(closeCalls.empty());
    setup(2, 1, recordType, nullptr, recordClose);
    EXPECT_EQ((std::vector<int>{1, 1}), typeCalls);
    EXPECT_EQ(std::vector<int>{1}, closeCalls);

    closeCalls.clear();

    // A plain close runs no close callback, and the next pop-up no longer
    // has one to run.
    ASSERT_TRUE(uicore::onUi([] { disablePopup(); }));
    setup(19, 0, recordType, nullptr, nullptr);
    EXPECT_TRUE(closeCalls.empty());
    EXPECT_EQ(2, typeCalls.back());

    // A close callback runs only when a later setup replaces its pop-up.
    setup(63, 0, nullptr, nullptr, recordClose);
    EXPECT_TRUE(closeCalls.empty());
    setup(0);
    EXPECT_EQ(std::vector<int>{3}, closeCalls);
    EXPECT_FALSE(visible(LITE_BOX(view->background)));
    EXPECT_FALSE(visible(LITE_BOX(view->primary)));

    // Id 0 through state 2's setup shows row 0.
    ASSERT_TRUE(uicore::onUi([] { rcpState2PopupViewSetup(0, nullptr, nullptr, nullptr, 1); }));
    EXPECT_TRUE(visible(LITE_BOX(view->primary)));
    EXPECT_EQ(standin::standInSid("LS_RCP_TEXT_0000_0000"), primarySid());
}

TEST(RcpPopupView, ALongTextScrollsInTheList)
{
    // A language file whose secondary text of id 2 takes many lines.
    std::string file = standin::standInLanguageFile();
    const std::string key = "Check the surroundings of the vehicle, then confirm with OK to go on parking.";
    const size_t at = file.find(key);
    ASSERT_NE(std::string::npos, at);
    std::string longText;
    for (int i = 0; i < 12; ++i) {
        longText += "Check every side of the vehicle before it moves. ";
    }
    file.replace(at, key.size(), longText);
    for (const multi_language_enum_name_t& row : multi_language_enum_names) {
        if (row.id == 0) {
            break;
        }
        char path[kLangPathSize];
        lang_file_path(row.id, path, sizeof path);
        std::ofstream(keyapp::boardPath(path)) << file;
    }
    startWithPopupView();
    RcpPopupView* view = rcpPopupViewRef;

    setup(2);
    EXPECT_EQ(3, getSimpleListItemCount(rcpOverlayList));
    const DFBRectangle s = rectOf(LITE_BOX(view->secondary));
    EXPECT_EQ(12 * 16 + 2 + 10, s.h);
    int before = 0;
    int after = 0;
    ASSERT_TRUE(uicore::onUi([&] {
        before = rcpOverlayList->offset;
        draging(rcpOverlayList, -20);
        after = rcpOverlayList->offset;
    }));
    EXPECT_EQ(before - 20, after);
    // The next pop-up takes the items out again.
    setup(8);
    EXPECT_EQ(0, getSimpleListItemCount(rcpOverlayList));
}
