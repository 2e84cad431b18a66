// "Ram Selftest ..." and "NFC ..." with the board's stand-ins of the
// memory tester, the boot loader's environment and the NFC scripts.
#include "board.h"
#include "pmq_device_fixture.h"

#include <string>
#include <unistd.h>

namespace {

using simstation::Reply;

TEST_F(PmqDevices, RamFullTestsSevenEighthsOfTheFreeMemory)
{
    // The size given to memtester is seven eighths of MemFree: 8000 kB * 7 / 8 = 7000, hence
    // "7000k". MemTotal stands first as a figure that must not be taken instead.
    board.write("/proc/meminfo", "MemTotal:  61440 kB\nMemFree:    8000 kB\n");
    Reply reply = run("Ram Selftest Full");
    EXPECT_EQ("Non", reply.error);
    EXPECT_EQ("ok", reply.status);
    EXPECT_NE(std::string::npos, commands().find("memtester 7000k 1\n")) << commands();
    EXPECT_TRUE(outputHas("memtester 7000k 1\n"));

    // Only the tool changes here and meminfo stays good, so the error has to come from memtester's
    // exit status.
    ASSERT_EQ(0, simboard::writeStandIn(board.dir(), "/bin/memtester", "exit 1"));
    EXPECT_EQ("pmq_ram_full_self_test: memory test error", run("Ram Selftest Full").error);
}

TEST_F(PmqDevices, RamFullNeedsTheFreeMemoryFigure)
{
    // Each report lacks the figure in a different way: no MemFree line, a longer label that merely
    // begins with it, and the label without a number. A match on the bare prefix "MemFree" would
    // wrongly take 8000 from the second.
    const char* const reports[] = {
        "MemTotal:  61440 kB\n",
        "MemTotal:  61440 kB\nMemFreeish:  8000 kB\n",
        "MemTotal:  61440 kB\nMemFree: none\n",
    };
    for (const char* report : reports) {
        board.write("/proc/meminfo", report);
        Reply reply = run("Ram Selftest Full");
        EXPECT_EQ("pmq_ram_full_self_test: read meminfo failed", reply.error) << report;
        EXPECT_EQ("error", reply.status) << report;
    }
    unlink(board.path("/proc/meminfo").c_str());
    EXPECT_EQ("pmq_ram_full_self_test: read meminfo failed", run("Ram Selftest Full").error);
    // The log is not cleared in this test, so this check covers all the runs above: without a
    // figure memtester must not start.
    EXPECT_EQ(std::string::npos, commands().find("memtester"));
}

TEST_F(PmqDevices, RamQuickReadsTheBootLoadersResult)
{
    Reply pass = run("Ram Selftest Quick");
    EXPECT_EQ("Non", pass.error);
    EXPECT_EQ("ok", pass.status);
    EXPECT_NE(std::string::npos, commands().find("fw_printenv memory_test_result\n")) << commands();

    board.write("/var/lib/fw_env", "memory_test_result=fail\n");
    Reply fail = run("Ram Selftest Quick");
    EXPECT_EQ("pmq_ram_self_test: ram test failed", fail.error);
    EXPECT_EQ("error", fail.status);

    // The result goes back to success before the tool is removed; with "fail" still stored, the
    // error would not prove that a missing fw_printenv is noticed.
    board.write("/var/lib/fw_env", "memory_test_result=success\n");
    unlink(board.path("/usr/sbin/fw_printenv").c_str());
    EXPECT_EQ("pmq_ram_self_test: ram test failed", run("Ram Selftest Quick").error);
    // The server goes on serving.
    EXPECT_EQ("ok", run("").status);
}

TEST_F(PmqDevices, NfcRunsTheScriptOfTheVariant)
{
    struct Case {
        const char* hwid;
        const char* line;
        const char* script;
    };
    const Case cases[] = {
        {"w614\n", "NFC Ping", "nfc_version_PN65O_i2c.sh"},
        {"w618\n", "NFC Ping", "nfc_version_PN65O_uart.sh"},
        {"w614\n", "NFC Card Mode SWP", "nfc_cardmode_PN65O_i2c.sh"},
        {"w618\n", "NFC Card Mode SWP", "nfc_cardmode_PN65O_uart.sh"},
    };
    for (const Case& c : cases) {
        board.write("/sys/zol/hwid", c.hwid);
        // Emptied for each case, because the last check of the loop expects the source line at the
        // very start of the log.
        board.write("/var/log/commands.log", "");
        Reply reply = run(c.line);
        EXPECT_EQ("Non", reply.error) << c.line << " " << c.hwid;
        EXPECT_EQ("ok", reply.status);
        EXPECT_TRUE(outputHas(std::string("cardmode = ") + c.script)) << station.programOutput();
        // The board's source runs the script, which records its own call after.
        EXPECT_EQ(0u, commands().rfind("source " + board.dir() + "/usr/bin/" + c.script + "\n", 0)) << commands();
    }
}

// With a source that runs its script and passes on its status, as the
// device's shell does, a failing script fails the command.
TEST_F(PmqDevices, NfcFailsWhenTheScriptFails)
{
    ASSERT_EQ(0, simboard::writeStandIn(board.dir(), "/bin/source", "sh \"$1\""));
    board.write("/sys/zol/hwid", "w614\n");
    // A pass with the new source comes first, so the failures below are due to the scripts and not
    // to the replaced command.
    EXPECT_EQ("ok", run("NFC Ping").status);
    for (const char* script : {"/usr/bin/nfc_version_PN65O_i2c.sh", "/usr/bin/nfc_cardmode_PN65O_i2c.sh"}) {
        ASSERT_EQ(0, simboard::writeStandIn(board.dir(), script, "exit 1"));
    }
    Reply ping = run("NFC Ping");
    EXPECT_EQ("pmq_nfc_ping: test failed", ping.error);
    EXPECT_EQ("error", ping.status);
    EXPECT_EQ("pmq_nfc_cardmode: test failed", run("NFC Card Mode SWP").error);
}

}  // namespace
