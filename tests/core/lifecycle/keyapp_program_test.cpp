// keyapp as a person runs it: the program beside mcusim on a fresh board,
// driven through the board's input node and read through its log, mcusim's
// frame log and the board's attributes.
#include "full_fifo.h"
#include "keyapp_fixture.h"
#include "standin_images.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <sys/wait.h>

#include <set>
#include <string>
#include <vector>

namespace {

using keytest::contains;
using keytest::findFrame;
using mcusim::KeyFrame;

constexpr uint16_t kState = 0xA5;       // the key's power state to the MCU
constexpr uint16_t kConnection = 0x85;  // the key asks for the connection
constexpr uint16_t kKeyBattery = 0xAA;
constexpr uint8_t kStatePowerOff = 0x01;
constexpr uint8_t kStateSuspend = 0x04;
constexpr uint8_t kStateRun = 0x08;

// Adds nothing of its own: the board, the key and the frame helpers used below come from the
// fixture, and the class gives these tests their suite name.
class KeyappProgram : public keytest::KeyappFixture {};

TEST_F(KeyappProgram, StartsThroughTheLifecycleToRunAndShowsTheStatusBarOverTheStartScreen)
{
    // A fatal failure inside a helper returns from the helper alone; the macro ends the test here
    // as well, so nothing below runs on a key that did not start.
    ASSERT_NO_FATAL_FAILURE(startToRun());
    const std::string log = key->log();
    size_t at = 0;
    for (const char* step : {"changing lifecycle state: 1 -> 2", "onExitPowerOff", "onEnterStartUp",
                             "changing lifecycle state: 2 -> 4", "onEnterStartUpMain",
                             "changing lifecycle state: 4 -> 6", "onExitStartUpForRun", "onEnterRun",
                             "entering_active1", "build time: "}) {
        // Each search starts at the previous hit, so the lines must stand in this order, while
        // other lines may come between them.
        at = log.find(step, at);
        ASSERT_NE(std::string::npos, at) << step << "\n" << log;
    }
    EXPECT_EQ("80", board.read(keytest::kBacklight).substr(0, 2));
    // The MCU hears that the key runs, then the key asks for the connection.
    std::vector<KeyFrame> f;
    // Every look is copied to f, so the checks after the wait judge the same frames that ended it.
    ASSERT_TRUE(waitFrames([&](const std::vector<KeyFrame>& got) {
        f = got;
        const int run = findFrame(got, kState, {kStateRun});
        // The request is looked for from the run frame on, so one sent earlier does not count. The
        // test for run >= 0 comes first because -1 cast to size_t would be a huge start index.
        return run >= 0 && findFrame(got, kConnection, {0x01}, static_cast<size_t>(run)) >= 0;
    })) << frameLog();
    const int run = findFrame(f, kState, {kStateRun});
    for (size_t i = 0; i < static_cast<size_t>(run); ++i) {
        EXPECT_NE(kState, f[i].id()) << "no other state before it";
    }
    expectFrame(f, run, kState, 1, {kStateRun});
    expectFrame(f, findFrame(f, kConnection, {0x01}, static_cast<size_t>(run)), kConnection, 3, {0x01});

    // The status bar comes up over the start screen a moment after the run
    // state.
    const uint32_t startScreen = standin::colourOf("start_screen_normal.png") & 0xFFFFFF;
    // The mask leaves the low 24 bits, so the top byte plays no part in comparing with a
    // screenshot's pixel.
    const uint32_t statusBar = standin::colourOf("background_statusbar.png") & 0xFFFFFF;
    keytest::Picture shot;
    EXPECT_TRUE(keytest::waitFor([&] {
        // A new screenshot is taken on each try, and the last one stays in shot for the checks
        // that follow.
        return key->screenshot(board.path("/tmp/start.png"), shot) && shot.at(60, 15) == statusBar;
    })) << std::hex << shot.at(60, 15);
    EXPECT_EQ(240, shot.width);
    EXPECT_EQ(320, shot.height);
    EXPECT_EQ(startScreen, shot.at(120, 150));
}

TEST_F(KeyappProgram, AShortPressOnBatterySuspendsToMemoryAndWakesWithTheLockScreen)
{
    // Laid before the start; both values come back as the two data bytes {64, 91} of the battery
    // frame checked at the end.
    board.write(keytest::kBattCapacity, "64\n");
    board.write(keytest::kBattSoh, "91\n");
    ASSERT_NO_FATAL_FAILURE(startToRun());
    // The log's length before the press: searches from here on cannot hit lines of the start-up.
    const size_t mark = key->log().size();
    ASSERT_NO_FATAL_FAILURE(pressOnOff());
    // Each wait goes on from the line found before it, which makes 6 -> 11 -> 8 -> 6 a sequence
    // and not just three lines somewhere in the log.
    size_t at = key->waitLog("changing lifecycle state: 6 -> 11", mark);
    ASSERT_NE(std::string::npos, at) << key->log().substr(mark);
    at = key->waitLog("changing lifecycle state: 11 -> 8", at);
    ASSERT_NE(std::string::npos, at) << key->log().substr(mark);
    at = key->waitLog("changing lifecycle state: 8 -> 6", at);
    ASSERT_NE(std::string::npos, at) << key->log().substr(mark);
    EXPECT_EQ("mem", powerState());
    EXPECT_EQ("1", board.read(keytest::kPswitchLock).substr(0, 1));
    // The start-up has already logged a build time, so the search has to begin at the 8 -> 6 line
    // to find the one that follows the wake-up.
    ASSERT_NE(std::string::npos, key->waitLog("build time: ", at));
    EXPECT_EQ("80", board.read(keytest::kBacklight).substr(0, 2));

    // Before the display goes off the MCU hears the key battery's capacity
    // and health, then that the key suspends, and once it woke that it runs.
    std::vector<KeyFrame> f;
    ASSERT_TRUE(waitFrames([&](const std::vector<KeyFrame>& got) {
        f = got;
        const int suspend = findFrame(got, kState, {kStateSuspend});
        // The start-up sent a run frame too; only one after the suspend frame tells of the
        // wake-up.
        return suspend >= 0 && findFrame(got, kState, {kStateRun}, static_cast<size_t>(suspend)) >= 0;
    })) << frameLog();
    const int suspend = findFrame(f, kState, {kStateSuspend});
    int battery = -1;
    for (int i = 0; i < suspend; ++i) {
        // Keeps the last battery frame before the suspend: with such frames at 3 and 7 and the
        // suspend at 9, battery ends as 7. It stays -1 if there was none.
        battery = f[static_cast<size_t>(i)].id() == kKeyBattery ? i : battery;
    }
    expectFrame(f, battery, kKeyBattery, 1, {64, 91});
    expectFrame(f, suspend, kState, 1, {kStateSuspend});
    expectFrame(f, findFrame(f, kState, {kStateRun}, static_cast<size_t>(suspend)), kState, 1, {kStateRun});
}

TEST_F(KeyappProgram, OnUsbPowerTheKeySoftSuspendsAndASecondPressWakesIt)
{
    ASSERT_NO_FATAL_FAILURE(startToRun());
    // USB comes online only after the run state is reached, so the start-up has already chosen its
    // path without it.
    board.write(keytest::kUsbOnline, "1\n");
    const size_t mark = key->log().size();
    ASSERT_NO_FATAL_FAILURE(pressOnOff());
    // Waiting for state 10 also makes sure that the second press meets a key that is already soft
    // suspended.
    size_t at = key->waitLog("changing lifecycle state: 11 -> 10", mark);
    ASSERT_NE(std::string::npos, at) << key->log().substr(mark);
    EXPECT_EQ("", powerState()) << "no suspend to memory on USB";
    ASSERT_NO_FATAL_FAILURE(pressOnOff());
    ASSERT_NE(std::string::npos, key->waitLog("changing lifecycle state: 10 -> 6", at)) << key->log().substr(mark);
    EXPECT_EQ("", powerState());
}

TEST_F(KeyappProgram, TooLowABatteryAtStartPowersOffWithTheRecordedReboot)
{
    board.write(keytest::kBattStatus, "Discharging\n");
    // One below the limit: the rules test has 37 power off and 38 start when discharging.
    board.write(keytest::kBattCapacity, "37\n");
    // A recognisable filling of 64 equal bytes; the comparison after the exit shows that the
    // power-off left the file as it was, byte for byte.
    const std::string saved(64, '\x5a');
    board.write("/factory/infoMgr.dat", saved);
    // Plain start() and not startToRun(), because this key never reaches the run state.
    ASSERT_NO_FATAL_FAILURE(start());
    const int status = key->waitExit(30000);
    // The exit status below has a meaning only if the process ended by itself and not by a signal,
    // hence the assertion first.
    ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << key->log();
    EXPECT_EQ(0, WEXITSTATUS(status));
    const std::string log = key->log();
    EXPECT_TRUE(contains(log, "No charging, capacity:37  system shutdown")) << log;
    EXPECT_TRUE(contains(log, "changing lifecycle state: 2 -> 1")) << log;
    EXPECT_TRUE(contains(board.read("/var/log/board-actions"), "reboot 0x4321FEDC"));
    EXPECT_EQ(saved, board.read("/factory/infoMgr.dat"));
    std::vector<KeyFrame> f;
    EXPECT_TRUE(waitFrames([&](const std::vector<KeyFrame>& got) {
        f = got;
        return findFrame(got, kState, {kStatePowerOff}) >= 0;
    })) << frameLog();
    const int off = findFrame(f, kState, {kStatePowerOff});
    expectFrame(f, off, kState, 1, {kStatePowerOff});
    EXPECT_EQ(-1, findFrame(f, kState, {kStateRun})) << "the key never ran";
}

// The goodbye screen as the power-off overlay draws it: the start screen
// on the whole screen, the donut turning in its band.
bool showsGoodbye(const keytest::Picture& shot)
{
    // A screenshot may catch the turning donut at any of its 14 pictures, 00 to 13, so the colours
    // of all of them are accepted.
    std::set<uint32_t> donut;
    for (int i = 0; i <= 13; ++i) {
        char name[40];
        snprintf(name, sizeof name, "overlay_donut_grey_%02d.png", i);
        donut.insert(standin::colourOf(name) & 0xFFFFFF);
    }
    const uint32_t start = standin::colourOf("start_screen_normal.png") & 0xFFFFFF;
    // The point near the corner must show the start screen too, which rules out a screen with
    // something else laid over its top edge.
    return shot.at(2, 2) == start && shot.at(120, 150) == start && donut.count(shot.at(120, 240)) == 1;
}

TEST_F(KeyappProgram, InTransportModeAShortPressShowsTheGoodbyeScreenAndPowersOff)
{
    // The backlight hangs when the key switches it off on the way to the
    // reboot, so the goodbye screen stays up for the screenshot.
    keytest::FullFifo backlight(board.path(keytest::kBacklight));
    // The FIFO takes the attribute's place before the key starts, but it is filled only after the
    // run state: the start-up writes the backlight as well and would hang on a full one.
    ASSERT_TRUE(backlight.ready());
    ASSERT_NO_FATAL_FAILURE(startToRun(std::string(keytest::kInRange) + "wait 500\nframe 0x06 1 01 00 10 00 00 00 00 00\n"));
    // The key takes the transport-mode bit as it passes the locks frame on,
    // right after logging it.
    ASSERT_NE(std::string::npos, key->waitLog(" 00 06 01 01 00 10 00 ")) << frameLog();
    keytest::Picture before;
    ASSERT_TRUE(key->screenshot(board.path("/tmp/before.png"), before));
    // Shows that the check can fail: the ordinary screen must not already pass as the goodbye
    // screen.
    EXPECT_FALSE(showsGoodbye(before));

    ASSERT_TRUE(backlight.fill());
    const size_t mark = key->log().size();
    ASSERT_NO_FATAL_FAILURE(pressOnOff());
    size_t at = key->waitLog("power off due to transport mode", mark);
    ASSERT_NE(std::string::npos, at) << key->log().substr(mark);
    // Once this line is out the key is at the backlight write that blocks, so the screenshots
    // below have no race with the reboot.
    ASSERT_NE(std::string::npos, key->waitLog("disable backlight", at)) << key->log().substr(mark);
    keytest::Picture shot;
    EXPECT_TRUE(keytest::waitFor([&] {
        return key->screenshot(board.path("/tmp/goodbye.png"), shot) && showsGoodbye(shot);
    })) << std::hex << shot.at(2, 2) << " " << shot.at(120, 150) << " " << shot.at(120, 240);

    // Taking the "0" out of the FIFO lets the held write through. This has to come before
    // waitExit, as the key cannot end while it hangs there.
    EXPECT_EQ("0", backlight.waitWritten("0"));
    const int status = key->waitExit(30000);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(0, WEXITSTATUS(status));
    EXPECT_TRUE(contains(board.read("/var/log/board-actions"), "reboot 0x4321FEDC"));
    EXPECT_EQ("", powerState());
    const std::vector<KeyFrame> f = frames();
    expectFrame(f, findFrame(f, kState, {kStatePowerOff}), kState, 1, {kStatePowerOff});
    // The press goes straight to the power-off; the MCU is never told of a suspend.
    EXPECT_EQ(-1, findFrame(f, kState, {kStateSuspend}));
}

TEST_F(KeyappProgram, TheMcusNoDataLocksFrameLeavesTheTransportModeOff)
{
    board.write(keytest::kBattCapacity, "64\n");
    // With every data byte FF the transport-mode bit is set as well, so a key that took the bits
    // as they come would power off at the press.
    ASSERT_NO_FATAL_FAILURE(startToRun(std::string(keytest::kInRange) + "wait 500\nframe 0x06 1 FF FF FF FF FF FF FF FF\n"));
    // The script's FF appears in the key's log in lower case. The press must wait for this line,
    // or it could come before the frame.
    ASSERT_NE(std::string::npos, key->waitLog(" 00 06 01 ff ff ff ff ff ff ff ff")) << frameLog();
    const size_t mark = key->log().size();
    ASSERT_NO_FATAL_FAILURE(pressOnOff());
    const size_t at = key->waitLog("changing lifecycle state: 6 -> 11", mark);
    ASSERT_NE(std::string::npos, at) << key->log().substr(mark);
    // The key is back in the run state here, so the check that no transport-mode line was logged
    // covers the whole way through the suspend.
    ASSERT_NE(std::string::npos, key->waitLog("changing lifecycle state: 8 -> 6", at)) << key->log().substr(mark);
    EXPECT_FALSE(contains(key->log(), "power off due to transport mode"));
    EXPECT_EQ("mem", powerState());
}

}  // namespace
