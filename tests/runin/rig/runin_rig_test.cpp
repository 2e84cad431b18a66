// burnin as a whole on a simulated board, through the run-in rig: the real
// program, mcusim as its own process, keyinput and Print-key screenshots.
#include "runin_rig.h"
#include "temp_board.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <time.h>

#include <string>
#include <vector>

namespace {

using simstation::RuninRig;

bool exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

void sleepMs(int ms)
{
    struct timespec ts = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&ts, nullptr);
}

std::string entry(const std::string& name, int loops, int delay = 0)
{
    return "<name>" + name + "</name><loops>" + std::to_string(loops) + "</loops><delay>" + std::to_string(delay) +
           "</delay>\n";
}

uint32_t at(const std::vector<uint32_t>& shot, int x, int y)
{
    return shot[static_cast<size_t>(y) * 240 + static_cast<size_t>(x)];
}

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

template <typename F>
bool waitUntil(F done, int timeoutMs = 10000)
{
    for (int waited = 0; waited < timeoutMs; waited += 20) {
        if (done()) {
            return true;
        }
        sleepMs(20);
    }
    return done();
}

class RuninRigTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        board.write("/sys/class/power_supply/bq27500-0/capacity", "95\n");
        board.write("/sys/class/power_supply/bq27500-0/soh", "95\n");
        board.write("/sys/class/power_supply/usb/online", "0\n");
    }

    // Screenshots until one shows pixel (x, y) near rgb; false after 20 s.
    bool screenShows(int x, int y, uint32_t rgb, std::vector<uint32_t>& shot)
    {
        return waitUntil([&] { return rig.screenshot(shot) && near(rgb, at(shot, x, y)); }, 20000);
    }

    keytest::TempBoard board;
    RuninRig rig{board.dir(), keytest::binDir()};
};

TEST_F(RuninRigTest, WithoutTheMcuTheLinkFailsAndNoRunStarts)
{
    board.write("/factory/runinTest.list", entry("CPU Loading", 1));
    ASSERT_EQ(0, rig.start());
    ASSERT_TRUE(rig.waitForOutput("[UI]qas spi init failed!!!\n", 30000)) << rig.output();
    EXPECT_NE(std::string::npos, board.read("/factory/runinUi.log").find("[UI]qas spi init failed!!!\n"));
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
    const uint32_t runinPixel = at(shot, 120, 264);

    ASSERT_EQ(0, rig.keyinput({"key", "116", "3500"}));
    ASSERT_TRUE(rig.waitForOutput("[UI]startPowerOffActivity\n", 10000)) << rig.output();
    ASSERT_TRUE(rig.waitForOutput("[UI]updateUIActivity\n", 10000));
    ASSERT_TRUE(waitUntil([&] { return rig.screenshot(shot) && at(shot, 120, 264) != runinPixel; }, 20000));

    ASSERT_EQ(0, rig.keyinput({"tap", "120", "264"}));
    ASSERT_TRUE(rig.waitForOutput("[UI]Enter power_menu_cancel\n", 10000)) << rig.output();
    EXPECT_TRUE(screenShows(2, 2, 0xFFFF00, shot));

    ASSERT_EQ(0, rig.keyinput({"key", "116", "3500"}));
    ASSERT_TRUE(waitUntil([this] { return count(rig.output(), "[UI]startPowerOffActivity\n") == 2; }));
    sleepMs(500);
    ASSERT_EQ(0, rig.keyinput({"tap", "120", "194"}));
    ASSERT_TRUE(rig.waitForOutput("[UI]Enter power_menu_ok\n", 10000)) << rig.output();
    EXPECT_EQ(RuninRig::State::PoweredOff, rig.runUntilEnd(20000)) << rig.output();
    EXPECT_EQ(1, rig.starts());
    EXPECT_EQ("0", board.read("/sys/class/leds/vkey_led/brightness"));
}

}  // namespace
