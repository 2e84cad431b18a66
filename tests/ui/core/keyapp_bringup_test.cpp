// The UI as keyapp's own start-up brings it up in this process: the lock
// screen over the first page, the board's touches and the screen, posted
// work on the UI thread, and suspends through the lifecycle that stop the
// UI thread until the key wakes.
#include "event_writer.h"
#include "info_manager.h"
#include "info_manager_slots.h"
#include "keyapp_inproc.h"
#include "lifecycle_manager.h"
#include "lockscreen_entry.h"
#include "recording_pages.h"
#include "state.h"
#include "statehandler.h"
#include "strokes.h"
#include "ui_activity.h"
#include "ui_core_rig.h"
#include "ui_harness.h"
#include "ui_lifecycle.h"
#include "ui_services.h"

#include <lite/event_loop.h>
#include <lite/window.h>

#include <gtest/gtest.h>

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

using namespace keytest;

namespace {

constexpr int kSuspendMain = lifecycle_manager::SuspendMain;
constexpr int kRunMain = lifecycle_manager::RunMain;
constexpr uint16_t kConfigFrame = 0x25;
constexpr uint8_t kVehicleType = 55;
constexpr int kEventMotor = 9;

uint8_t opacityOf(LiteWindow* w)
{
    u8 opacity = 0;
    w->window->GetOpacity(w->window, &opacity);
    return opacity;
}

// A time-out posted without waiting for it: where and whether it ran.
std::atomic<bool> postedRan{false};
std::atomic<pthread_t> postedThread{};
// The UI thread's id as the key knew it while the time-out ran.
std::atomic<unsigned long> postedUiThread{0};

int notePosted(int)
{
    postedThread.store(pthread_self());
    postedUiThread.store(uiMainThreadId());
    postedRan.store(true);
    return 0;
}

TEST(KeyappBringUp, TheLockScreenStandsOverTheFirstPageBuiltOnceWithTheBarsShown)
{
    ASSERT_TRUE(keyapp::start());
    // The start animation ends once every page is built and shows the lock
    // screen and the status bar.
    ASSERT_NE(std::string::npos, keyapp::waitLog("show lockScreen"));
    int state = -1;
    int back = -1;
    uint8_t lockOpacity = 0;
    uint8_t statusOpacity = 0;
    // The animation's thread logs the line, then raises the two windows.
    ui::waitUntil(
        [&] {
            const bool read = uicore::onUi([&] {
                state = get_current_ui_state();
                back = uiStates[UI_STATE_LOCKSCREEN].back;
                lockOpacity = opacityOf(getLockScreenWindow());
                statusOpacity = opacityOf(getStatusWindow());
            });
            return !read || (lockOpacity == 255 && statusOpacity == 255);
        },
        20000);
    EXPECT_EQ(UI_STATE_LOCKSCREEN, state);
    EXPECT_EQ(0, back);
    EXPECT_EQ(STATEHANDLER_RUN, get_statehandler()->getState());
    const std::vector<pages::PageCall> built = pages::callsOf(0, "onCreate");
    ASSERT_EQ(1u, built.size());
    EXPECT_EQ(std::vector<long long>{1}, built[0].args) << "the first page at position 1";
    EXPECT_EQ(255, lockOpacity);
    EXPECT_EQ(255, statusOpacity);
    for (int p = 0; p < pages::kPageCount; ++p) {
        EXPECT_LE(pages::countOf(p, "onCreate"), 1u) << "page " << p << " built more than once";
    }
    EXPECT_NE(0u, uiMainThreadId());
}

TEST(KeyappBringUp, TheBoardsTouchesReachTheLockScreenAndTheScreenReadsBack)
{
    ASSERT_TRUE(keyapp::start());
    ASSERT_NE(std::string::npos, keyapp::waitLog("show lockScreen"));
    keyinput::EventWriter writer;
    ASSERT_TRUE(writer.ok()) << "the board's input driver does not read the node: " << writer.error();
    ASSERT_EQ(0, drag(writer, kUnlockStroke));
    ASSERT_TRUE(pages::waitForCalls(UI_STATE_LOCKSCREEN, "onLockScreenTouchUp", 1));
    const std::vector<pages::PageCall> down = pages::callsOf(UI_STATE_LOCKSCREEN, "onLockScrenTouchDown");
    ASSERT_EQ(1u, down.size());
    EXPECT_EQ(250, down[0].args.at(1));
    EXPECT_EQ(100, pages::callsOf(UI_STATE_LOCKSCREEN, "onLockScreenTouchUp")[0].args.at(1));
    EXPECT_TRUE(pthread_equal(static_cast<pthread_t>(uiMainThreadId()), down[0].thread));

    // The start screen under the status bar: more than one colour.
    const std::vector<uint32_t> shot = ui::screen();
    ASSERT_EQ(size_t{ui::kScreenWidth * ui::kScreenHeight}, shot.size());
    EXPECT_TRUE(std::any_of(shot.begin(), shot.end(), [&shot](uint32_t p) { return p != shot[0]; }));
}

TEST(KeyappBringUp, ATimeOutPostedFromAnotherThreadRunsOnTheUiThread)
{
    ASSERT_TRUE(keyapp::start());
    postedRan.store(false);
    pthread_t poster{};
    std::thread other([&poster] {
        poster = pthread_self();
        lite_enqueue_window_timeout(0, notePosted, 0, nullptr);
    });
    other.join();
    ASSERT_TRUE(ui::waitUntil([] { return postedRan.load(); }));
    EXPECT_TRUE(pthread_equal(static_cast<pthread_t>(uiMainThreadId()), postedThread.load()));
    EXPECT_FALSE(pthread_equal(poster, postedThread.load()));
}

TEST(KeyappBringUp, ASuspendStopsTheUiThreadUntilTheKeyWakesWithTheLockScreenKept)
{
    ASSERT_TRUE(keyapp::start());
    // The suspend to memory holds the lifecycle in SuspendMain until the
    // test lets the key wake.
    keyapp::BlockedNode powerState("/sys/power/state");
    ASSERT_TRUE(powerState.ok());
    // From the first page, as after an unlock.
    ASSERT_TRUE(uicore::onUi([] { stopLockScreenActivity(getUiControlObj()); }));
    ASSERT_TRUE(ui::waitUntil([] { return get_current_ui_state() == 0 && !isDoingUiAction(&gUiCtl); }));
    const size_t mark = keyapp::log().size();

    get_statehandler()->setSuspendRequired();
    ASSERT_NE(std::string::npos, keyapp::waitLifecycle(kSuspendMain, mark)) << keyapp::log().substr(mark);
    ASSERT_TRUE(ui::waitUntil([] { return uiMainThreadId() == 0; }));
    EXPECT_EQ(STATEHANDLER_SUSPEND, get_statehandler()->getState());
    postedRan.store(false);
    lite_enqueue_window_timeout(0, notePosted, 0, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(postedRan.load()) << "nothing runs while the key sleeps";

    powerState.release();
    ASSERT_NE(std::string::npos, keyapp::waitLifecycle(kRunMain, mark)) << keyapp::log().substr(mark);
    ASSERT_TRUE(ui::waitUntil([] { return postedRan.load(); })) << "the waiting time-out runs after the wake-up";
    // Read as the time-out ran: a slow machine may let the key go back to
    // sleep before the test looks again. The new thread can run the time-out
    // before start_thread has returned its id; then the id is read once the
    // lifecycle has it.
    unsigned long after = postedUiThread.load();
    if (after == 0) {
        EXPECT_TRUE(ui::waitUntil([&after] { return (after = uiMainThreadId()) != 0; }));
    }
    EXPECT_NE(0u, after);
    EXPECT_TRUE(pthread_equal(static_cast<pthread_t>(after), postedThread.load()));
    EXPECT_EQ("mem", powerState.written());
    EXPECT_EQ(0, isSuspendRequired());
    int state = -1;
    int back = -1;
    ASSERT_TRUE(uicore::onUi([&] {
        state = get_current_ui_state();
        back = uiStates[UI_STATE_LOCKSCREEN].back;
    }));
    EXPECT_EQ(UI_STATE_LOCKSCREEN, state);
    EXPECT_EQ(0, back);
}

TEST(KeyappBringUp, ASuspendWithAnElectricDriveTellsTheLockScreenOnCleanUpAndOnSuspending)
{
    ASSERT_TRUE(keyapp::start());
    struct Case {
        uint8_t motor;
        size_t events;
    };
    const Case cases[] = {{9, 2}, {4, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "motor type " << int(c.motor));
        // The vehicle's configuration: motor type in the low bits of its
        // second byte, a known vehicle type in its fourth.
        ASSERT_EQ(0, keyapp::mcu().sendFrame(kConfigFrame, 1, {0, c.motor, 0, kVehicleType, 0, 0, 0, 0}));
        ASSERT_TRUE(ui::waitUntil([&c] { return im_slot<307>(getInfoManager())() == c.motor; }));
        pages::clearCalls();
        const size_t mark = keyapp::log().size();
        get_statehandler()->setSuspendRequired();
        const size_t suspended = keyapp::waitLifecycle(kSuspendMain, mark);
        ASSERT_NE(std::string::npos, suspended) << keyapp::log().substr(mark);
        const size_t woken = keyapp::waitLifecycle(kRunMain, suspended);
        ASSERT_NE(std::string::npos, woken) << keyapp::log().substr(mark);
        // RunMain's entry has resumed the link once it logs the build.
        ASSERT_NE(std::string::npos, keyapp::waitLog("build time: ", woken));
        size_t events = 0;
        for (const pages::PageCall& call : pages::callsOf(UI_STATE_LOCKSCREEN, "onEvent")) {
            events += !call.args.empty() && call.args[0] == kEventMotor ? 1 : 0;
        }
        EXPECT_EQ(c.events, events);
    }
}

}  // namespace
