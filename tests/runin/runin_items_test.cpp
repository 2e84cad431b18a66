// The run-in items on a board with virtual time: their limits, the values
// they restore, their commands and their exact summary lines.
#include "runin_scenario.h"

#include "runin_items.h"
#include "runin_log.h"
#include "runin_sequencer.h"
#include "runin_spec_table.h"

#include "vehicle_update_record.h"

#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using runintest::countOf;
using runintest::RuninScenario;

constexpr const char* kChargeEnabled = "/sys/class/power_supply/Charger/charge_enabled";

// The scenario's setup runs first, so the null player set after it is the one in force during the
// tests. Opening the log is asserted because nearly all the checks below count lines in it.
class RuninItems : public RuninScenario {
protected:
    std::string testLog() const { return board.read("/factory/runinTest.log"); }
    void SetUp() override
    {
        RuninScenario::SetUp();
        runin_set_item_player(nullptr);  // the items themselves
        ASSERT_EQ(0, runin_open_test_log());
    }
    // Empties the log between steps of one test while it stays open, so that later counts cover
    // just the calls that follow.
    void clearLog() { board.write("/factory/runinTest.log", ""); }
};

// Checks both sides of the limits and that charging comes back whatever the outcome, including
// when the attribute cannot be read.
TEST_F(RuninItems, BatteryLimitsWithChargingSwitchedOffAndRestored)
{
    struct Case {
        int id;
        const char* attribute;
        const char* value;  // nullptr: unreadable
        const char* summary;
        int result;
    };
    // The limits are inclusive. Temperature is in tenths of a degree, so 200 to 550 means 20.0 to
    // 55.0 degrees: 199 and 551 fail, 200 and 550 pass. Voltage passes from 3000000 to 4300000,
    // and a current of 0 passes while -1 fails. The rows without a value expect a failure and no
    // summary.
    const Case cases[] = {
        {7, "temp", "199\n", "[YUR]Battery Temp:199 (degree C x 10)\t result:FAIL \n", 2},
        {7, "temp", "200\n", "[YUR]Battery Temp:200 (degree C x 10)\t result:PASS \n", 1},
        {7, "temp", "550\n", "[YUR]Battery Temp:550 (degree C x 10)\t result:PASS \n", 1},
        {7, "temp", "551\n", "[YUR]Battery Temp:551 (degree C x 10)\t result:FAIL \n", 2},
        {5, "voltage_now", "2999999\n", "[YUR]Battery Voltage:2999999 (mV*1000)\t result:FAIL \n", 2},
        {5, "voltage_now", "3000000\n", "[YUR]Battery Voltage:3000000 (mV*1000)\t result:PASS \n", 1},
        {5, "voltage_now", "4300000\n", "[YUR]Battery Voltage:4300000 (mV*1000)\t result:PASS \n", 1},
        {5, "voltage_now", "4300001\n", "[YUR]Battery Voltage:4300001 (mV*1000)\t result:FAIL \n", 2},
        {4, "capacity", "-1\n", "[YUR]Battery Capacity: -1% \t result:FAIL \n", 2},
        {4, "capacity", "101\n", "[YUR]Battery Capacity: 101% \t result:FAIL \n", 2},
        {4, "capacity", "0\n", "[YUR]Battery Capacity: 0% \t result:PASS \n", 1},
        {6, "current_now", "0\n", "[YUR]Battery Current:0 (mA*1000)\t result:PASS \n", 1},
        {6, "current_now", "-1\n", "[YUR]Battery Current:-1 (mA*1000)\t result:FAIL \n", 2},
        {7, "temp", nullptr, "", 2},
        {6, "current_now", nullptr, "", 2},
    };
    std::vector<std::string> seen;
    // Samples the charging switch while the item runs. The state in the middle has to be caught
    // here, because by the time the item returns the file holds 1 again.
    onTime([&](int64_t) { seen.push_back(board.read(kChargeEnabled)); });
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.attribute) + " " + (c.value != nullptr ? c.value : "unreadable"));
        const std::string path = std::string("/sys/class/power_supply/bq27500-0/") + c.attribute;
        if (c.value != nullptr) {
            board.write(path, c.value);
        } else {
            unlink(board.path(path).c_str());
        }
        // Written with a line end, while the item's own write is a bare 0. The check after the
        // call expects the line end too, so the item has to put back the text as it was.
        board.write(kChargeEnabled, "1\n");
        clearLog();
        // Drops the samples of the previous case, whose 0 would otherwise satisfy the check for
        // this one.
        seen.clear();
        EXPECT_EQ(c.result, testingItemFunction(c.id));
        EXPECT_EQ("1\n", board.read(kChargeEnabled));
        EXPECT_NE(std::find(seen.begin(), seen.end(), "0"), seen.end()) << "charging was switched off";
        const std::string log = testLog();
        if (c.value != nullptr) {
            EXPECT_EQ(1u, countOf(log, c.summary)) << log;
        } else {
            // An unreadable attribute gives a failing result without a summary line, yet the
            // charging status is still restored, as the next check shows.
            EXPECT_EQ(std::string::npos, log.find("result:")) << log;
        }
        EXPECT_EQ(1u, countOf(log, "[YUR]Restore usb charging status 1\n"));
        // Recreates the attribute after a case that unlinked it, so the removal does not carry
        // over to later cases.
        board.write(path, "300\n");
    }
}

// Three situations in turn: a full battery, a half-full one whose current lags behind one step,
// and one at 70 % that gives a negative current.
TEST_F(RuninItems, ChargerPingStepsTheChargerCurrent)
{
    // The gauge answers each step of the charger's current.
    std::map<std::string, std::string> answers;
    // Looks up the charger's current exactly as written. The keys have no line end, so the initial
    // "300\n" finds no answer and the gauge moves only after the item has written a bare step such
    // as 300. The map is captured by reference, so assigning to it later changes the gauge's
    // behaviour without a new hook.
    onTime([&](int64_t) {
        const std::string step = board.read("/sys/class/power_supply/Charger/current_now");
        const auto it = answers.find(step);
        if (it != answers.end()) {
            board.write("/sys/class/power_supply/bq27500-0/current_now", it->second);
        }
    });

    // At 100 % no step is made: there is no STD line, and the charger's files still hold their
    // texts with line ends. The current of 0 passes.
    setCapacity(100);
    EXPECT_EQ(1, testingItemFunction(RUNIN_CHARGER_PING));
    EXPECT_EQ("500\n", board.read("/sys/class/power_supply/Charger/vinx"));
    EXPECT_EQ("1\n", board.read(kChargeEnabled));
    EXPECT_EQ("300\n", board.read("/sys/class/power_supply/Charger/current_now"));
    EXPECT_EQ(0u, countOf(testLog(), "[YUR]STD:"));
    EXPECT_EQ(1u, countOf(testLog(), "[YUR]Battery Current:0 (mA*1000)\t result:PASS \n"));

    clearLog();
    setCapacity(50);
    // The gauge stays at 100000 for step 200. The item still goes through three steps and ends as
    // failed, although the last reading, 300000, lies inside its window of 240000 to 330000, which
    // is 80 to 110 % of 300000.
    answers = {{"100", "100000\n"}, {"200", "100000\n"}, {"300", "300000\n"}};
    EXPECT_EQ(2, testingItemFunction(RUNIN_CHARGER_PING));
    const std::string log = testLog();
    EXPECT_EQ(3u, countOf(log, "[YUR]STD:"));
    EXPECT_EQ(1u, countOf(log, "[YUR]STD: 300000 \t Min: 240000 \t Max: 330000\n"));
    // The last step and the input setting stay as the item wrote them, without line ends; the
    // charging switch is the value that gets put back.
    EXPECT_EQ("300", board.read("/sys/class/power_supply/Charger/current_now"));
    EXPECT_EQ("800", board.read("/sys/class/power_supply/Charger/vinx"));
    EXPECT_EQ("1\n", board.read(kChargeEnabled));
    EXPECT_EQ(1u, countOf(log, "[YUR]Battery Current:300000 (mA*1000)\t result:FAIL \n"));

    clearLog();
    setCapacity(70);
    // A negative current on the first step ends the item there, so one STD line is logged instead
    // of three.
    answers = {{"100", "-5\n"}};
    EXPECT_EQ(2, testingItemFunction(RUNIN_CHARGER_PING));
    EXPECT_EQ(1u, countOf(testLog(), "[YUR]STD:"));
    EXPECT_EQ(1u, countOf(testLog(), "[YUR]Battery capacity > 70 % \t Test Fail\n"));
}

// Takes a real path, so callers translate a board path with board.path() first. A file that cannot
// be opened gives an empty string.
std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The read/write test must leave the block as it found it, and the size test adds up the sizes of
// the partitions.
TEST_F(RuninItems, NorFlashReadWriteKeepsTheBlockAndTheSizeAddsUp)
{
    const std::string block = board.path("/dev/mtdblock5");
    std::string content = fileBytes(block);
    ASSERT_EQ(0x400000u, content.size());
    // The fixed seed makes the content the same on each run. Random bytes cover the 0x180000 bytes
    // under test and 100 more, so a change just past the tested range would show as well.
    std::mt19937 random(7);
    for (size_t i = 0; i < 0x180000 + 100; ++i) {
        content[i] = static_cast<char>(random());
    }
    {
        // The inner scope closes the stream, which flushes the content to the file before the item
        // reads it.
        std::ofstream out(block, std::ios::binary);
        out << content;
    }
    EXPECT_EQ(1, testingItemFunction(RUNIN_NORFLASH_RW));
    // Compared inside EXPECT_TRUE so that a mismatch does not print two strings of 4 MiB each.
    EXPECT_TRUE(content == fileBytes(block)) << "the block keeps its content";
    EXPECT_EQ(1u, countOf(testLog(), "[YUR]NorFlash R/W test size:0x180000 \t result:PASS \n"));

    EXPECT_EQ(1, testingItemFunction(RUNIN_NORFLASH_SIZE));
    EXPECT_EQ(1u, countOf(testLog(), "[YUR]NorFlash size: 67108864 Bytes\t result:PASS \n"));
    const std::string size5 = board.read("/sys/class/mtd/mtd5/size");
    // One byte less in a single partition turns the sum 67108864 into 67108863, which must fail:
    // the total has to be exact.
    board.write("/sys/class/mtd/mtd5/size", std::to_string(std::stoll(size5) - 1) + "\n");
    EXPECT_EQ(2, testingItemFunction(RUNIN_NORFLASH_SIZE));
    EXPECT_EQ(1u, countOf(testLog(), "[YUR]runin_NorflashGetSize failed, Size=:67108863\n"));
    unlink(board.path("/sys/class/mtd/mtd3/size").c_str());
    EXPECT_EQ(2, testingItemFunction(RUNIN_NORFLASH_SIZE));

    // Without the block the item has to fail before it writes any data, and it must not create an
    // ordinary file under that name.
    unlink(block.c_str());
    clearLog();
    EXPECT_EQ(2, testingItemFunction(RUNIN_NORFLASH_RW));
    EXPECT_EQ(0u, countOf(testLog(), "Write data"));
    struct stat st;
    EXPECT_NE(0, stat(block.c_str(), &st));
}

TEST_F(RuninItems, RamAndCpu)
{
    // Successive runs test successive regions. The start address grows by 0xa00000, which is
    // 10240k, so the regions adjoin: 1400000, 1e00000, 2800000, 3200000, 3c00000. The sixth run
    // wraps round to the first.
    for (int run = 0; run < 6; ++run) {
        EXPECT_EQ(1, testingItemFunction(RUNIN_RAM_DATA_RW));
    }
    const std::vector<std::string> expected = {"memtester -p 1400000 10240k 1", "memtester -p 1e00000 10240k 1",
                                               "memtester -p 2800000 10240k 1", "memtester -p 3200000 10240k 1",
                                               "memtester -p 3c00000 10240k 1", "memtester -p 1400000 10240k 1"};
    EXPECT_EQ(expected, commands());
    EXPECT_EQ(6u, countOf(testLog(), "[YUR]RAM R/W test size:0xf00000 B \t result:PASS \n"));
    // Six runs have used 1400000 twice, so the seventh is due at 1e00000 and meets this status.
    // 256 is the wait status of a command that exits with 1, and it is logged undecoded.
    commandStatus("memtester -p 1e00000 10240k 1", 256);
    EXPECT_EQ(2, testingItemFunction(RUNIN_RAM_DATA_RW));
    EXPECT_EQ(1u, countOf(testLog(), "[YUR]Memtester_Result : 256\n"));

    struct Case {
        const char* meminfo;
        int capacity, free;
    };
    // 126532 kB is the smallest capacity that passes; one less fails. The free size passes at 1000
    // kB, and its summary shows MemFree alone, without the 2048 kB of Buffers. A missing file
    // fails both items.
    const Case cases[] = {
        {"MemTotal:         126531 kB\nMemFree:           1000 kB\nBuffers:            2048 kB\n", 2, 1},
        {"MemTotal:         126532 kB\nMemFree:           1000 kB\nBuffers:            2048 kB\n", 1, 1},
        {nullptr, 2, 2},
    };
    for (const Case& c : cases) {
        if (c.meminfo != nullptr) {
            board.write("/proc/meminfo", c.meminfo);
        } else {
            unlink(board.path("/proc/meminfo").c_str());
        }
        EXPECT_EQ(c.capacity, testingItemFunction(RUNIN_RAM_CAPACITY));
        EXPECT_EQ(c.free, testingItemFunction(RUNIN_RAM_FREE_SIZE));
    }
    EXPECT_EQ(1u, countOf(testLog(), "[YUR]RAM Capacity: 126532 KB \t result:PASS \n"));
    EXPECT_EQ(2u, countOf(testLog(), "[YUR]RAM free memory size: 1000 KB \t result:PASS \n"));

    EXPECT_EQ(1, testingItemFunction(RUNIN_CPU_LOADING));
    EXPECT_EQ(1u, countOf(testLog(), "[YUR]CPU Loading:0.12 0.08 0.05 1/45 321 \t result:PASS \n"));
    unlink(board.path("/proc/loadavg").c_str());
    EXPECT_EQ(2, testingItemFunction(RUNIN_CPU_LOADING));
}

// The hardware id picks the script: the W614 id leads to the i2c scripts, while w618 and an
// unreadable id lead to the uart ones.
TEST_F(RuninItems, NfcScriptsByHardwareVariant)
{
    runCommandsOnBoard(true);
    struct Case {
        const char* hwid;  // nullptr: unreadable
        const char* ping;
        const char* cardmode;
    };
    const Case cases[] = {
        {"W614-x\n", "source /usr/bin/nfc_version_PN65O_i2c.sh", "source /usr/bin/nfc_cardmode_PN65O_i2c.sh"},
        {"w618\n", "source /usr/bin/nfc_version_PN65O_uart.sh", "source /usr/bin/nfc_cardmode_PN65O_uart.sh"},
        {nullptr, "source /usr/bin/nfc_version_PN65O_uart.sh", "source /usr/bin/nfc_cardmode_PN65O_uart.sh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hwid != nullptr ? c.hwid : "unreadable");
        if (c.hwid != nullptr) {
            board.write("/sys/zol/hwid", c.hwid);
        } else {
            unlink(board.path("/sys/zol/hwid").c_str());
        }
        // Forgets the commands of the previous case, since the comparison below is with the
        // complete list.
        clearCommands();
        EXPECT_EQ(1, testingItemFunction(RUNIN_NFC_PING));
        EXPECT_EQ(1, testingItemFunction(RUNIN_NFC_CARDMODE));
        EXPECT_EQ((std::vector<std::string>{c.ping, c.cardmode}), commands());
    }
    // The id file is still missing from the last case, so the uart scripts are the ones replaced.
    // The summaries show the plain exit codes 1 and 3, not the wait statuses 256 and 768.
    board.write("/usr/bin/nfc_version_PN65O_uart.sh", "exit 1\n");
    board.write("/usr/bin/nfc_cardmode_PN65O_uart.sh", "exit 3\n");
    clearLog();
    EXPECT_EQ(2, testingItemFunction(RUNIN_NFC_PING));
    EXPECT_EQ(2, testingItemFunction(RUNIN_NFC_CARDMODE));
    EXPECT_EQ(1u, countOf(testLog(), "[YUR]NFC Ping: test failed\n[YUR]NFC Pin:1 \t result:FAIL \n"));
    EXPECT_EQ(1u, countOf(testLog(), "[YUR]NFC Cardmode: test failed\n[YUR]NFC Cardmode:3 \t result:FAIL \n"));

    // With the scripts no longer run, the command's status comes from the test. -1 is what
    // system() gives when it cannot start a child, and it has a message of its own.
    runCommandsOnBoard(false);
    commandStatus("source /usr/bin/nfc_version_PN65O_uart.sh", -1);
    EXPECT_EQ(2, testingItemFunction(RUNIN_NFC_PING));
    EXPECT_EQ(1u, countOf(testLog(), "[YUR]NFC Ping: system error\n"));
}

// The order matters: the MCU is switched on before the tool is called and off after the version
// has been redirected to /factory/mcu, from where the item reads it.
TEST_F(RuninItems, McuPingRunsItsCommandsAndReadsTheVersion)
{
    runCommandsOnBoard(true);
    EXPECT_EQ(1, testingItemFunction(RUNIN_MCU_PING));
    EXPECT_EQ((std::vector<std::string>{"echo 1 > /sys/zol/mcu", "/bin/mcu_update 1", "/bin/mcu_update 4 > /factory/mcu",
                                        "echo 0 > /sys/zol/mcu"}),
              commands());
    EXPECT_EQ(1u, countOf(testLog(), "[YUR]Mcu Version=: 01.02.03 \t result:PASS\n"));
    EXPECT_EQ("0\n", board.read("/sys/zol/mcu"));
    // The commands now have no effect, so nothing recreates the removed version file and reading
    // it fails.
    runCommandsOnBoard(false);
    unlink(board.path("/factory/mcu").c_str());
    EXPECT_EQ(2, testingItemFunction(RUNIN_MCU_PING));
    EXPECT_EQ(1u, countOf(testLog(), "[YUR]runin_get_mcu_info failed\n"));
    // A tool that answers nothing leaves an empty file behind the redirect.
    runCommandsOnBoard(true);
    board.write("/bin/mcu_update", "exit 0\n");
    EXPECT_EQ(2, testingItemFunction(RUNIN_MCU_PING));
    EXPECT_EQ("", board.read("/factory/mcu"));
    // The log was not cleared in between: one line comes from the missing file and one from the
    // empty file. An empty version must not count as a pass.
    EXPECT_EQ(2u, countOf(testLog(), "[YUR]runin_get_mcu_info failed\n"));
    EXPECT_EQ(0u, countOf(testLog(), "[YUR]Mcu Version=:  \t result:PASS\n"));
}

TEST_F(RuninItems, SweepsOfBacklightAndLed)
{
    std::vector<std::string> written;
    // Records the brightness as virtual time passes, which makes the order of the steps visible
    // and not just the final value.
    onTime([&](int64_t) { written.push_back(board.read("/sys/class/backlight/mxs-bl/brightness")); });
    EXPECT_EQ(1, testingItemFunction(RUNIN_LCD_BL_VALUE));
    onTime(nullptr);
    const std::vector<std::string> sweep = {"100", "90", "80", "70", "60", "50", "40", "30", "20", "10", "0",
                                            "10",  "20", "30", "40", "50", "60", "70", "80", "90", "100"};
    // More samples than the 21 steps may arrive, so the size is asserted first and then the
    // beginning is compared. The asserted size also keeps the iterator range valid.
    ASSERT_GE(written.size(), sweep.size());
    EXPECT_EQ(sweep, std::vector<std::string>(written.begin(), written.begin() + sweep.size()));
    EXPECT_EQ("80\n", board.read("/sys/class/backlight/mxs-bl/brightness"));

    EXPECT_EQ(1, testingItemFunction(RUNIN_LED_BRIGHTNESS));
    EXPECT_EQ("100\n", board.read("/sys/class/leds/vkey_led/brightness"));
    // Going down and up again passes through 0 a single time, so the turning point is not written
    // twice.
    EXPECT_EQ(1u, countOf(testLog(), "[YUR]Set LED value: 0\n"));

    // A write that fails stops the sweep and leaves the value unrestored.
    const std::string led = board.path("/sys/class/leds/vkey_led/brightness");
    // Removing the file once it holds 70 makes the next write, 60, fail. The value 50 must then
    // not be tried.
    onTime([&](int64_t) {
        if (board.read("/sys/class/leds/vkey_led/brightness") == "70") {
            unlink(led.c_str());
        }
    });
    clearLog();
    EXPECT_EQ(2, testingItemFunction(RUNIN_LED_BRIGHTNESS));
    onTime(nullptr);
    EXPECT_EQ(1u, countOf(testLog(), "[YUR]Set LED Value 60 Fail\n"));
    EXPECT_EQ(0u, countOf(testLog(), "[YUR]Set LED value: 50\n"));
    // The file is still gone, so this call already fails when it reads the value it would later
    // restore.
    EXPECT_EQ(2, testingItemFunction(RUNIN_LED_BRIGHTNESS));
    EXPECT_EQ(1u, countOf(testLog(), "[YUR]Read LED Value Fail\n"));
}

TEST_F(RuninItems, TouchSuspendAndRtc)
{
    EXPECT_EQ(1, testingItemFunction(RUNIN_TOUCH_SELFTEST));
    EXPECT_EQ("0", board.read("/sys/class/graphics/fb0/blank"));
    // 0 from the self-test is a pass; 1 is a failure, and the value appears in the summary.
    board.write("/sys/class/input/input1/tsSelfTest", "1\n");
    EXPECT_EQ(2, testingItemFunction(RUNIN_TOUCH_SELFTEST));
    EXPECT_EQ(1u, countOf(testLog(), "[YUR]Touch SelfTest:1 \t result:FAIL \n"));

    EXPECT_EQ(1, testingItemFunction(RUNIN_SYSTEM_STATE_SUSPEND));
    EXPECT_EQ("mem", board.read("/sys/power/state"));
    EXPECT_EQ(1u, countOf(testLog(), "[YUR]Suspend test result:PASS \n"));

    // The RTC moves by the interval while the item sleeps.
    struct Case {
        const char* first;  // nullptr: unreadable
        int interval;
        int result;
    };
    // The clock has to advance by 10: from 1000 to 1010 passes, to 1009 fails. In the last row the
    // first reading is missing, and the 1010 that appears later does not save the result.
    const Case cases[] = {{"1000\n", 10, 1}, {"1000\n", 9, 2}, {nullptr, 10, 2}};
    for (const Case& c : cases) {
        const std::string epoch = "/sys/class/rtc/rtc0/since_epoch";
        if (c.first != nullptr) {
            board.write(epoch, c.first);
        } else {
            unlink(board.path(epoch).c_str());
        }
        const int interval = c.interval;
        // Moves the clock once, at the first tick, so the first reading is 1000 and the second is
        // 1000 plus the interval.
        bool moved = false;
        onTime([&, interval](int64_t) {
            if (!moved) {
                moved = true;
                board.write(epoch, std::to_string(1000 + interval) + "\n");
            }
        });
        EXPECT_EQ(c.result, testingItemFunction(RUNIN_RTC));
        // The hook refers to moved and epoch, which end with this pass of the loop, so it has to
        // be taken out first.
        onTime(nullptr);
    }
    EXPECT_EQ(1u, countOf(testLog(), "[YUR]RTC clock:  1000 ==> 1010 secs \t interval: 10 secs\n"));
}

TEST_F(RuninItems, PkeVersionsThroughTheLinksCallback)
{
    // No MCU answers: 60 polls, the debug dump and the waiting status.
    EXPECT_EQ(2, testingItemFunction(RUNIN_PKE_CMD));
    EXPECT_EQ(1u, countOf(testLog(), "[YUR]runin pke cmd test [get version] , g_status(3)\r\n"));
    EXPECT_EQ(50u, countOf(testLog(), "[YUR]00 "));

    up_all_t_tag record = {};
    // Each version is stored with its last number first: bytes 2 to 4 hold 3, 2, 1 and are logged
    // as 1.2.3, bytes 5 to 7 hold 6, 5, 4 and are logged as 4.5.6.
    const uint8_t versions[8] = {0, 0, 3, 2, 1, 6, 5, 4};
    memcpy(record.swv, versions, sizeof versions);
    // Delivers the versions while the item is waiting, through the callback the link would use.
    onTime([&](int64_t) { runin_rke_callback(UR_SWV, record); });
    clearLog();
    EXPECT_EQ(1, testingItemFunction(RUNIN_PKE_CMD));
    onTime(nullptr);
    EXPECT_EQ(1u, countOf(testLog(), "[YUR]Tranceiver(RKE) sw version=1.2.3\r\n"));
    EXPECT_EQ(1u, countOf(testLog(), "[YUR]Transponder(PKE) sw version=4.5.6\r\n"));
    // Versions that come while nobody waits are not taken.
    runin_rke_callback(UR_SWV, record);
}

// A test function given the id of another group's item has to fail rather than run something, and
// so does the dispatcher for an id it has no item for.
TEST_F(RuninItems, AnIdThatIsNotTheFunctionsOwnFails)
{
    EXPECT_EQ(RESULT_FAIL, runin_BatTestMain(RUNIN_CPU_LOADING));
    EXPECT_EQ(RESULT_FAIL, runin_LcdTestMain(RUNIN_LED_BRIGHTNESS));
    EXPECT_EQ(RESULT_FAIL, runin_NfcTestMain(RUNIN_RTC));
    EXPECT_EQ(RESULT_FAIL, testingItemFunction(24));
    EXPECT_EQ(RESULT_FAIL, testingItemFunction(-1));
}

}  // namespace
