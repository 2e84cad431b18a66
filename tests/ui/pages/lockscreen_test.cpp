// The lock screen in the UI brought up as keyapp brings it up, with the
// product's pages, the test's thread running the UI's passes: the slide
// through the main window's touch handlers, and the charging display of a
// plug-in hybrid as the content dump shows it.
#include "im_events.h"
#include "im_init.h"
#include "info_manager_slots.h"
#include "key_root.h"
#include "lockScreen.h"
#include "lockscreen_entry.h"
#include "log_output.h"
#include "standin_images.h"
#include "state.h"
#include "statehandler.h"
#include "ui_activity.h"
#include "ui_bringup.h"
#include "ui_harness.h"
#include "ui_services.h"
#include "window_ops.h"

#include <lite/event_loop.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using namespace keytest;

namespace {

std::string logPath()
{
    return keyroot::resolve("/tmp/lockscreen.log");
}

size_t logSize()
{
    keylog::drainNow();
    std::ifstream in(logPath(), std::ios::ate);
    return static_cast<size_t>(in.tellg());
}

// The lock screen's dump lines after offset from, without the tag.
std::vector<std::string> dumpLines(size_t from)
{
    keylog::drainNow();
    std::ifstream in(logPath());
    in.seekg(static_cast<std::streamoff>(from));
    const std::string tag = "lockScreen: ";
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        const size_t at = line.find(tag);
        if (at != std::string::npos) {
            lines.push_back(line.substr(at + tag.size()));
        }
    }
    return lines;
}

std::atomic<uint32_t> motorType{0};
std::atomic<uint32_t> chargingState{0};
std::atomic<uint32_t> rawMode{1};
std::atomic<uint32_t> remainingMinutes{0xFFFF};

LiteWindow* mainWindow()
{
    return getMainWindow();
}

void pump(int ms)
{
    ui::pumpFor(mainWindow(), ms);
}

class LockScreen : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(0, keylog::startOutput(logPath().c_str()));
        ASSERT_EQ(0, set_current_lang_by_id(2));
        ASSERT_TRUE(ui::openToolkit());
        im_fill_slots_137_to_224();
        im_fill_slots_238_to_366();
        InfoManager* im = getInfoManager();
        im_slot<170>(im) = [] { return 1; };
        im_slot<307>(im) = [] { return motorType.load(); };
        im_slot<265>(im) = [] { return chargingState.load(); };
        im_slot<264>(im) = [] { return rawMode.load(); };
        im_slot<269>(im) = [] { return remainingMinutes.load(); };
        init_statehandler();
        ASSERT_EQ(0, bringUpUi());
        ASSERT_TRUE(ui::pumpUntil(mainWindow(), [] { return getAllCreateStatus() != 0; }, 30000));
        start_lite_window_event_loop(mainWindow());
        // The start-up screen gives way to the lock screen and its arrow.
        const uint32_t arrow = standin::colourOf("unlock_arrow.png");
        ASSERT_TRUE(ui::pumpUntil(mainWindow(), [arrow] { return ui::near(arrow, ui::pixel(120, 185)); }, 30000));
    }

    void SetUp() override
    {
        motorType = 0;
        ASSERT_TRUE(lockScreenUp());
    }

    // The lock screen up again over the first page, as before a suspend.
    static bool lockScreenUp()
    {
        if (get_current_ui_state() != UI_STATE_LOCKSCREEN) {
            startLockScreenActivity(0);
        }
        return ui::pumpUntil(mainWindow(), [] {
            return get_current_ui_state() == UI_STATE_LOCKSCREEN && !isDoingUiAction(getUiControlObj());
        });
    }

    // A stroke on the main window: down at from, a move every 10 px to to,
    // up at to; moves false leaves the moves out.
    static void stroke(int from, int to, bool moves = true)
    {
        ASSERT_TRUE(ui::deliver(mainWindow(), ui::Touch::Down, 120, from));
        const int step = to < from ? -10 : 10;
        for (int y = from + step; moves && (step < 0 ? y > to : y < to); y += step) {
            ASSERT_TRUE(ui::deliver(mainWindow(), ui::Touch::Move, 120, y));
        }
        if (moves) {
            ASSERT_TRUE(ui::deliver(mainWindow(), ui::Touch::Move, 120, to));
        }
        ASSERT_TRUE(ui::deliver(mainWindow(), ui::Touch::Up, 120, to));
    }

    static void position(LiteWindow* window, int& x, int& y) { winGetPosition(window, &x, &y); }

    // Raises a change event and runs the passes that deliver it.
    static void raise(uint32_t type, uint32_t action)
    {
        add_event_notify(type, action, 0);
        pump(50);
    }
};

TEST_F(LockScreen, TheSlideUnlocksOnlyFromBelowTheArrowAndMoreThan100PxUp)
{
    struct Case {
        int from, to;
        bool unlocks;
    };
    const Case cases[] = {
        {250, 149, true},   // 101 px up
        {250, 150, false},  // 100 px: snaps back
        {168, 40, false},   // starts on the arrow's top
        {250, 310, false},  // downwards
        {169, 60, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        ASSERT_TRUE(lockScreenUp());
        stroke(c.from, c.to);
        pump(20);
        EXPECT_EQ(c.unlocks ? 0 : UI_STATE_LOCKSCREEN, get_current_ui_state());
        if (!c.unlocks) {
            int x = 0;
            int y = 0;
            position(lockScreenWindow, x, y);
            EXPECT_EQ(0, x);
            EXPECT_EQ(0, y) << "the lock window back in place";
            position(getBackgroundWindow(), x, y);
            EXPECT_EQ(backgroundParallaxX(0), x);
            EXPECT_EQ(0, y);
        }
    }
}

// The slide text's box is 200 wide from x 20: its centred text sits in the
// middle of the screen.
TEST_F(LockScreen, TheSlideTextIsCentredOnTheScreen)
{
    const std::vector<uint32_t> shown = ui::screen();
    const uint32_t background = shown[225 * ui::kScreenWidth + 4];
    int left = ui::kScreenWidth;
    int right = -1;
    for (int y = 212; y < 240; ++y) {
        for (int x = 0; x < ui::kScreenWidth; ++x) {
            if (!ui::near(background, shown[y * ui::kScreenWidth + x], 40)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    ASSERT_LT(left, right) << "no text under the arrow";
    EXPECT_NEAR(ui::kScreenWidth / 2, (left + right) / 2, 3) << left << " to " << right;
}

TEST_F(LockScreen, TheLockWindowFollowsTheFingerAheadOfIt)
{
    ASSERT_TRUE(ui::deliver(mainWindow(), ui::Touch::Down, 120, 250));
    ASSERT_TRUE(ui::deliver(mainWindow(), ui::Touch::Move, 120, 200));
    int x = 0;
    int y = 0;
    position(lockScreenWindow, x, y);
    EXPECT_EQ(-60, y);
    position(getBackgroundWindow(), x, y);
    EXPECT_EQ(-50, y);
    ASSERT_TRUE(ui::deliver(mainWindow(), ui::Touch::Move, 120, 240));  // 10 px: within the slop
    position(lockScreenWindow, x, y);
    EXPECT_EQ(-60, y) << "held where it was";
    ASSERT_TRUE(ui::deliver(mainWindow(), ui::Touch::Up, 120, 240));
    position(lockScreenWindow, x, y);
    EXPECT_EQ(0, y);
    EXPECT_EQ(UI_STATE_LOCKSCREEN, get_current_ui_state());
}

// A slide that snapped back must not count for the next stroke: one from
// above the arrow without a move stays on the lock screen.
TEST_F(LockScreen, ADragOfTheLastStrokeDoesNotUnlockTheNext)
{
    stroke(250, 190);
    ASSERT_EQ(UI_STATE_LOCKSCREEN, get_current_ui_state());
    stroke(160, 20, false);
    pump(20);
    EXPECT_EQ(UI_STATE_LOCKSCREEN, get_current_ui_state());
}

TEST_F(LockScreen, APluginHybridsDumpFollowsTheChargingState)
{
    motorType = 9;
    rawMode = 1;
    remainingMinutes = 0xFFFF;
    struct Case {
        uint32_t state;
        std::vector<std::string> charging;  // box, line 1, line 2, plug, ring
    };
    const Case cases[] = {
        {0, {"", "", "", "vehicle_charging_plug_slider.png", "vehicle_charging_ring_slider_white.png"}},
        {4, {"", "SID_LOCKSCREEN_CHARGINGMESSAGE_FULLYCHARGED", "", "vehicle_charging_plug_slider.png",
             "vehicle_charging_ring_slider_green.png"}},
        {2, {"", "Charging 0 %", "---", "vehicle_charging_plug_slider.png", "chargingAnimation:active"}},
        {5, {"", "SID_LOCKSCREEN_CHARGINGMESSAGE_ERROR", "---", "vehicle_charging_plug_slider.png",
             "chargingAnimation:error"}},
        {15, {"", "SID_LOCKSCREEN_CHARGINGMESSAGE_ERROR", "---", "vehicle_charging_plug_slider.png",
              "chargingAnimation:none"}},
    };
    for (const Case& c : cases) {
        chargingState = c.state;
        const size_t from = logSize();
        raise(EC_RKE, UR_RANGE);
        std::vector<std::string> expected = {"unlock_arrow.png", "SID_SLIDEDOWN"};
        expected.insert(expected.end(), c.charging.begin(), c.charging.end());
        EXPECT_EQ(expected, dumpLines(from)) << "state " << c.state;
    }

    // A language change keeps the invalid time's "---".
    chargingState = 2;
    raise(EC_RKE, UR_RANGE);
    raise(EC_RKE, UR_CODING);
    size_t from = logSize();
    raise(EC_CONNECTION, 1);
    std::vector<std::string> lines = dumpLines(from);
    ASSERT_EQ(7u, lines.size()) << ::testing::PrintToString(lines);
    EXPECT_EQ("---", lines[4]);

    // Another motor type stops the display; its dump has no charging lines.
    motorType = 0;
    from = logSize();
    raise(EC_RKE, UR_CONFIG);
    EXPECT_EQ((std::vector<std::string>{"unlock_arrow.png", "SID_SLIDEDOWN"}), dumpLines(from));
}

// Before a suspend the lifecycle's thread stops the charging display while
// the UI thread runs.
TEST_F(LockScreen, EventNineFromAnotherThreadStopsTheChargingDisplay)
{
    motorType = 9;
    rawMode = 1;
    chargingState = 4;
    raise(EC_RKE, UR_RANGE);
    const uint32_t plug = standin::colourOf("vehicle_charging_plug_slider.png");
    const uint32_t green = standin::colourOf("vehicle_charging_ring_slider_green.png");
    EXPECT_TRUE(ui::near(green, ui::pixel(120, 120))) << "the ring over the plug";

    std::thread lifecycle([] { lockScreenAct.onEvent(9, nullptr); });
    pump(20);
    lifecycle.join();
    pump(20);
    const uint32_t after = ui::pixel(120, 120);
    EXPECT_FALSE(ui::near(green, after)) << "the ring is hidden";
    EXPECT_FALSE(ui::near(plug, after)) << "and the plug";
}

}  // namespace
