// The run-in program's screen in process: the real windows and activities
// on the headless toolkit, the loop pumped by the test, the MCU simulated
// in process, the run's items played and its power-off recorded.
#include "activity_list.h"
#include "activity_prepare.h"
#include "mcu_simulator.h"
#include "../runin_fixture.h"
#include "runin_outside.h"
#include "runin_run_state.h"
#include "runin_sequencer.h"
#include "runin_ui.h"
#include "temp_board.h"
#include "ui_harness.h"

#include <lite/window.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

namespace {

using keytest::ui::Touch;
using keytest::ui::argb;
using keytest::ui::near;
using keytest::ui::pixel;
using keytest::ui::pumpFor;
using keytest::ui::pumpUntil;

// Plays the run-in screen from the test's own thread: apart from the activity pool test, a test
// starts the UI on a temporary board, pumps its loop while it delivers keys and touches, and
// judges the outcome by the UI log, window opacities, pixels, board files and the frames the
// simulated MCU received. SetUp replaces power-off, commands and item play with recorders before
// anything runs. A simulator has to be up before start(), since without one the link's set-up
// fails and the test thread does not start. TearDown undoes this in reverse, the UI first and the
// hooks last.
std::atomic<int> g_powerOffs{0};
std::atomic<int64_t> g_powerOffAtMs{0};

int64_t nowMs()
{
    // A steady clock, so that a change of the host's wall time cannot stretch or shrink the
    // measured delay.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void recordPowerOff()
{
    // The time is stored before the count goes up, so a reader that sees a count above zero also
    // finds the time set.
    g_powerOffAtMs.store(nowMs());
    g_powerOffs.fetch_add(1);
}

int passItem(int)
{
    // Answers 1 for whatever item it is given and plays nothing, which keeps a run short.
    return 1;
}

int recordCommand(const char*)
{
    // Reports 0 without running the command, so nothing the run issues this way reaches the host.
    return 0;
}

std::string entry(const std::string& name, int loops)
{
    // One line of the item list with no delay: entry("CPU Loading", 1) gives that name, a loop
    // count of 1 and a delay of 0.
    return "<name>" + name + "</name><loops>" + std::to_string(loops) + "</loops><delay>0</delay>\n";
}

class RuninUi : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body but not TearDown, which therefore has to cope
        // with a UI and a simulator that never started.
        ASSERT_TRUE(keytest::ui::openToolkit());
        // The run's state is global and outlives a test, so it is reset before the hooks and the
        // board's files are laid.
        runin_reset_run();
        g_powerOffs.store(0);
        runin_set_power_off(recordPowerOff);
        runin_set_command_runner(recordCommand);
        runin_set_item_player(passItem);
        board.write("/sys/class/power_supply/bq27500-0/capacity", "87\n");
        board.write("/sys/class/power_supply/bq27500-0/soh", "95\n");
        board.write("/factory/runinTest.list", entry("CPU Loading", 1));
    }

    void TearDown() override
    {
        // The UI stops before the simulator it talks to, and the hooks go last, so that a late
        // call from the run still meets the recorders.
        if (started) {
            runin_ui_stop();
        }
        if (mcu) {
            mcu->stop();
        }
        runin_set_item_player(nullptr);
        runin_set_power_off(nullptr);
        runin_set_command_runner(nullptr);
    }

    void withMcu()
    {
        // The simulator works in this board's directory. Call this before start(); a test that
        // leaves it out gets the link-down path.
        mcu.reset(new mcusim::McuSimulator(board.dir()));
        ASSERT_EQ(0, mcu->start());
    }

    void start()
    {
        // A failed assertion leaves only this helper, not the calling test; started is then still
        // false and TearDown does not stop a UI that did not come up.
        ASSERT_EQ(0, runin_ui_start());
        started = true;
        main = g_runinWindows.main;
    }

    std::string uiLog() const { return board.read("/factory/runinUi.log"); }
    size_t count(const std::string& text) const
    {
        // The log is read afresh on each call, so a caller can poll this while the loop runs.
        const std::string log = uiLog();
        size_t n = 0;
        // The search resumes one character after each hit; with no hit at all the count is 0.
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) {
            ++n;
        }
        return n;
    }

    // The state first, then the busy flags: once a switch to the state has
    // cleared them, the windows' opacities it set are there to read.
    bool menuShown() const
    {
        // Both opacities must have reached their end values, 255 for the menu and 0 for the run,
        // so a switch that is half done counts as not shown.
        return runin_current_state() == RUNIN_STATE_POWER_OFF && !runin_ui_busy() &&
               g_runinWindows.powerOff->opacity == 255 && g_runinAct.window != nullptr &&
               g_runinAct.window->opacity == 0;
    }
    bool runinShown() const
    {
        // The mirror image of menuShown(). During a switch both are false, so the one cannot be
        // tested by negating the other.
        return runin_current_state() == RUNIN_STATE_RUNIN && !runin_ui_busy() &&
               g_runinWindows.powerOff->opacity == 0 && g_runinAct.window != nullptr &&
               g_runinAct.window->opacity == 255;
    }

    // The power key down, held for holdMs while the loop runs, and up.
    void holdPowerKey(int holdMs)
    {
        // Counting first makes the wait below end on this press and not on the log line of an
        // earlier one. The hold time then starts when the loop has handled the key, not when it
        // was sent.
        const size_t downs = count("[UI]intercept_key: DWET_KEYDOWN");
        ASSERT_TRUE(keytest::ui::key(main, true, 116));
        ASSERT_TRUE(pumpUntil(main, [&] { return count("[UI]intercept_key: DWET_KEYDOWN") > downs; }));
        pumpFor(main, holdMs);
        ASSERT_TRUE(keytest::ui::key(main, false, 116));
        ASSERT_TRUE(keytest::ui::settle(main));
        pumpFor(main, 50);
    }

    void tap(int x, int y)
    {
        // Down and up at the same point, so that the touch is a tap and not a drag.
        ASSERT_TRUE(keytest::ui::deliver(main, Touch::Down, x, y));
        ASSERT_TRUE(keytest::ui::deliver(main, Touch::Up, x, y));
    }

    // Declared before the simulator and so destroyed after it: the directory outlives its user.
    keytest::TempBoard board;
    std::unique_ptr<mcusim::McuSimulator> mcu;
    // Borrowed from g_runinWindows by start(); null until then.
    LiteWindow* main = nullptr;
    bool started = false;
};

TEST_F(RuninUi, ThePowerKeyOpensTheMenuOnlyWhenHeldThreeSeconds)
{
    withMcu();
    start();
    ASSERT_TRUE(pumpUntil(main, [] { return g_runin.testThreadStarted.load(); }));
    ASSERT_TRUE(runinShown());

    // 2900 ms is just short of the three seconds. The 50 ms after the release and the 300 ms below
    // carry the time past 3000 ms, so a wake-up that the release failed to cancel would show in
    // the log.
    holdPowerKey(2900);
    EXPECT_EQ(1u, count("[UI]intercept_key: DWET_KEYUP"));
    pumpFor(main, 300);
    EXPECT_EQ(0u, count("[UI]wakeupPowerOffMenu"));
    EXPECT_TRUE(runinShown());

    // Held: a second key-down while held queues nothing more.
    ASSERT_TRUE(keytest::ui::key(main, true, 116));
    // Two, because the short press above logged the first.
    ASSERT_TRUE(pumpUntil(main, [&] { return count("[UI]intercept_key: DWET_KEYDOWN") == 2; }));
    pumpFor(main, 1000);
    ASSERT_TRUE(keytest::ui::key(main, true, 116));
    ASSERT_TRUE(pumpUntil(main, [this] { return menuShown(); }, 10000));
    ASSERT_TRUE(keytest::ui::key(main, false, 116));
    // Longer than another three seconds: a wake-up queued by the repeated key-down would come in
    // this time and raise the counts below.
    pumpFor(main, 3500);
    EXPECT_EQ(2u, count("[UI]intercept_key: DWET_KEYDOWN"));
    EXPECT_EQ(1u, count("[UI]wakeupPowerOffMenu"));
    EXPECT_EQ(1u, count("[UI]startPowerOffActivity"));

    // The menu: background image, title and the two buttons.
    LiteBox* root = g_runinWindows.powerOff->box;
    ASSERT_EQ(4, root->num_children);
    EXPECT_EQ(LITE_TYPE_IMAGE, root->children[0]->type);
    EXPECT_EQ(LITE_TYPE_LABEL, root->children[1]->type);
    EXPECT_EQ(LITE_TYPE_TEXT_BUTTON, root->children[2]->type);
    EXPECT_EQ(LITE_TYPE_TEXT_BUTTON, root->children[3]->type);

    // CANCEL, and the run goes on; a second long press opens the menu again
    // (the first power-off thread has ended by then).
    tap(120, 264);
    ASSERT_TRUE(pumpUntil(main, [this] { return runinShown(); }));
    EXPECT_EQ(1u, count("[UI]Enter power_menu_cancel"));
    EXPECT_EQ(0, g_powerOffs.load());
    // Held past the three seconds, so the key comes up with the menu already called for; the
    // release must not close it.
    holdPowerKey(3300);
    ASSERT_TRUE(pumpUntil(main, [this] { return menuShown(); }));
    EXPECT_EQ(2u, count("[UI]startPowerOffActivity"));

    // An upward drag of more than 160 px goes back as well.
    ASSERT_TRUE(keytest::ui::deliver(main, Touch::Down, 120, 300));
    // The finger goes from y 300 to y 100, 200 px in all. At this halfway point it has moved only
    // 100 px, short of the 160.
    ASSERT_TRUE(keytest::ui::deliver(main, Touch::Move, 120, 200));
    ASSERT_TRUE(keytest::ui::deliver(main, Touch::Up, 120, 100));
    ASSERT_TRUE(pumpUntil(main, [this] { return runinShown(); }));
    // Fails only when the run has finished and a power-off was recorded as well; either one alone
    // passes.
    EXPECT_FALSE(g_runin.runFinished.load() && g_powerOffs.load() > 0);
}

TEST_F(RuninUi, OkTellsTheMcuShowsTheStartScreenAndPowersOffTwoSecondsLater)
{
    withMcu();
    start();
    ASSERT_TRUE(pumpUntil(main, [] { return g_runin.testThreadStarted.load(); }));
    ASSERT_TRUE(keytest::ui::key(main, true, 116));
    ASSERT_TRUE(pumpUntil(main, [this] { return menuShown(); }));
    ASSERT_TRUE(keytest::ui::key(main, false, 116));
    // Drops what the link exchanged while starting, so that the search below sees only frames that
    // came after this point.
    mcu->clearFramesReceived();

    // Taken before the tap, so the measured time includes the tap's own handling and the lower
    // bound of 2100 ms stays valid on a slow host.
    const int64_t okAt = nowMs();
    tap(120, 194);
    ASSERT_TRUE(pumpUntil(main, [this] { return count("[UI]Enter power_menu_ok") == 1; }));
    EXPECT_EQ("1", board.read("/sys/class/input/input1/tsForcePowerOff"));
    EXPECT_EQ("0", board.read("/sys/class/graphics/fb0/blank"));
    // OK itself must not power off; that is left to the time-out.
    EXPECT_EQ(0, g_powerOffs.load());
    LiteBox* root = g_runinWindows.powerOff->box;
    ASSERT_GT(root->num_children, 0);
    // The start screen is the last child of the same power-off window, which stays fully opaque.
    EXPECT_EQ(LITE_TYPE_IMAGE, root->children[root->num_children - 1]->type);
    EXPECT_EQ(255, g_runinWindows.powerOff->opacity);

    ASSERT_TRUE(pumpUntil(main, [] { return g_powerOffs.load() > 0; }, 10000));
    // The time-out of 2 s and the handler's 100 ms.
    EXPECT_GE(g_powerOffAtMs.load() - okAt, 2100);
    // Time for a second power-off to arrive, which would break the count of one.
    pumpFor(main, 200);
    EXPECT_EQ(1, g_powerOffs.load());
    EXPECT_EQ("0", board.read("/sys/class/leds/vkey_led/brightness"));
    EXPECT_EQ(1u, count("[UI]do_poweroff_thread_handler"));

    // The link sends on its own threads: the notification may reach the MCU
    // after the power-off was recorded.
    ASSERT_TRUE(mcu->waitForFrameWithId(0xA5, 10000));
    // Positions of the first matching frames, with -1 for not seen yet.
    int gauge = -1;
    int shutdown = -1;
    const std::vector<mcusim::KeyFrame> frames = mcu->framesReceived();
    for (size_t i = 0; i < frames.size(); ++i) {
        const std::vector<uint8_t> p = frames[i].payload();
        // The size is tested before the bytes are read, since other frames may carry shorter
        // payloads.
        if (gauge < 0 && frames[i].id() == 0xAA && p.size() >= 2 && p[0] == 0x57 && p[1] == 0x5F) {
            gauge = static_cast<int>(i);
        }
        if (shutdown < 0 && frames[i].id() == 0xA5 && !p.empty() && p[0] == 0x01) {
            shutdown = static_cast<int>(i);
        }
    }
    EXPECT_GE(gauge, 0);
    // Also catches a missing shutdown frame, whose -1 is not greater than any position.
    EXPECT_GT(shutdown, gauge);
}

TEST_F(RuninUi, OkWithTheLinkDownStillShowsTheStartScreenAndPowersOff)
{
    start();
    // With no simulator the test thread never starts, so this log line is the event to wait for
    // instead.
    ASSERT_TRUE(pumpUntil(main, [this] { return count("[UI]qas spi init failed!!!") == 1; }));
    EXPECT_FALSE(g_runin.testThreadStarted.load());
    ASSERT_TRUE(keytest::ui::key(main, true, 116));
    ASSERT_TRUE(pumpUntil(main, [this] { return menuShown(); }));
    ASSERT_TRUE(keytest::ui::key(main, false, 116));
    // Capturing starts just before the tap, so the message found below belongs to OK and not to
    // the failed start.
    runintest::CaptureFd out;
    tap(120, 194);
    ASSERT_TRUE(pumpUntil(main, [] { return g_powerOffs.load() > 0; }, 10000));
    EXPECT_NE(std::string::npos, out.text().find("spi_init error, no notification_shutdown"));
    EXPECT_EQ("1", board.read("/sys/class/input/input1/tsForcePowerOff"));
    EXPECT_EQ(1, g_powerOffs.load());
}

TEST_F(RuninUi, TheScreenShowsTestingPassAndFailure)
{
    // Replaces the 87 of SetUp before the run starts and reads it.
    board.write("/sys/class/power_supply/bq27500-0/capacity", "95\n");
    withMcu();
    start();
    ASSERT_TRUE(pumpUntil(main, [] {
        return runin_ui_label_text(RUNIN_LABEL_HEADING) == "Testing:  Capacity 95%";
    }));
    // A point near the corner, clear of the labels, shows the background: yellow while testing.
    ASSERT_TRUE(pumpUntil(main, [] { return near(pixel(2, 2), argb(255, 255, 255, 0)); }));

    // The end screens as the run's own threads draw them, with those
    // threads stopped first so that the slots are the test's to read.
    runin_stop_run();

    // Each row pairs a screen with its background and the label it fills. The failure row stays
    // last because the heading is checked after the loop.
    struct Case {
        void (*screen)();
        uint32_t colour;
        runin_label label;
        const char* text;
    } cases[] = {
        {passScreen, argb(255, 0, 128, 0), RUNIN_LABEL_RESULT, "PASS"},
        {failureScreen, argb(255, 255, 0, 0), RUNIN_LABEL_FAILURE, "FAILURE"},
    };
    for (const Case& c : cases) {
        c.screen();
        // The colour is polled because drawing needs the loop to run.
        EXPECT_TRUE(pumpUntil(main, [&] { return near(pixel(2, 2), c.colour); })) << c.text;
        EXPECT_EQ(c.text, runin_ui_label_text(c.label));
    }
    EXPECT_EQ("Failed:", runin_ui_label_text(RUNIN_LABEL_HEADING));
}

TEST_F(RuninUi, ASwipeMovesNothing)
{
    withMcu();
    start();
    const int x = g_runinAct.window->x;
    ASSERT_TRUE(keytest::ui::deliver(main, Touch::Down, 200, 160));
    // The finger moves 180 px to the left in all, further than the 160 px that close the menu when
    // dragged upwards.
    ASSERT_TRUE(keytest::ui::deliver(main, Touch::Move, 100, 160));
    ASSERT_TRUE(keytest::ui::deliver(main, Touch::Up, 20, 160));
    pumpFor(main, 100);
    EXPECT_TRUE(runinShown());
    EXPECT_EQ(x, g_runinAct.window->x);
}

TEST_F(RuninUi, TheUiLogThatCannotBeOpenedStopsTheRunBeforeItStarts)
{
    // A directory in the log's place makes opening it for writing fail even for root, which file
    // permissions would not.
    ASSERT_EQ(0, mkdir(board.path("/factory/runinUi.log").c_str(), 0755));
    withMcu();
    runintest::CaptureFd out;
    start();
    // Nothing is expected to happen, so there is no event to wait for and the loop simply gets
    // time.
    pumpFor(main, 200);
    EXPECT_NE(std::string::npos, out.text().find("[UI]Open UI log file failed!!!"));
    EXPECT_EQ("Open /factory/runinUi.log file failed!", runin_ui_label_text(RUNIN_LABEL_STATUS));
    EXPECT_FALSE(g_runin.testThreadStarted.load());
    struct stat st;
    // The count file's absence shows that the run did not get as far as writing it.
    EXPECT_NE(0, stat(board.path("/factory/total_count.txt").c_str(), &st));
}

// Activities of a test of their own, built on the pool's windows.
std::atomic<int> g_destroyed{0};
// Only the latest one is kept, to be compared by address.
activity_t* g_lastDestroyed = nullptr;

void recordDestroy(activity_t* activity)
{
    g_destroyed.fetch_add(1);
    g_lastDestroyed = activity;
}

TEST_F(RuninUi, TheTwentiethActivityDestroysTheOldestAndTheTwentyFirstWindowIsRefused)
{
    // This test works on the list and the window pool without start(), so it clears both itself
    // and calls the UI's stop at its end.
    initActivityList();
    g_runinWindows = runin_windows_t{};
    activity_t acts[20] = {};
    for (activity_t& a : acts) {
        a.onExit = recordDestroy;
        ASSERT_EQ(0, runin_create_activity(&a));
    }
    // Twenty created and one destroyed leave 19, the length checked against the list's maximum
    // below.
    EXPECT_EQ(1, g_destroyed.load());
    EXPECT_EQ(&acts[0], g_lastDestroyed);
    EXPECT_EQ(nullptr, acts[0].window);
    EXPECT_FALSE(isActivityCreated(&acts[0]));
    EXPECT_EQ(RUNIN_ACTIVITY_LIST_MAX, getActlistSize());

    // 19 windows in use, one back in the pool: the next one is the last.
    EXPECT_NE(nullptr, getHeroWin());
    // Standard error is captured only from here, so the message can only come from the refused
    // request.
    runintest::CaptureFd err(2);
    EXPECT_EQ(nullptr, getHeroWin());
    EXPECT_NE(std::string::npos, err.text().find("[ERR]Can't find avaliable hero win?\n"));

    // Gives every window back while the records still exist.
    runin_ui_stop();
}

}  // namespace
