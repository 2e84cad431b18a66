// The lock screen in keyapp brought up in this process with its own pages:
// the slide, the start after a wake, the inactivity time-outs and the
// charging display of a plug-in hybrid. Touches go to the main window as
// DirectFB's window manager hands them over; other calls are posted to the
// UI thread as their callers post them.
#include "info_manager.h"
#include "keyapp_inproc.h"
#include "lifecycle_manager.h"
#include "local_time.h"
#include "lockScreen.h"
#include "lockscreen_entry.h"
#include "page_dump.h"
#include "standin_images.h"
#include "standin_texts.h"
#include "state.h"
#include "statehandler.h"
#include "ui_activity.h"
#include "ui_core_rig.h"
#include "ui_harness.h"
#include "ui_services.h"
#include "window_ops.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace keytest;

namespace {

// Drives the lock screen of a running keyapp and checks it in three ways: window positions read on
// the UI thread, pixels of the screen, and the page's content dump in the log. The fixture brings
// the app to the lock screen; its helpers send a vehicle section and return the dump that follows.
// Log offsets are taken before an action, so that older lines cannot pass for its answer. Since
// drawing and logging follow an action with some delay, most results are waited for.
constexpr const char* kTag = "lockScreen";
// The motor type with which the dump carries charging lines; with 8 the tests expect only the
// arrow and the slide text.
constexpr unsigned kPluginHybrid = 9;
constexpr unsigned kVehicleType = 75;
// A number for lockScreenAct.onEvent; that it equals the motor type above has no meaning.
constexpr int kEventStopCharging = 9;
constexpr const char* kArrow = "unlock_arrow.png";
constexpr const char* kPlug = "vehicle_charging_plug_slider.png";
// The one column used for touches and for pixel reads, the middle of the 240 px wide ring box.
constexpr int kSlideX = 120;
// Inside the box of plug and ring (0, 87, 240, 70), and below every widget.
constexpr int kRingY = 120;
constexpr int kBelowY = 300;

struct Pos {
    int x;
    int y;
    bool operator==(const Pos& o) const { return x == o.x && y == o.y; }
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of Pos; failed
// comparisons then print as coordinates instead of raw bytes.
void PrintTo(const Pos& p, std::ostream* out)
{
    *out << "(" << p.x << ", " << p.y << ")";
}

// A missing window gives (-9999, -9999), a place no test expects, so a comparison with an expected
// position fails instead of a null pointer being followed. Callers run it on the UI thread.
Pos positionOf(LiteWindow* w)
{
    Pos p{-9999, -9999};
    if (w != nullptr && w->window != nullptr) {
        w->window->GetPosition(w->window, &p.x, &p.y);
    }
    return p;
}

struct Windows {
    Pos lock;
    Pos background;
    Pos page;  // the window of the page beneath the lock screen
};

// All three positions are read in one call on the UI thread, so no other work of that thread can
// move a window between the reads.
Windows windows()
{
    Windows w{};
    EXPECT_TRUE(uicore::onUi([&w] {
        w.lock = positionOf(getLockScreenWindow());
        w.background = positionOf(getBackgroundWindow());
        // The page beneath is found through the back entry of the lock screen's state; without a
        // row or an activity, positionOf gets null.
        const uiStateEntry_t* behind = getUiStateRow(uiStates[UI_STATE_LOCKSCREEN].back);
        w.page = positionOf(behind != nullptr && behind->activity != nullptr ? behind->activity->window : nullptr);
    }));
    return w;
}

int uiState()
{
    int state = -1;
    EXPECT_TRUE(uicore::onUi([&state] { state = get_current_ui_state(); }));
    return state;
}

// A touch of the screen, handled by the UI thread before this returns.
void touch(ui::Touch kind, int y)
{
    // The asserts return from this helper only: after a failure the calling test runs on with the
    // failure recorded.
    ASSERT_TRUE(ui::touch(getMainWindow(), kind, kSlideX, y));
    ASSERT_TRUE(ui::settle(getMainWindow()));
    ASSERT_TRUE(uicore::sync());
}

// A language text with its "%0" filled in.
std::string filled(const char* tag, const std::string& value)
{
    // Only the first "%0" is replaced, two characters by the whole value; a text without it comes
    // back unchanged.
    std::string text = standin::standInText(tag);
    const size_t at = text.find("%0");
    return at == std::string::npos ? text : text.replace(at, 2, value);
}

std::string sid(const char* tag)
{
    return standin::standInSid(tag);
}

uint32_t colourOf(const std::string& picture)
{
    return standin::colourOf(picture);
}

// Waits until the screen shows colour at (x, y).
bool shows(int y, uint32_t colour)
{
    // Polls, because the picture may be drawn after the action that asked for it; the result is
    // false when the wait runs out.
    return ui::waitUntil([&] { return ui::near(ui::pixel(kSlideX, y), colour); });
}

// The pictures of the ring box's animations, conductive set: the ring
// draws over the plug.
std::vector<std::string> frames(const std::string& colour)
{
    std::vector<std::string> names;
    // Blue, for example, gives five names from vehicle_charging_ring_slider_blue_040.png to
    // vehicle_charging_ring_slider_blue_100.png.
    for (const char* step : {"040", "055", "070", "085", "100"}) {
        names.push_back("vehicle_charging_ring_slider_" + colour + "_" + step + ".png");
    }
    return names;
}

// Waits until the ring box shows one of the pictures.
bool showsOneOf(const std::vector<std::string>& pictures)
{
    return ui::waitUntil([&] {
        // An animation may be at any of its frames, so the pixel is read once per poll and that
        // one value is compared with each picture.
        const uint32_t shown = ui::pixel(kSlideX, kRingY);
        for (const std::string& p : pictures) {
            if (ui::near(shown, colourOf(p))) {
                return true;
            }
        }
        return false;
    });
}

// The message box's pixels (20, 31, 200, 56).
std::vector<uint32_t> messagePixels()
{
    const std::vector<uint32_t> screen = ui::screen();
    std::vector<uint32_t> box;
    for (int y = 31; y < 31 + 56; ++y) {
        // The screen is one array, row after row: row y starts at y * kScreenWidth, and columns 20
        // to 219 are copied. The result has 56 * 200 = 11200 pixels.
        box.insert(box.end(), screen.begin() + y * ui::kScreenWidth + 20, screen.begin() + y * ui::kScreenWidth + 220);
    }
    return box;
}

class LockScreenKeyapp : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(keyapp::start());
        ASSERT_NE(std::string::npos, keyapp::waitLog("show lockScreen"));
        // The log line only says that the lock screen was shown at some time; this proves that it
        // is the current state.
        ASSERT_EQ(UI_STATE_LOCKSCREEN, uiState());
    }

    // The lock screen's part of its dump after the log offset from.
    std::vector<std::string> dumpAfter(size_t from)
    {
        EXPECT_NE(std::string::npos, page::waitDump(keyapp::board(), kTag, from));
        return page::lastDump(keyapp::board(), from, kTag);
    }

    // The vehicle as a plug-in hybrid; the dump that follows.
    std::vector<std::string> becomeHybrid(unsigned motorType = kPluginHybrid)
    {
        // sendSection is expected to return true, so the configuration must differ from the last
        // one sent. A test that calls this twice has to send another motor type in between.
        vehicle::Config config;
        config.motorType = motorType;
        config.vehicleType = kVehicleType;
        const size_t from = keyapp::log().size();
        EXPECT_TRUE(keyapp::sendSection(vehicle::config(config)));
        return dumpAfter(from);
    }

    // Returns the dump that follows the range. As with the configuration, a range equal to the
    // last one sent fails the expectation, so callers change at least one field between calls.
    std::vector<std::string> charging(const vehicle::Range& range)
    {
        const size_t from = keyapp::log().size();
        EXPECT_TRUE(keyapp::sendSection(vehicle::range(range)));
        return dumpAfter(from);
    }
};

// One stroke as screen rows: down at from, a move to each row of moves, up at to. The cases share
// one lock screen, so the one that unlocks has to come last.
struct SlideCase {
    const char* what;
    int from;
    std::vector<int> moves;
    int to;
    // Where the moves put the windows: how far the lock window went up, 0
    // when nothing moves.
    int dy;
    bool unlocks;
};

TEST_F(LockScreenKeyapp, TheSlideMovesTheWindowsWithTheFingerAndUnlocksBeyondAHundredPixels)
{
    // The background need not sit at x 0; the slide is expected to change only its y.
    const int backgroundX = backgroundParallaxX(0);
    // The limit lies between the first and the last case: 250 - 150 = 100 px stays, 250 - 149 =
    // 101 px unlocks. The second case must directly follow the first, as it checks that the
    // earlier drag is forgotten. The third goes 168 - 20 = 148 px up and still stays, because of
    // where it starts.
    const SlideCase cases[] = {
        {"100 px up snaps back", 250, {230, 200, 150}, 150, 100, false},
        {"a stroke above the arrow after a snap-back, without moves", 160, {}, 40, 0, false},
        {"from the arrow's top nothing moves", 168, {140, 100, 60}, 20, 0, false},
        {"downwards nothing moves", 250, {270, 290, 310}, 310, 0, false},
        {"a small stroke stays", 250, {240, 232}, 232, 0, false},
        {"101 px up unlocks", 250, {230, 200, 149}, 149, 101, true},
    };
    for (const SlideCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(UI_STATE_LOCKSCREEN, uiState());
        const Windows before = windows();
        const size_t from = keyapp::log().size();
        touch(ui::Touch::Down, c.from);
        for (int y : c.moves) {
            touch(ui::Touch::Move, y);
        }
        const Windows moved = windows();
        if (c.dy != 0) {
            // The lock window runs 10 px ahead of the finger: for 250 to 150 it stands at y -110,
            // background and page at -100.
            EXPECT_EQ((Pos{0, -10 - c.dy}), moved.lock);
            EXPECT_EQ((Pos{backgroundX, -c.dy}), moved.background);
            EXPECT_EQ((Pos{before.page.x, -c.dy}), moved.page);
        } else {
            EXPECT_EQ(before.lock, moved.lock);
            EXPECT_EQ(before.background, moved.background);
        }
        touch(ui::Touch::Up, c.to);
        if (c.unlocks) {
            EXPECT_NE(std::string::npos, keyapp::waitLog("Dismiss LockScreen", from));
            // State 0 alone is not the end of the change; the UI action has to be over as well.
            EXPECT_TRUE(ui::waitUntil([] { return uiState() == 0 && !isDoingUiAction(getUiControlObj()); }));
            continue;
        }
        // No wait is needed for a line that must be absent: touch returns only after the UI thread
        // has handled the release.
        EXPECT_EQ(std::string::npos, keyapp::log().find("Dismiss LockScreen", from));
        EXPECT_EQ(UI_STATE_LOCKSCREEN, uiState());
        // Back where the lock screen's position puts them, the page 10 px
        // below.
        const Windows back = windows();
        EXPECT_EQ((Pos{0, 0}), back.lock);
        EXPECT_EQ((Pos{backgroundX, 0}), back.background);
        EXPECT_EQ((Pos{before.page.x, 10}), back.page);
    }
}

TEST_F(LockScreenKeyapp, AWakeStartsItWithItsDumpAndItsTimeOutsAreFifteenAndThirtySeconds)
{
    // From the first page, as after an unlock.
    ASSERT_TRUE(uicore::onUi([] { stopLockScreenActivity(getUiControlObj()); }));
    ASSERT_TRUE(ui::waitUntil([] { return uiState() == 0 && !isDoingUiAction(getUiControlObj()); }));
    const size_t from = keyapp::log().size();
    get_statehandler()->setSuspendRequired();
    const size_t suspended = keyapp::waitLifecycle(lifecycle_manager::SuspendMain, from);
    ASSERT_NE(std::string::npos, suspended);
    // The search starts at the suspend, so a run state logged before it cannot be taken for the
    // wake.
    ASSERT_NE(std::string::npos, keyapp::waitLifecycle(lifecycle_manager::RunMain, suspended));
    EXPECT_EQ((std::vector<std::string>{kArrow, sid("LS_SLIDEDOWN")}), dumpAfter(from));
    EXPECT_EQ(UI_STATE_LOCKSCREEN, uiState());
    EXPECT_EQ(15000, get_statehandler()->timer.timeout.load());

    touch(ui::Touch::Down, 250);
    touch(ui::Touch::Move, 200);
    // The last move is only 50 px up; the release at 100 makes it 150 px, and that has to unlock.
    touch(ui::Touch::Up, 100);
    ASSERT_TRUE(ui::waitUntil([] { return uiState() == 0; }));
    EXPECT_EQ(30000, get_statehandler()->timer.timeout.load());
    keyapp::keepAwake();
}

// One range section and what must follow in the dump and on the screen. The order of the cases
// matters: a state that sets no words leaves those of the case before in the dump, as signal 15
// does after a full charge.
struct ChargingCase {
    const char* what;
    unsigned state;
    unsigned rawMode;
    unsigned minutes;
    // The dump's message lines (line 1, line 2) and ring picture.
    std::string line1;
    std::string line2;
    std::string ring;
    // The pictures the ring's box shows (one of them at a time); none for
    // neither plug nor ring.
    std::vector<std::string> shown;
    bool backgroundOn;
};

TEST_F(LockScreenKeyapp, TheChargingDisplayFollowsTheStateAndTheSetOfAPluginHybrid)
{
    // The end times depend on this clock: 10:00 plus 90 minutes is 11:30 today, and 1500 minutes
    // are 25 hours, which gives Thursday 11:00.
    ASSERT_TRUE(page::setKeyClock(keyapp::board(), localTime(2026, 6, 10, 10, 0)));  // a Wednesday
    const std::vector<std::string> hybrid = becomeHybrid();
    EXPECT_EQ((std::vector<std::string>{kArrow, sid("LS_SLIDEDOWN"), "", "", "", kPlug,
                                        "vehicle_charging_ring_slider_white.png"}),
              hybrid);
    // 161 / 2 is 80.5, and the half is dropped.
    const std::string soc = "80";  // 161 half percent
    const std::string active = filled("LS_LOCKSCREEN_CHARGINGMESSAGE_ACTIVE", soc);
    const std::string today = filled("LS_LOCKSCREEN_CHARGINGMESSAGE_CHARGING", "11:30");
    const std::string thursday = filled("LS_LOCKSCREEN_CHARGINGMESSAGE_ANOTHERDAY",
                                        standin::standInText("LS_AC_LABEL_WEEK_TH") + ",11:00");
    const std::string paused = filled("LS_LOCKSCREEN_CHARGINGMESSAGE_PAUSED", soc);
    const std::string full = sid("LS_LOCKSCREEN_CHARGINGMESSAGE_FULLYCHARGED");
    const std::string error = sid("LS_LOCKSCREEN_CHARGINGMESSAGE_ERROR");
    const ChargingCase cases[] = {
        {"not plugged in", 0, 0, 0, "", "", "vehicle_charging_ring_slider_white.png", {}, false},
        {"plugged in", 0, 1, 0, "", "", "vehicle_charging_ring_slider_white.png",
         {"vehicle_charging_ring_slider_white.png"}, true},
        {"initialising", 1, 1, 0, "", "", "chargingAnimation:init", frames("yellow"), true},
        {"charging, ends today", 2, 1, 90, active, today, "chargingAnimation:active", frames("blue"), true},
        {"charging, ends another day", 2, 1, 1500, active, thursday, "chargingAnimation:active", frames("blue"),
         true},
        {"charging, no valid time", 2, 1, 0xFFFE, active, "---", "chargingAnimation:active", frames("blue"), true},
        {"paused", 3, 1, 0, paused, "---", "vehicle_charging_ring_slider_blue_100.png",
         {"vehicle_charging_ring_slider_blue_100.png"}, true},
        {"charged", 4, 1, 0, full, "---", "vehicle_charging_ring_slider_green.png",
         {"vehicle_charging_ring_slider_green.png"}, true},
        {"error", 5, 1, 0, error, "---", "chargingAnimation:error", {"vehicle_charging_ring_slider_red.png"}, true},
        {"paused inductively", 3, 0, 0, paused, "---", "vehicle_charging_inductive_slider_blue_100.png",
         {"vehicle_charging_inductive_slider_blue_100.png"}, true},
        {"charged inductively", 4, 0, 0, full, "---", "vehicle_charging_inductive_slider_green.png",
         {"vehicle_charging_inductive_slider_green.png"}, true},
        {"signal not valid", 15, 1, 0, full, "---", "chargingAnimation:none", {}, false},
        // White keeps its conductive picture after the inductive set.
        {"plugged in again", 0, 1, 0, full, "---", "vehicle_charging_ring_slider_white.png",
         {"vehicle_charging_ring_slider_white.png"}, true},
    };
    // With neither plug nor ring drawn, the ring's box shows the normal background.
    const uint32_t unplugged = colourOf("start_screen_normal.png");
    std::vector<uint32_t> message = messagePixels();
    std::string lines;
    for (const ChargingCase& c : cases) {
        SCOPED_TRACE(c.what);
        vehicle::Range range;
        range.chargingState = c.state;
        range.chargingMode = c.rawMode;
        range.remainingMinutes = c.minutes;
        range.soc = 161;
        // The dump names the plug and a ring picture even when the screen shows neither, as in the
        // first case, so the pixels are checked separately below.
        EXPECT_EQ((std::vector<std::string>{kArrow, sid("LS_SLIDEDOWN"), "", c.line1, c.line2, kPlug, c.ring}),
                  charging(range));
        // New words of the message show on the screen.
        const bool shown = c.state >= 2 && c.state <= 5;
        // The wait for changed pixels is made only when the words differ from those last shown;
        // equal words would change nothing and the wait would run out.
        if (shown && c.line1 + "|" + c.line2 != lines) {
            EXPECT_TRUE(ui::waitUntil([&message] { return messagePixels() != message; }, 3000));
        }
        message = messagePixels();
        // A state that hides the message clears this, so the same words count as new when they
        // appear again.
        lines = shown ? c.line1 + "|" + c.line2 : "";
        if (c.shown.empty()) {
            EXPECT_TRUE(shows(kRingY, unplugged)) << std::hex << ui::pixel(kSlideX, kRingY);
        } else {
            EXPECT_TRUE(showsOneOf(c.shown)) << std::hex << ui::pixel(kSlideX, kRingY);
        }
        const uint32_t background = colourOf(c.backgroundOn ? "start_screen_charging_inductive.png" : "start_screen_normal.png");
        EXPECT_TRUE(shows(kBelowY, background)) << std::hex << ui::pixel(kSlideX, kBelowY);
    }
}

TEST_F(LockScreenKeyapp, AnotherMotorTypeAndEventNineEachStopTheDisplayAndSwitchTheBackgroundOff)
{
    const uint32_t unplugged = colourOf("start_screen_normal.png");
    const uint32_t backgroundOn = colourOf("start_screen_charging_inductive.png");
    vehicle::Range range;
    range.chargingState = 2;
    range.chargingMode = 1;
    range.remainingMinutes = 90;
    range.soc = 100;

    becomeHybrid();
    charging(range);
    ASSERT_TRUE(showsOneOf(frames("blue")));
    ASSERT_TRUE(shows(kBelowY, backgroundOn));
    // Motor type 8 shortens the dump to its first two entries; the pixels then show that ring and
    // background are gone from the screen too.
    EXPECT_EQ((std::vector<std::string>{kArrow, sid("LS_SLIDEDOWN")}), becomeHybrid(8));
    EXPECT_TRUE(shows(kRingY, unplugged)) << std::hex << ui::pixel(kSlideX, kRingY);
    EXPECT_TRUE(shows(kBelowY, unplugged));

    becomeHybrid();
    // The range with 90 minutes was the last one sent, so one value has to change for it to be
    // accepted again.
    range.remainingMinutes = 91;
    charging(range);
    ASSERT_TRUE(showsOneOf(frames("blue")));
    ASSERT_TRUE(shows(kBelowY, backgroundOn));
    // Called directly on the UI thread, without a section; the result is judged by the pixels
    // alone.
    ASSERT_TRUE(uicore::onUi([] { lockScreenAct.onEvent(kEventStopCharging, nullptr); }));
    EXPECT_TRUE(shows(kRingY, unplugged)) << std::hex << ui::pixel(kSlideX, kRingY);
    EXPECT_TRUE(shows(kBelowY, unplugged));
}

TEST_F(LockScreenKeyapp, ALanguageChangeKeepsTheDashesOfAnInvalidTime)
{
    becomeHybrid();
    vehicle::Range range;
    range.chargingState = 2;
    range.chargingMode = 1;
    range.remainingMinutes = 0xFFFF;
    // Entry 4 is the message's second line; at() throws on a shorter dump instead of reading past
    // its end.
    ASSERT_EQ("---", charging(range).at(4));
    vehicle::Coding coding;
    coding.language = 3;
    ASSERT_TRUE(keyapp::sendSection(vehicle::coding(coding)));
    // The re-texted page dumps again with its next range update.
    range.soc = 10;
    const std::vector<std::string> dump = charging(range);
    // Checked first, because the entries below are read by index without a range check.
    ASSERT_EQ(7u, dump.size());
    EXPECT_EQ("---", dump[4]);
    // 10 half percent make 5: the first line has taken the new charge while the second kept its
    // dashes.
    EXPECT_EQ(filled("LS_LOCKSCREEN_CHARGINGMESSAGE_ACTIVE", "5"), dump[3]);
}

}  // namespace
