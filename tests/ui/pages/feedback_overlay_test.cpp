// The command feedback and vehicle image overlays on keyapp's own pages in
// the test's process. The vehicle's hard-key frames come from the MCU; the
// events the overlays get on the UI thread are sent as their senders send
// them, since no input reaches an acknowledged command's pictures.
#include "feedbackScreen.h"
#include "info_manager.h"
#include "keyapp_inproc.h"
#include "pages.h"
#include "standin_images.h"
#include "standin_texts.h"
#include "state.h"
#include "statehandler.h"
#include "ui_activity.h"
#include "ui_core_rig.h"
#include "ui_harness.h"
#include "ui_services.h"
#include "vehicle_frames.h"

#include <lite/box.h>
#include <lite/event_loop.h>
#include <lite/image.h>
#include <lite/label.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using namespace keytest;

namespace {

// The number of the MCU frame that hardKey() sends. The event numbers below go straight into the
// activities' onEvent(), so they have to stay equal to the ones those handlers act on.
constexpr uint16_t kHardKey = 0x65;
constexpr int kEventRefresh = 12;
constexpr int kEventDismiss = 13;
constexpr int kEventCancelDismiss = 29;
constexpr int kEventShowImage = 24;
// Positions in the child list of the feedback window's box. shown() indexes and casts by them
// without a check, so the order here must follow the order of the window's boxes.
enum FeedbackBox { FB_BACKGROUND, FB_PICTURE, FB_TEXT };

// The state is read on the UI thread, and -1 is left when the read did not run there.
int uiState()
{
    int state = -1;
    uicore::onUi([&state] { state = get_current_ui_state(); });
    return state;
}

// A hard-key frame: byte 1 bit 7 the vehicle's acknowledgement, byte 2 its
// command bits. Waits until the info manager posted its overlay request.
void hardKey(uint8_t acknowledged, uint8_t commands)
{
    // The log's size is taken before the frame goes out, so the wait cannot be satisfied by the
    // line of an earlier command.
    const size_t from = keyapp::log().size();
    ASSERT_EQ(0, keyapp::mcu().sendFrame(kHardKey, 1, {0x00, acknowledged, commands}));
    ASSERT_NE(std::string::npos, keyapp::waitLog("startFeedbackActivity", from));
    ASSERT_TRUE(uicore::sync());
}

// A fatal assertion in a helper only returns from that helper, so the tests wrap these calls in
// ASSERT_NO_FATAL_FAILURE to stop as well.
void sendToFeedback(int id)
{
    ASSERT_TRUE(uicore::onUi([id] { feedbackAct.onEvent(id, nullptr); }));
}

struct Shown {
    std::string picture;
    int y = -1;
    bool text = false;
    // The default 0 is neither a pending time-out, which is above 0, nor the -1 that a cancel
    // leaves.
    int dismissId = 0;
};

// Takes all fields in one call on the UI thread, so they belong to the same moment. The picture's
// name is kept as a string of its own and stays valid for comparison after the page has changed.
// The feedback window must exist already.
Shown shown()
{
    Shown s;
    uicore::onUi([&s] {
        LiteBox** boxes = feedbackAct.window->box->children;
        s.picture = lite_get_image_name(reinterpret_cast<LiteImage*>(boxes[FB_PICTURE]));
        s.y = boxes[FB_PICTURE]->rect.y;
        s.text = lite_is_box_visible(boxes[FB_TEXT]) != 0;
        s.dismissId = dismiss_id;
    });
    return s;
}

// Brings every feedback test to the same beginning: command bit 0x02 with the acknowledgement bit
// clear gives the out-of-range picture. The wait for the UI state makes sure the window is there
// before shown() reaches into it.
void startWithOutOfRange()
{
    ASSERT_TRUE(keyapp::start());
    ASSERT_NO_FATAL_FAILURE(hardKey(0x00, 0x02));
    ASSERT_TRUE(ui::waitUntil([] { return uiState() == UI_STATE_FEEDBACK; }));
}

// --- Command feedback ------------------------------------------------------------

struct KindCase {
    uint8_t commands;
    const char* picture;  // nullptr: the picture before stays
};

// Each case runs on the page the case before left. The lowest set bit decides: 0x03 has bits 0 and
// 1 set and shows the unlock picture of bit 0, not the lock picture that 0x02 gives. 0x00 and 0xE0
// have none of the bits 0 to 3, so the panic picture and its time-out have to survive both.
TEST(FeedbackKinds, AnAcknowledgedCommandShowsItsFirstCommandBitAndNoneKeepsPictureAndTimeOut)
{
    ASSERT_NO_FATAL_FAILURE(startWithOutOfRange());
    Shown before = shown();
    EXPECT_EQ("vehicle_out_of_range_04.png", before.picture);
    EXPECT_EQ(0, before.y);
    EXPECT_TRUE(before.text);
    // The board's SKU ends in "4": a US key.
    const KindCase cases[] = {
        {0x02, "vehicle_locked_04.png"}, {0x03, "vehicle_unlocked_04.png"}, {0x04, "vehicle_trunk_04.png"},
        {0x08, "vehicle_panic_04.png"},  {0x00, nullptr},                   {0xE0, nullptr},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.commands));
        ASSERT_NO_FATAL_FAILURE(hardKey(0x80, c.commands));
        // The refresh comes after the frame, so the page is drawn from the command bits just
        // received.
        ASSERT_NO_FATAL_FAILURE(sendToFeedback(kEventRefresh));
        const Shown now = shown();
        if (c.picture == nullptr) {
            EXPECT_EQ(before.picture, now.picture);
            EXPECT_EQ(before.dismissId, now.dismissId);
        } else {
            EXPECT_EQ(c.picture, now.picture);
            // Unlike the out-of-range picture, which starts at 0 with text below it, the picture
            // of an acknowledged command sits at 80 and has no text.
            EXPECT_EQ(80, now.y);
            EXPECT_FALSE(now.text);
            // A new id alone would also be seen if a second time-out had been added, so the old id
            // is then looked up as well.
            EXPECT_NE(before.dismissId, now.dismissId);
            // The pending time-out was replaced, not added.
            EXPECT_EQ(DFB_IDNOTFOUND, lite_remove_window_timeout(before.dismissId));
        }
        before = now;
    }
}

TEST(FeedbackKinds, APanicOutsideTheUsShowsTheDiamond)
{
    // The temporary stream closes at the end of this statement, so the whole SKU is in the file
    // before the key starts. It ends in "5" in place of the board's "4".
    std::ofstream(keyapp::boardPath("/sys/class/power_supply/bq27500-0/sku_id"), std::ios::trunc) << "ABC-5\n";
    ASSERT_NO_FATAL_FAILURE(startWithOutOfRange());
    ASSERT_NO_FATAL_FAILURE(hardKey(0x80, 0x08));
    ASSERT_NO_FATAL_FAILURE(sendToFeedback(kEventRefresh));
    EXPECT_EQ("vehicle_diamond_04.png", shown().picture);
}

TEST(FeedbackEvents, CancelDismissLeavesNoTimeOutAndDismissClosesAndClearsTheFeedbackFlag)
{
    ASSERT_NO_FATAL_FAILURE(startWithOutOfRange());
    EXPECT_EQ(1, get_statehandler()->feedbackFlag.load());
    const int pending = shown().dismissId;
    ASSERT_GT(pending, 0);
    ASSERT_NO_FATAL_FAILURE(sendToFeedback(kEventCancelDismiss));
    // With the time-out cancelled the page stays up until a dismiss event arrives.
    EXPECT_EQ(-1, shown().dismissId);
    EXPECT_EQ(DFB_IDNOTFOUND, lite_remove_window_timeout(pending));
    EXPECT_EQ(UI_STATE_FEEDBACK, uiState());

    // The dismiss is sent with no time-out pending, so closing the page and clearing the flag do
    // not depend on one.
    ASSERT_NO_FATAL_FAILURE(sendToFeedback(kEventDismiss));
    EXPECT_EQ(UI_STATE_LOCKSCREEN, uiState());
    EXPECT_EQ(0, get_statehandler()->feedbackFlag.load());
}

TEST(FeedbackEvents, ANewCommandWakesASoftSuspendedKey)
{
    ASSERT_NO_FATAL_FAILURE(startWithOutOfRange());
    const size_t from = keyapp::log().size();
    // The state change, the event and the change back run in one call on the UI thread, so no
    // other event of that thread is handled while the handler says soft suspend.
    ASSERT_TRUE(uicore::onUi([] {
        statehandler_t* handler = get_statehandler();
        handler->setState(STATEHANDLER_SOFT_SUSPEND);
        feedbackAct.onEvent(kEventRefresh, nullptr);
        handler->setState(STATEHANDLER_RUN);
    }));
    EXPECT_NE(std::string::npos, keyapp::waitLog("shortpress detected", from));
    EXPECT_EQ(0, isSuspendRequired());
}

// --- Vehicle image ----------------------------------------------------------------

// The colour at (x, y) of the vehicle image window's own surface.
uint32_t surfaceColour(int x, int y)
{
    // Stays 0, which reads as black, when the surface cannot be locked.
    uint32_t colour = 0;
    uicore::onUi([&] {
        IDirectFBSurface* surface = vehicleimgAct.window->surface;
        void* data = nullptr;
        int pitch = 0;
        if (surface->Lock(surface, DSLF_READ, &data, &pitch) == DFB_OK) {
            // The pitch counts bytes and a pixel takes four. With a pitch of 960, the point (120,
            // 570) is element 570 * 960 / 4 + 120 = 136920. The mask drops the top byte, as it
            // does for the expected colour.
            colour = static_cast<const uint32_t*>(data)[y * pitch / 4 + x] & 0xFFFFFF;
            surface->Unlock(surface);
        }
    });
    return colour;
}

// Only the type differs from the default configuration, so nothing else can account for a change
// of picture.
void sendVehicleType(unsigned vehicleType)
{
    vehicle::Config config;
    config.vehicleType = vehicleType;
    ASSERT_TRUE(keyapp::sendSection(vehicle::config(config)));
}

TEST(VehicleImage, ThePictureFollowsTheVehicleTypeAndShowsAfterEvent24)
{
    ASSERT_TRUE(keyapp::start());
    ASSERT_TRUE(uicore::onUi([] {
        createVehicleImgActivity();
        startVehicleImgActivity();
        vehicleimgAct.onEvent(kEventShowImage, nullptr);
    }));
    struct Case {
        unsigned vehicleType;
        const char* picture;
    };
    // No two neighbouring cases expect the same picture, so one left over from the case before
    // cannot pass. Type 82 comes twice to show that the picture also changes back.
    const Case cases[] = {
        {82, "vehicle_large_016.png"}, {75, "vehicle_large_001.png"}, {104, "vehicle_large_009.png"},
        {76, "vehicle_large_001.png"}, {112, "vehicle_large_015.png"}, {86, "vehicle_large_001.png"},
        {77, "vehicle_large_004.png"}, {74, "vehicle_large_001.png"}, {82, "vehicle_large_016.png"},
        {113, "vehicle_large_001.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vehicleType);
        ASSERT_NO_FATAL_FAILURE(sendVehicleType(c.vehicleType));
        ASSERT_TRUE(uicore::onUi([] { vehicleimgAct.onEvent(kEventShowImage, nullptr); }));
        const uint32_t expected = standin::colourOf(c.picture) & 0xFFFFFF;
        // The point lies below the 320 lines of the screen, so the colour comes from the window's
        // surface. It is polled, since the drawing may follow the event.
        EXPECT_TRUE(ui::waitUntil([&] { return surfaceColour(120, 570) == expected; }))
            << std::hex << surfaceColour(120, 570) << " " << expected;
    }
}

}  // namespace
