// keyapp as a person runs it: the program beside mcusim on a fresh board,
// driven through the board's input node and read through its log, mcusim's
// frame log and the board's attributes.
#include "keyapp_process.h"
#include "mcusim_process.h"
#include "temp_board.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <functional>
#include <string>
#include <vector>

namespace {

const char* const kBacklight = "/sys/class/backlight/mxs-bl/brightness";
const char* const kStatus = "/sys/class/power_supply/bq27500-0/status";
const char* const kCapacity = "/sys/class/power_supply/bq27500-0/capacity";
const char* const kUsb = "/sys/class/power_supply/usb/online";
const char* const kPowerState = "/sys/power/state";
const char* const kPswitchLock = "/sys/zol/pswitch_lock";
const char* const kInRange = "on 0x85 reply 0x8A 1 00 05\n";
constexpr int kOnOff = 116;

// Index of the first element equal to value at or after from; -1 if none.
int indexOf(const std::vector<std::string>& v, const std::string& value, size_t from = 0)
{
    for (size_t i = from; i < v.size(); ++i) {
        if (v[i] == value) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

bool waitFor(const std::function<bool()>& done, int timeoutMs)
{
    for (int waited = 0; waited < timeoutMs; waited += 50) {
        if (done()) {
            return true;
        }
        usleep(50000);
    }
    return done();
}

class KeyappProgram : public ::testing::Test {
protected:
    void SetUp() override { board.write(kBacklight, "0\n"); }

    // Starts mcusim and keyapp and waits for the run state.
    void startToRun(const std::string& script = kInRange)
    {
        mcu.reset(new linktest::McusimProcess(board.dir(), script));
        ASSERT_TRUE(mcu->serving());
        key.reset(new keytest::KeyappProcess(board.dir()));
        ASSERT_NE(std::string::npos, key->waitLog("build time: ")) << key->log();
    }
    std::string frameLog() const { return board.read("/var/log/mcusim.log"); }
    std::string powerState() const
    {
        struct stat st;
        return stat(board.path(kPowerState).c_str(), &st) == 0 ? board.read(kPowerState) : std::string();
    }

    keytest::TempBoard board;
    std::unique_ptr<linktest::McusimProcess> mcu;
    std::unique_ptr<keytest::KeyappProcess> key;
};

TEST_F(KeyappProgram, StartsThroughTheLifecycleToRunAndShowsTheStatusBarOverTheStartScreen)
{
    startToRun();
    const std::string log = key->log();
    size_t at = 0;
    for (const char* step : {"changing lifecycle state: 1 -> 2", "onExitPowerOff", "onEnterStartUp",
                             "changing lifecycle state: 2 -> 4", "onEnterStartUpMain",
                             "changing lifecycle state: 4 -> 6", "onExitStartUpForRun", "onEnterRun",
                             "entering_active1", "build time: "}) {
        at = log.find(step, at);
        ASSERT_NE(std::string::npos, at) << step << "\n" << log;
    }
    EXPECT_EQ("80", board.read(kBacklight).substr(0, 2));
    // The MCU hears that the key runs, then the key asks for the connection.
    ASSERT_NE(std::string::npos, key->waitLog("changing lifecycle state: 4 -> 6"));
    std::vector<std::string> a5;
    for (int i = 0; i < 100 && (a5 = keytest::keyFrames(frameLog(), 0xA5)).empty(); ++i) {
        usleep(50000);
    }
    ASSERT_FALSE(a5.empty()) << frameLog();
    EXPECT_EQ("08", a5.front());
    const std::string shot = board.path("/tmp/start.png");
    ASSERT_EQ(0, key->input("screenshot " + shot));
    struct stat st;
    ASSERT_EQ(0, stat(shot.c_str(), &st));
    EXPECT_GT(st.st_size, 100);
}

TEST_F(KeyappProgram, TheMainThreadFeedsTheWatchdogEveryTwoSeconds)
{
    startToRun();
    const size_t fed = board.read("/dev/watchdog").size();
    ASSERT_GE(fed, 1u);
    EXPECT_TRUE(waitFor([&] { return board.read("/dev/watchdog").size() > fed; }, 8000));
}

TEST_F(KeyappProgram, AShortPressOnBatterySuspendsToMemoryAndWakesWithTheLockScreen)
{
    startToRun();
    const size_t mark = key->log().size();
    ASSERT_EQ(0, key->input("key " + std::to_string(kOnOff) + " 100"));
    size_t at = key->waitLog("changing lifecycle state: 6 -> 11", mark);
    ASSERT_NE(std::string::npos, at) << key->log().substr(mark);
    at = key->waitLog("changing lifecycle state: 11 -> 8", at);
    ASSERT_NE(std::string::npos, at) << key->log().substr(mark);
    at = key->waitLog("changing lifecycle state: 8 -> 6", at);
    ASSERT_NE(std::string::npos, at) << key->log().substr(mark);
    EXPECT_EQ("mem", powerState());
    EXPECT_EQ("1", board.read(kPswitchLock).substr(0, 1));
    ASSERT_NE(std::string::npos, key->waitLog("build time: ", at));
    EXPECT_EQ("80", board.read(kBacklight).substr(0, 2));
    const std::vector<std::string> a5 = keytest::keyFrames(frameLog(), 0xA5);
    const int suspended = indexOf(a5, "04");
    ASSERT_GE(suspended, 0) << "the MCU hears of the suspend";
    EXPECT_GE(indexOf(a5, "08", static_cast<size_t>(suspended)), 0) << "and of the wake-up";
    EXPECT_FALSE(keytest::keyFrames(frameLog(), 0xAA).empty()) << "the battery report before suspending";
}

TEST_F(KeyappProgram, OnUsbPowerTheKeySoftSuspendsAndASecondPressWakesIt)
{
    startToRun();
    board.write(kUsb, "1\n");
    const size_t mark = key->log().size();
    ASSERT_EQ(0, key->input("key " + std::to_string(kOnOff) + " 100"));
    size_t at = key->waitLog("changing lifecycle state: 11 -> 10", mark);
    ASSERT_NE(std::string::npos, at) << key->log().substr(mark);
    EXPECT_EQ("", powerState()) << "no suspend to memory on USB";
    ASSERT_EQ(0, key->input("key " + std::to_string(kOnOff) + " 100"));
    ASSERT_NE(std::string::npos, key->waitLog("changing lifecycle state: 10 -> 6", at)) << key->log().substr(mark);
    EXPECT_EQ("", powerState());
}

TEST_F(KeyappProgram, TooLowABatteryAtStartPowersOffWithTheRecordedReboot)
{
    board.write(kStatus, "Discharging\n");
    board.write(kCapacity, "37\n");
    const std::string saved(64, '\x5a');
    board.write("/factory/infoMgr.dat", saved);
    mcu.reset(new linktest::McusimProcess(board.dir(), kInRange));
    ASSERT_TRUE(mcu->serving());
    key.reset(new keytest::KeyappProcess(board.dir()));
    const int status = key->waitExit(30000);
    ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << key->log();
    EXPECT_EQ(0, WEXITSTATUS(status));
    const std::string log = key->log();
    EXPECT_TRUE(contains(log, "No charging, capacity:37  system shutdown")) << log;
    EXPECT_TRUE(contains(log, "changing lifecycle state: 2 -> 1")) << log;
    EXPECT_TRUE(contains(board.read("/var/log/board-actions"), "reboot 0x4321FEDC"));
    EXPECT_EQ(saved, board.read("/factory/infoMgr.dat"));
    const std::vector<std::string> a5 = keytest::keyFrames(frameLog(), 0xA5);
    EXPECT_GE(indexOf(a5, "01"), 0) << "the MCU hears of the power-off";
}

TEST_F(KeyappProgram, InTransportModeAShortPressPowersOffInsteadOfSuspending)
{
    startToRun(std::string(kInRange) + "wait 500\nframe 0x06 1 01 00 10 00 00 00 00 00\n");
    // The locks frame with the transport-mode bit has gone out, and its
    // acknowledgement has come back.
    bool sent = false;
    for (int i = 0; i < 200 && !sent; ++i) {
        sent = contains(frameLog(), "frame 0x06 1 01 00 10 ");
        usleep(50000);
    }
    ASSERT_TRUE(sent) << frameLog();
    usleep(300000);
    const size_t mark = key->log().size();
    ASSERT_EQ(0, key->input("key " + std::to_string(kOnOff) + " 100"));
    ASSERT_NE(std::string::npos, key->waitLog("power off due to transport mode", mark)) << key->log().substr(mark);
    const int status = key->waitExit(30000);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(0, WEXITSTATUS(status));
    EXPECT_TRUE(contains(board.read("/var/log/board-actions"), "reboot 0x4321FEDC"));
    EXPECT_EQ("", powerState());
    const std::vector<std::string> a5 = keytest::keyFrames(frameLog(), 0xA5);
    EXPECT_GE(indexOf(a5, "01"), 0);
}

}  // namespace
