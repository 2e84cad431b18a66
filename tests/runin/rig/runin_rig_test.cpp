// burnin as a whole on a simulated board, through the run-in rig: the real
// program, mcusim as its own process, keyinput and Print-key screenshots.
#include "runin_rig.h"
#include "test_station.h"
#include "temp_board.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <time.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using simstation::RuninRig;

// The menu opens 3 s into a press of the power key. The key is held 2 s
// longer: a starved event loop handles a release it already has before a
// time-out that is due in the same pass.
const char* const kMenuHoldMs = "5000";

bool exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

void sleepMs(int ms)
{
    // 1500 ms becomes 1 s and 500000000 ns; nanosleep rejects a nanosecond part of a whole second
    // or more.
    struct timespec ts = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&ts, nullptr);
}

// Builds one line of the run-in list. Each entry ends its own line, so a list is made by joining
// entries in the order they are to run.
std::string entry(const std::string& name, int loops, int delay = 0)
{
    return "<name>" + name + "</name><loops>" + std::to_string(loops) + "</loops><delay>" + std::to_string(delay) +
           "</delay>\n";
}

// The picture is stored row by row, 240 pixels to a row: (120, 264) is element 264 * 240 + 120 =
// 63480. Nothing checks the bounds, so x must stay below 240 and the shot must already hold row y.
uint32_t at(const std::vector<uint32_t>& shot, int x, int y)
{
    return shot[static_cast<size_t>(y) * 240 + static_cast<size_t>(x)];
}

// Compares red, green and blue separately with a tolerance of 3 and ignores the top byte. 0xFCFF03
// is near 0xFFFF00, 0xFBFF00 is not.
bool near(uint32_t a, uint32_t b)
{
    for (int shift : {16, 8, 0}) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d > 3 || d < -3) {
            return false;
        }
    }
    return true;
}

size_t count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) {
        ++n;
    }
    return n;
}

// Polls every 20 ms. Only the sleeps count towards the time-out, so a slow condition, such as one
// that takes a screenshot, makes the real wait longer than timeoutMs.
template <typename F>
bool waitUntil(F done, int timeoutMs = 10000)
{
    for (int waited = 0; waited < timeoutMs; waited += 20) {
        if (done()) {
            return true;
        }
        sleepMs(20);
    }
    // One more look after the last sleep, so that a condition met during it still counts.
    return done();
}

class RuninRigTest : public ::testing::Test {
protected:
    // A charged, healthy battery with USB out. The tests here add the run-in list themselves and
    // then start the rig, since the program is to find these files when it comes up.
    void SetUp() override
    {
        board.write("/sys/class/power_supply/bq27500-0/capacity", "95\n");
        board.write("/sys/class/power_supply/bq27500-0/soh", "95\n");
        board.write("/sys/class/power_supply/usb/online", "0\n");
    }

    // Screenshots until one shows pixel (x, y) near rgb; false after 20 s.
    bool screenShows(int x, int y, uint32_t rgb, std::vector<uint32_t>& shot)
    {
        // A failed screenshot is retried, and at() is reached only once a picture was taken. On
        // success shot holds the matching picture, which the caller may go on using.
        return waitUntil([&] { return rig.screenshot(shot) && near(rgb, at(shot, x, y)); }, 20000);
    }

    keytest::TempBoard board;
    // Declared after the board because it is built from the board's directory; it is also
    // destroyed first, while that directory still exists.
    RuninRig rig{board.dir(), keytest::binDir()};
};

TEST_F(RuninRigTest, WithoutTheMcuTheLinkFailsAndNoRunStarts)
{
    board.write("/factory/runinTest.list", entry("CPU Loading", 1));
    ASSERT_EQ(0, rig.start());
    ASSERT_TRUE(rig.waitForOutput("[UI]qas spi init failed!!!\n", 30000)) << rig.output();
    EXPECT_NE(std::string::npos, board.read("/factory/runinUi.log").find("[UI]qas spi init failed!!!\n"));
    // Gives a run that wrongly started time to show itself; right after the message a missing file
    // would prove little.
    sleepMs(300);
    EXPECT_FALSE(exists(board.path("/factory/total_count.txt")));
    EXPECT_EQ(RuninRig::State::Running, rig.poll());
}

TEST_F(RuninRigTest, TheMenuOpensOnALongPressCancelsAndPowersOff)
{
    // A long item keeps the run going while the menu is used.
    board.write("/factory/runinTest.list", entry("CPU Loading", 100, 1));
    ASSERT_EQ(0, rig.startMcu());
    ASSERT_EQ(0, rig.start());
    ASSERT_TRUE(waitUntil([this] { return exists(board.path("/factory/total_count.txt")); }, 30000))
        << rig.output();

    // The first request of the start (acknowledgements aside) tells the MCU
    // that the key runs.
    std::vector<RuninRig::McuFrame> frames = rig.mcuFrames();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(0xA5, frames[0].id);
    EXPECT_EQ(std::vector<uint8_t>{0x08}, frames[0].payload);

    std::vector<uint32_t> shot;
    ASSERT_TRUE(screenShows(2, 2, 0xFFFF00, shot));
    // The spot where the menu will have its cancel button, remembered as the run screen paints it.
    // A different colour there later means that the menu is drawn.
    const uint32_t runinPixel = at(shot, 120, 264);

    ASSERT_EQ(0, rig.keyinput({"key", "116", kMenuHoldMs}));
    ASSERT_TRUE(rig.waitForOutput("[UI]startPowerOffActivity\n", 10000)) << rig.output();
    ASSERT_TRUE(rig.waitForOutput("[UI]updateUIActivity\n", 10000));
    // The tap must wait for this: the log lines alone do not show that the menu is on the screen.
    ASSERT_TRUE(waitUntil([&] { return rig.screenshot(shot) && at(shot, 120, 264) != runinPixel; }, 20000));

    ASSERT_EQ(0, rig.keyinput({"tap", "120", "264"}));
    ASSERT_TRUE(rig.waitForOutput("[UI]Enter power_menu_cancel\n", 10000)) << rig.output();
    EXPECT_TRUE(screenShows(2, 2, 0xFFFF00, shot));

    ASSERT_EQ(0, rig.keyinput({"key", "116", kMenuHoldMs}));
    // The output still holds the line from the first opening, so the second one is recognised by
    // the count reaching 2.
    ASSERT_TRUE(waitUntil([this] { return count(rig.output(), "[UI]startPowerOffActivity\n") == 2; }));
    sleepMs(500);
    ASSERT_EQ(0, rig.keyinput({"tap", "120", "194"}));
    ASSERT_TRUE(rig.waitForOutput("[UI]Enter power_menu_ok\n", 10000)) << rig.output();
    EXPECT_EQ(RuninRig::State::PoweredOff, rig.runUntilEnd(20000)) << rig.output();
    // Still one start: the power-off ended the run and was not followed by a restart.
    EXPECT_EQ(1, rig.starts());
    EXPECT_EQ("0", board.read("/sys/class/leds/vkey_led/brightness"));
}

// Id and whole payload must match, which keeps the different requests sent under the same id 0xA5
// apart.
size_t countFrames(const std::vector<RuninRig::McuFrame>& frames, uint16_t id, const std::vector<uint8_t>& payload)
{
    size_t n = 0;
    for (const RuninRig::McuFrame& f : frames) {
        n += f.id == id && f.payload == payload ? 1 : 0;
    }
    return n;
}

// The section of an item in the profile, up to the next blank line.
std::string section(const std::string& profile, int n)
{
    // The closing bracket belongs to the search, so item 1 does not match "[Test Item 10]".
    const size_t at = profile.find("[Test Item " + std::to_string(n) + "]\n");
    if (at == std::string::npos) {
        return "";
    }
    // If no blank line follows, find gives npos; the length is then huge and substr cuts it at the
    // end of the profile.
    return profile.substr(at, profile.find("\n\n", at) - at);
}

// The two loops of the reboot item restart the program twice, so the run spans three starts and
// its progress has to survive in the files under /factory. The list names four items, yet the
// profile counts five, since the charging test is added at the end.
TEST_F(RuninRigTest, AWholeRunWithRebootsCompletesOnTheThirdStartAndHandsOverToPmq)
{
    board.write("/factory/runinTest.list", entry("CPU Loading", 2, 1) + entry("Reboot test", 2) +
                                               entry("PKE cmd test", 1) + entry("RAM Capacity", 1));
    board.write("/proc/meminfo", "MemTotal:         126531 kB\nMemFree:           80000 kB\n");
    board.write("/etc/fw_version", "ZOL_V1.02 build7\n");
    board.write("/factory/ProductID2", "PID0001\n");
    board.write("/tmp/pke.mcu", "on 0x55 reply 0x7A 1 00 00 03 02 01 06 05 04\n");
    ASSERT_EQ(0, rig.startMcu({"--script", board.path("/tmp/pke.mcu")}));
    rig.restartFiles("/factory/reboot_state.txt");
    ASSERT_EQ(0, rig.start());

    const std::string finished = "<RUNIN_TEST_FINISH>1,\n";
    ASSERT_TRUE(waitUntil(
        [&] {
            // The wait spans two reboots, so the rig is polled on every pass as well as the file
            // read.
            rig.poll();
            return board.read("/factory/test_finish.txt") == finished;
        },
        180000))
        << rig.output();
    EXPECT_EQ(3, rig.starts());
    EXPECT_EQ(2, rig.restarts());
    EXPECT_EQ(std::vector<std::string>(2, "<RUNIN_REBOOT_STATE>1,\n"), rig.restartFiles("/factory/reboot_state.txt"));
    const std::string out = rig.output();
    EXPECT_EQ(2u, count(out, "[UI]check reboot state::run-in reboot test"));
    const std::vector<RuninRig::McuFrame> frames = rig.mcuFrames();
    EXPECT_GE(countFrames(frames, 0xAA, {0x5F, 0x5F}), 2u);
    EXPECT_GE(countFrames(frames, 0xA5, {0x01}), 2u);
    // Exactly one for each of the three starts, while the two checks above only set a lower bound.
    EXPECT_EQ(3u, countFrames(frames, 0xA5, {0x08}));

    const std::string profile = board.read("/factory/runin_result_log.txt");
    EXPECT_NE(std::string::npos, profile.find("SW_VER = ZOL_V1.02")) << profile;
    EXPECT_NE(std::string::npos, profile.find("PRODUCT_ID = PID0001")) << profile;
    EXPECT_NE(std::string::npos, profile.find("TEST_ITEM_NUMBER = 5")) << profile;
    struct Want {
        int n;
        const char* name;
        const char* spec;
        const char* loops;
        // Item 3, the PKE one, is not in the table. The expected TEST_SPEC goes with the share of
        // loops passed: 2/2 gives 1.0 and 0/1 gives 0.0.
        const char* result;
    } wants[] = {
        {1, "CPU Loading", "1.0", "2/2", "PASS"},
        {2, "Reboot test", "1.0", "2/2", "PASS"},
        {4, "RAM Capacity", "0.0", "0/1", "FAIL"},
        {5, "Charging test", "1.0", "1/1", "PASS"},
    };
    for (const Want& w : wants) {
        const std::string sec = section(profile, w.n);
        EXPECT_NE(std::string::npos, sec.find(std::string("ITEM_NAME = ") + w.name)) << w.n << "\n" << profile;
        EXPECT_NE(std::string::npos, sec.find(std::string("TEST_SPEC = ") + w.spec)) << sec;
        EXPECT_NE(std::string::npos, sec.find(std::string("LOOP_RESULT = ") + w.loops)) << sec;
        EXPECT_NE(std::string::npos, sec.find(std::string("TEST_RESULT = ") + w.result)) << sec;
    }
    // All three starts work on the same profile, so a second header would mean that a restart had
    // begun it anew.
    EXPECT_EQ(1u, count(profile, "[RUNIN Test Profile]"));
    EXPECT_EQ(1u, count(profile, "[Test Complete Info]"));
    EXPECT_NE(std::string::npos, board.read("/factory/runinTest.log").find("Test Timestamp:"));

    std::vector<uint32_t> shot;
    // Red although most items passed: the failed RAM item decides the result of the whole run.
    EXPECT_TRUE(screenShows(2, 2, 0xFF0000, shot));

    // No hand-over while USB is out; then the station's cable goes in.
    sleepMs(500);
    EXPECT_EQ(std::string::npos, board.read("/var/log/commands.log").find("modprobe g_serial"));
    simstation::TestStation station(board.dir());
    ASSERT_EQ(0, station.plug());
    ASSERT_TRUE(waitUntil([&] { return board.read("/var/log/commands.log").find("modprobe g_serial") !=
                                       std::string::npos; }, 60000));
    std::string commands;
    size_t mount = std::string::npos;
    ASSERT_TRUE(waitUntil([&] {
        commands = board.read("/var/log/commands.log");
        // The search starts at the modprobe command, so a mount logged before the hand-over is not
        // taken for this one. The log is read again on each pass because the mount may come some
        // time after the modprobe.
        mount = commands.find("mount", commands.find("modprobe g_serial"));
        return mount != std::string::npos;
    }, 30000)) << commands;
    EXPECT_NE(std::string::npos, commands.find("/dev/mtdblock3", mount));
    EXPECT_NE(std::string::npos, commands.find("/last_log/", mount));
    EXPECT_TRUE(station.handshake(30000));
    rig.stopAll();
}

TEST_F(RuninRigTest, AStartAfterACompletedRunRemovesTheOldProfileAndLogs)
{
    // Fifty loops keep the new run going while its files are examined.
    board.write("/factory/runinTest.list", entry("CPU Loading", 50, 1));
    // This file marks the earlier run as completed. Without it the start could be taken for the
    // continuation of a run, whose logs have to be kept.
    board.write("/factory/test_finish.txt", "<RUNIN_TEST_FINISH>1,\n");
    for (const char* f : {"/factory/runin_result_log.txt", "/factory/runinTest.log", "/factory/runinUi.log"}) {
        board.write(f, "left from the last run\n");
    }
    ASSERT_EQ(0, rig.startMcu());
    ASSERT_EQ(0, rig.start());
    // Once the first item logs its time stamp the start-up clean-up is over, so the files can be
    // checked.
    ASSERT_TRUE(rig.waitForOutput("Runin CPU Loading Test Timestamp", 30000)) << rig.output();
    EXPECT_NE(std::string::npos, rig.output().find("[UI]check reboot state::run-in test finished"));
    for (const char* f : {"/factory/runin_result_log.txt", "/factory/runinTest.log", "/factory/runinUi.log"}) {
        EXPECT_EQ(std::string::npos, board.read(f).find("left from the last run")) << f;
    }
    // find returns a position: 0 means that the profile begins with the header.
    EXPECT_EQ(0u, board.read("/factory/runin_result_log.txt").find("[RUNIN Test Profile]"));
}

// "Charger Ping" in the list runs the battery down first, only above 50 %.
TEST(RuninRigDischarging, ChargerPingDischargesOnlyAbove50Percent)
{
    struct Case {
        const char* capacity;
        bool discharges;
    } cases[] = {{"51\n", true}, {"50\n", false}};
    // The two cases sit on either side of the limit: 51 discharges, 50 does not. Each gets its own
    // board and rig, so no log line or charger setting carries over.
    for (const Case& c : cases) {
        keytest::TempBoard board;
        RuninRig rig(board.dir(), keytest::binDir());
        board.write("/sys/class/power_supply/bq27500-0/capacity", c.capacity);
        board.write("/sys/class/power_supply/usb/online", "0\n");
        board.write("/factory/runinTest.list", entry("Charger Ping", 1) + entry("CPU Loading", 50, 1));
        ASSERT_EQ(0, rig.startMcu());
        ASSERT_EQ(0, rig.start());
        if (c.discharges) {
            EXPECT_TRUE(waitUntil([&] { return board.read("/var/log/commands.log").find("memtester 15360k 1") !=
                                               std::string::npos; }, 30000))
                << c.capacity << rig.output();
            // Only the first character is compared, so a line end after the value does not matter.
            EXPECT_EQ("1", board.read("/sys/class/power_supply/Charger/ic1_dis").substr(0, 1));
        } else {
            // The first item's log line shows that the program is past the point where it would
            // have discharged; only then does the missing memtester command mean anything.
            ASSERT_TRUE(rig.waitForOutput("[YUR]Runin ", 30000)) << rig.output();
            EXPECT_EQ(std::string::npos, board.read("/var/log/commands.log").find("memtester 15360k 1"));
            EXPECT_EQ("0", board.read("/sys/class/power_supply/Charger/ic1_dis").substr(0, 1));
        }
        rig.stopAll();
    }
}

// Every state file is one or more whole "<KEY>value," lines; the profile
// begins with its header and ends with a line end.
std::string wellFormed(const keytest::TempBoard& board)
{
    // The faults are gathered as text and an empty string means none, so a failed comparison with
    // "" prints each bad file and line.
    DIR* d = opendir(board.path("/factory").c_str());
    if (d == nullptr) {
        return "no /factory";
    }
    std::string fault;
    while (struct dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        // The profile has a format of its own and is checked after the loop. The length test comes
        // first because compare would throw on a name shorter than four characters.
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".txt") != 0 || name == "runin_result_log.txt") {
            continue;
        }
        const std::string text = board.read("/factory/" + name);
        struct stat gone;
        // Empty text can mean a missing file or an empty one. Only the missing one is passed over;
        // a file that exists but is empty is reported below.
        if (text.empty() && stat(board.path("/factory/" + name).c_str(), &gone) != 0) {
            continue;  // removed at the end of the run since it was listed
        }
        std::istringstream lines(text);
        bool any = false;
        for (std::string line; std::getline(lines, line);) {
            any = true;
            // "<RUNIN_TEST_FINISH>1," passes, while the same line cut before its comma is
            // reported. The empty test goes first because line[0] and back() need a character to
            // look at.
            if (line.empty() || line[0] != '<' || line.back() != ',' || line.find('>') == std::string::npos) {
                fault += name + ": \"" + line + "\"\n";
            }
        }
        // getline also returns a last line that lacks its line end, so the end of the text is
        // checked separately. For an empty file any is false, which keeps back() from being called
        // on an empty string.
        if (!any || text.back() != '\n') {
            fault += name + " empty or cut\n";
        }
    }
    closedir(d);
    struct stat st;
    // A cut may come before the profile is first written, so a missing profile is no fault.
    if (stat(board.path("/factory/runin_result_log.txt").c_str(), &st) == 0) {
        const std::string profile = board.read("/factory/runin_result_log.txt");
        if (profile.find("[RUNIN Test Profile]") != 0 || profile.back() != '\n') {
            fault += "profile cut\n";
        }
    }
    return fault;
}

TEST_F(RuninRigTest, PowerCutsAtRandomMomentsNeverLeaveAPartialFile)
{
    board.write("/factory/runinTest.list", entry("CPU Loading", 2, 1) + entry("Reboot test", 2) +
                                               entry("RAM Capacity", 1));
    ASSERT_EQ(0, rig.startMcu());
    ASSERT_EQ(0, rig.start());
    const unsigned seed = static_cast<unsigned>(time(nullptr));
    // The seed appears with any failure, so the same series of moments can be drawn again.
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> moment(300, 4000);
    for (int cut = 0; cut < 6; ++cut) {
        const int at = moment(random);
        // The wait is made of 20 ms steps so that the rig is polled all along: a moment of 310 ms
        // takes 16 steps, about 320 ms.
        for (int waited = 0; waited < at; waited += 20) {
            rig.poll();
            sleepMs(20);
        }
        // No start() follows a cut. The next pass and the final wait rely on the rig running the
        // program again by itself.
        ASSERT_EQ(0, rig.powerCut());
        EXPECT_EQ("", wellFormed(board)) << "cut " << cut << " after " << at << " ms";
    }
    const std::string finished = "<RUNIN_TEST_FINISH>1,\n";
    ASSERT_TRUE(waitUntil(
        [&] {
            rig.poll();
            return board.read("/factory/test_finish.txt") == finished;
        },
        240000))
        << rig.output();
    EXPECT_EQ("", wellFormed(board));
    const std::string profile = board.read("/factory/runin_result_log.txt");
    // However many starts the cuts and reboots caused, the header and the closing section must
    // each have been written once.
    EXPECT_EQ(1u, count(profile, "[RUNIN Test Profile]")) << profile;
    EXPECT_EQ(1u, count(profile, "[Test Complete Info]")) << profile;
}

// The charging slot against the simulated battery: 80 % with the RTC 4000 s
// past the run's start (95 % then) is out of time and fails; 95 % passes.
TEST(RuninRigCharging, TheChargingSlotFailsOutOfTimeAndPassesCharged)
{
    struct Case {
        const char* capacity;
        const char* rtc;
        const char* result;
        uint32_t screen;
    } cases[] = {{"80\n", "5000\n", "FAIL", 0xFF0000}, {"95\n", "1010\n", "PASS", 0x008000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        keytest::TempBoard board;
        RuninRig rig(board.dir(), keytest::binDir());
        board.write("/sys/class/power_supply/bq27500-0/capacity", "95\n");
        board.write("/sys/class/power_supply/usb/online", "0\n");
        // The run's start time comes from this clock, so it is set before the program starts. The
        // later values put 5000 - 1000 = 4000 s or 1010 - 1000 = 10 s between start and charging
        // test.
        board.write("/sys/class/rtc/rtc0/since_epoch", "1000\n");
        board.write("/factory/runinTest.list", entry("CPU Loading", 2, 1));
        ASSERT_EQ(0, rig.startMcu());
        ASSERT_EQ(0, rig.start());
        // The new battery and clock values may go in only after the program has read the starting
        // ones; written earlier, 5000 could become the start time and no time would seem to have
        // passed.
        ASSERT_TRUE(rig.waitForOutput("[UI]bat_chg = 95", 30000)) << rig.output();
        board.write("/sys/class/power_supply/bq27500-0/capacity", c.capacity);
        board.write("/sys/class/rtc/rtc0/since_epoch", c.rtc);
        ASSERT_TRUE(waitUntil([&] { return board.read("/factory/test_finish.txt") == "<RUNIN_TEST_FINISH>1,\n"; },
                              60000))
            << rig.output();
        if (std::string(c.result) == "FAIL") {
            EXPECT_NE(std::string::npos, rig.output().find("[UI]checkRtcTimer = 0"));
        }
        // The list has one item, so the added charging test is number 2.
        const std::string charging = section(board.read("/factory/runin_result_log.txt"), 2);
        EXPECT_NE(std::string::npos, charging.find("ITEM_NAME = Charging test")) << charging;
        EXPECT_NE(std::string::npos, charging.find(std::string("TEST_RESULT = ") + c.result)) << charging;
        std::vector<uint32_t> shot;
        EXPECT_TRUE(waitUntil([&] { return rig.screenshot(shot) && near(c.screen, at(shot, 2, 2)); }, 20000));
        // Ends the programs before this pass's board is removed and the next case starts its own.
        rig.stopAll();
    }
}

}  // namespace
