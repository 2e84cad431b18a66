// "RTC ..." and "NorFlash ..." on a board whose RTC and flash are plain
// files.
#include "pmq_device_fixture.h"

#include <random>
#include <stdlib.h>
#include <string>
#include <time.h>
#include <unistd.h>

namespace {

using simstation::Reply;

time_t utc(int year, int mon, int day, int hour, int min, int sec)
{
    struct tm t = {};
    t.tm_year = year - 1900;
    t.tm_mon = mon - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = min;
    t.tm_sec = sec;
    return timegm(&t);
}

// The time of a "Time=yyyyMMddhhmmss\r\n" line, or -1.
time_t timeOfLine(const std::string& data)
{
    int y, mo, d, h, mi, s;
    if (data.size() != 21 || sscanf(data.c_str(), "Time=%4d%2d%2d%2d%2d%2d\r\n", &y, &mo, &d, &h, &mi, &s) != 6) {
        return -1;
    }
    return utc(y, mo, d, h, mi, s);
}

std::string randomBytes(size_t n)
{
    std::mt19937 gen(12345);
    std::string bytes(n, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(gen() & 0xFF);
    }
    return bytes;
}

// The RTC is set and read back; the board's own clock is not touched.
TEST_F(PmqDevices, RtcSetsTheHardwareClockOnlyAndReadsItBack)
{
    const time_t target = utc(2010, 3, 5, 19, 21, 5);
    Reply set = run("RTC SetCurrentTime 20100305192105");
    EXPECT_EQ("Non", set.error);
    EXPECT_EQ("ok", set.status);
    const long long offset = atoll(board.read("/dev/rtc0").c_str());
    EXPECT_LE(llabs(offset - static_cast<long long>(target - time(nullptr))), 5) << board.read("/dev/rtc0");
    EXPECT_EQ("0\n", board.read("/var/lib/clock-offset"));
    EXPECT_EQ("", board.read("/var/log/board-actions"));
    EXPECT_TRUE(logHas("pmq_rtc_set_time = 20100305192105\n"));

    Reply get = run("RTC ReadTime");
    EXPECT_EQ("ok", get.status);
    const time_t read = timeOfLine(get.data);
    EXPECT_GE(read, target) << get.data;
    EXPECT_LE(read, target + 10) << get.data;
    EXPECT_TRUE(logHas("RTC: Get Time\r\n"));
}

TEST_F(PmqDevices, RtcReadFailsWithoutAClock)
{
    board.write("/dev/rtc0", "garbage\n");
    Reply garbage = run("RTC ReadTime");
    EXPECT_EQ("", garbage.data);
    EXPECT_EQ("pmq_rtc_get_time failed", garbage.error);
    EXPECT_EQ("error", garbage.status);
    EXPECT_TRUE(logHas("RTC: ioctl RTC_RD_TIME error\r\n"));

    unlink(board.path("/dev/rtc0").c_str());
    Reply missing = run("RTC ReadTime");
    EXPECT_EQ("pmq_rtc_get_time failed", missing.error);
}

// Nothing is set unless the word begins with a date of 14 digits that exists.
TEST_F(PmqDevices, RtcSetRefusesAMissingOrMalformedTime)
{
    const char* const lines[] = {
        "RTC SetCurrentTime",
        "RTC SetCurrentTime 2010030519210",
        "RTC SetCurrentTime 2010a305192105",
        "RTC SetCurrentTime 20101305192105",
        "RTC SetCurrentTime 20100230192105",
    };
    for (const char* line : lines) {
        Reply reply = run(line);
        EXPECT_EQ("pmq_rtc_set_time failed", reply.error) << line;
        EXPECT_EQ("error", reply.status) << line;
        EXPECT_EQ("0\n", board.read("/dev/rtc0")) << line;
    }
    unlink(board.path("/dev/rtc0").c_str());
    EXPECT_EQ("pmq_rtc_set_time failed", run("RTC SetCurrentTime 20100305192105").error);
}

// A clock that lost its time can still be set.
TEST_F(PmqDevices, RtcSetWorksOnAClockThatCannotBeRead)
{
    board.write("/dev/rtc0", "garbage\n");
    EXPECT_EQ("ok", run("RTC SetCurrentTime 20100305192105").status);
    const time_t read = timeOfLine(run("RTC ReadTime").data);
    EXPECT_GE(read, utc(2010, 3, 5, 19, 21, 5));
    EXPECT_LE(read, utc(2010, 3, 5, 19, 21, 15));
}

TEST_F(PmqDevices, FlashSizeAddsUpTheSixPartitions)
{
    for (int n = 0; n < 6; ++n) {
        board.write("/sys/class/mtd/mtd" + std::to_string(n) + "/size", std::to_string(1 << (20 + n)) + "\n");
    }
    Reply reply = run("NorFlash GetSize");
    EXPECT_EQ("Size=66060288\r\n", reply.data);
    EXPECT_EQ("ok", reply.status);

    unlink(board.path("/sys/class/mtd/mtd4/size").c_str());
    Reply missing = run("NorFlash GetSize");
    EXPECT_EQ("", missing.data);
    EXPECT_EQ("pmq_norflash_get_size failed", missing.error);
    EXPECT_EQ("error", missing.status);
}

TEST_F(PmqDevices, FlashWriteTestLeavesTheBlockAsItWas)
{
    const std::string flash = randomBytes(2 * 0x10000);
    board.write("/dev/mtd5", flash);
    Reply reply = run("NorFlash ReadWrite");
    EXPECT_EQ("Non", reply.error);
    EXPECT_EQ("ok", reply.status);
    EXPECT_TRUE(board.read("/dev/mtd5") == flash);
    EXPECT_TRUE(logHas("Flash erasesize = 65536\n"));
}

// A block that does not keep what was written fails with no text of its own.
TEST_F(PmqDevices, FlashThatReadsBackDifferentlyFails)
{
    ASSERT_EQ(0, unlink(board.path("/dev/mtd5").c_str()));
    ASSERT_EQ(0, symlink("/dev/zero", board.path("/dev/mtd5").c_str()));
    Reply reply = run("NorFlash ReadWrite");
    EXPECT_EQ("Non", reply.error);
    EXPECT_EQ("error", reply.status);
    EXPECT_TRUE(logHas("error index = 0 w[i]=1 r[i]=0\n\n\n"));
}

TEST_F(PmqDevices, FlashWriteTestRefusesWhatItCouldNotRestore)
{
    const std::string flash = randomBytes(0x10000);
    struct Case {
        const char* what;
        const char* eraseSize;  // null: no attribute
        bool node;
    };
    const Case cases[] = {
        {"no node", "65536\n", false},
        {"no erase size", nullptr, true},
        {"erase size below the pattern", "128\n", true},
    };
    for (const Case& c : cases) {
        board.write("/dev/mtd5", flash);
        board.write("/sys/class/mtd/mtd5/erasesize", c.eraseSize != nullptr ? c.eraseSize : "");
        if (c.eraseSize == nullptr) {
            unlink(board.path("/sys/class/mtd/mtd5/erasesize").c_str());
        }
        if (!c.node) {
            unlink(board.path("/dev/mtd5").c_str());
        }
        Reply reply = run("NorFlash ReadWrite");
        EXPECT_EQ("pmq_norflash_readwrite failed", reply.error) << c.what;
        EXPECT_EQ("error", reply.status) << c.what;
        if (c.node) {
            EXPECT_TRUE(board.read("/dev/mtd5") == flash) << c.what;
        } else {
            EXPECT_NE(0, access(board.path("/dev/mtd5").c_str(), F_OK)) << c.what;
        }
    }
}

// A time-out may end the test at any step: whichever step it ends, the
// block is back once the command's worker is gone, and the station hears of
// the time-out. The time-outs grow from before the erase to past the
// restore.
TEST_F(PmqDevices, FlashTimeOutNeverLosesTheBlock)
{
    const int blockBytes = 16 << 20;
    const std::string flash = randomBytes(static_cast<size_t>(blockBytes));
    board.write("/sys/class/mtd/mtd5/size", std::to_string(blockBytes) + "\n");
    board.write("/sys/class/mtd/mtd5/erasesize", std::to_string(blockBytes) + "\n");
    const std::string joined = "cmd_main_function(NorFlash ReadWrite): work thread join\n";
    size_t runs = 0;
    for (int ms : {10, 20, 40, 60, 80, 120, 160}) {
        // Each time-out is set under the last one, which may cut it short;
        // the flash run goes on with whichever holds.
        const std::string set = "SetTimeout " + std::to_string(ms);
        ASSERT_TRUE(station.sendLine(set));
        ASSERT_TRUE(logHas("cmd_main_function(" + set + "): work thread join\n", 10000));
        station.discard();

        board.write("/dev/mtd5", flash);
        Reply reply;
        ASSERT_TRUE(station.command("NorFlash ReadWrite", reply, 10000)) << ms;
        ++runs;
        ASSERT_TRUE(waitUntil([&] { return count(log(), joined) == runs; }, 30000));
        EXPECT_TRUE(board.read("/dev/mtd5") == flash) << ms << " ms";
        if (reply.status == "timeout") {
            EXPECT_EQ("cmd_main_function(Error): timeout", reply.error);
        } else {
            EXPECT_EQ("ok", reply.status) << "finished before its time-out";
        }
        station.discard();
    }
}

}  // namespace
