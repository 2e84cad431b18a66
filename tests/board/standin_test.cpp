/*
 * Checks the commands that stand in for the key's system tools by running them through keyroot and
 * looking at what they leave on a temporary board. Each test lays its own board, runs command
 * lines as the key's programs would, and then compares output, exit code and files such as the
 * command log, the boot loader variables and the clock offset. The reboot test goes further: it
 * starts real child processes under two boards and tells from their ending signal which ones the
 * restart reached.
 */
#include "key_root.h"
#include "program_start.h"
#include "temp_board.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// runCommand returns a wait status, in which exit code 1 is not the number 1, so it has to be
// unpacked; a command ended by a signal gives -1. runCommandOutput is compared with exit codes
// directly.
int exitCode(int status)
{
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(StandIns, BootLoaderEnvironmentKeepsItsVariablesOnTheBoard)
{
    keytest::TempBoard board;
    std::string out;
    EXPECT_EQ(0, keyroot::runCommandOutput("fw_printenv -n is_hltemp_enable", out));
    EXPECT_EQ("0\n", out);

    EXPECT_EQ(0, exitCode(keyroot::runCommand("fw_setenv is_hltemp_enable 1")));
    // The value is given without quotes, so the tool has to join its remaining arguments with a
    // blank.
    EXPECT_EQ(0, exitCode(keyroot::runCommand("fw_setenv station_note two words")));
    // The cases build on the two settings above. "is_hltemp" is only the beginning of an existing
    // name and must not match it, and -n drops the name from the output.
    struct Case {
        const char* command;
        int status;
        const char* output;
    } cases[] = {
        {"fw_printenv -n is_hltemp_enable", 0, "1\n"},
        {"fw_printenv is_hltemp_enable", 0, "is_hltemp_enable=1\n"},
        {"fw_printenv station_note", 0, "station_note=two words\n"},
        {"/usr/sbin/fw_printenv memory_test_result", 0, "memory_test_result=success\n"},
        {"fw_printenv is_hltemp 2>&1", 1, "## Error: \"is_hltemp\" not defined\n"},
        {"fw_printenv -n no_such_variable 2>/dev/null", 1, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.status, keyroot::runCommandOutput(c.command, out)) << c.command;
        EXPECT_EQ(c.output, out) << c.command;
    }

    EXPECT_EQ(0, exitCode(keyroot::runCommand("fw_setenv station_note")));
    EXPECT_EQ(1, keyroot::runCommandOutput("fw_printenv station_note 2>/dev/null", out)) << "no value deletes";
    // Looks at the stored file too, so a variable that is merely hidden from fw_printenv would not
    // pass as deleted.
    EXPECT_EQ(std::string::npos, board.read("/var/lib/fw_env").find("station_note"));
    EXPECT_NE(std::string::npos, board.read("/var/log/commands.log").find("fw_setenv is_hltemp_enable 1\n"));
}

TEST(StandIns, HwclockCopiesBetweenBoardClockAndRtc)
{
    keytest::TempBoard board;
    struct timeval host;
    gettimeofday(&host, nullptr);
    struct timeval later = host;
    // An hour ahead makes the offset differ clearly from that of an unset clock before it is
    // copied to the RTC.
    later.tv_sec += 3600;
    ASSERT_EQ(0, keyroot::setTimeOfDay(&later));
    const std::string offset = board.read("/var/lib/clock-offset");

    EXPECT_EQ(0, exitCode(keyroot::runCommand("/sbin/hwclock -w")));
    EXPECT_EQ(offset, board.read("/dev/rtc0"));

    board.write("/dev/rtc0", "-7200\n");
    EXPECT_EQ(0, exitCode(keyroot::runCommand("/sbin/hwclock -s")));
    EXPECT_EQ("-7200\n", board.read("/var/lib/clock-offset"));
    const time_t now = keyroot::now();
    // The RTC file holds an offset from the host's time in seconds, so -7200 puts the board two
    // hours back. The margin of 5 covers the time the commands take.
    EXPECT_NEAR(static_cast<double>(host.tv_sec - 7200), static_cast<double>(now), 5.0);
    EXPECT_NE(std::string::npos, board.read("/var/log/board-actions").find("settimeofday "));
}

TEST(StandIns, OtherToolsRecordTheirCallAndSucceed)
{
    keytest::TempBoard board;
    std::string out;
    struct Case {
        const char* command;
        const char* output;
    } cases[] = {
        {"modprobe g_serial", ""},
        {"mount -t jffs2 /dev/mtdblock3 /last_log/", ""},
        {"source /usr/bin/nfc_version_PN65O_i2c.sh", ""},
        {"memtester 15360k 1", ""},
        {"/bin/software_update.sh /fwtmp/newzolfw", ""},
        {"/bin/mcu_update 4", "01.02.03\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(0, keyroot::runCommandOutput(c.command, out)) << c.command;
        EXPECT_EQ(c.output, out) << c.command;
    }
    // The log shows device paths after their translation into the board folder: "/last_log/" is
    // recorded as r + "/last_log/", while plain words such as "g_serial" stay as they are.
    const std::string r = board.dir();
    EXPECT_EQ("modprobe g_serial\n"
              "mount -t jffs2 " + r + "/dev/mtdblock3 " + r + "/last_log/\n"
              "source " + r + "/usr/bin/nfc_version_PN65O_i2c.sh\n"
              "nfc_version_PN65O_i2c.sh \n"  // the script source ran
              "memtester 15360k 1\n"
              "software_update.sh " + r + "/fwtmp/newzolfw\n"
              "mcu_update 4\n",
              board.read("/var/log/commands.log"));
}

TEST(StandIns, ProgramsNamedByTheirDevicePathAreOnTheBoard)
{
    keytest::TempBoard board;
    std::string out;
    EXPECT_EQ(0, keyroot::runCommandOutput("/bin/grep 'Hardware' /proc/cpuinfo |sed 's/^.*: //g'", out));
    EXPECT_EQ("Vehicle key board\n", out);
    EXPECT_EQ(0, keyroot::runCommandOutput("/bin/grep 'Processor' /proc/cpuinfo |sed 's/^.*: //g'", out));
    EXPECT_EQ("ARMv5 Processor rev 5 (v5l)\n", out);
    // Only the presence and the execute permission are checked; the program is not started here.
    EXPECT_EQ(0, access(board.path("/bin/pmq").c_str(), X_OK)) << "the run-in program starts \"/bin/pmq &\"";
}

// A program started with the given board as its KEY_ROOT, from the
// executable at program (a name the restart may look at). The start returns
// once the child runs it: the restart tells programs apart by what they run
// and under which board.
void startProgram(keytest::Program& child, const std::string& root, const std::string& program = "/bin/sleep")
{
    keytest::ProgramSpec spec;
    spec.program = program;
    // The first argument is "sleep" for every child, even one run through a simulator's link, so
    // only the executable path and KEY_ROOT tell the children apart.
    spec.argv = {"sleep", "30"};
    spec.env = {"KEY_ROOT=" + root};
    ASSERT_EQ(0, child.start(spec)) << program;
}

// Ends the program with SIGTERM and tells which signal ended it: SIGKILL
// when the restart had ended it already, SIGTERM when it was still running.
int endingSignal(keytest::Program& child)
{
    // A child that was already killed still reports SIGKILL here, because the later SIGTERM cannot
    // change how it ended. An ordinary exit or a failed stop gives 0.
    const int status = child.stop(SIGTERM, -1);
    return status != -1 && WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

TEST(StandIns, RebootEndsEveryProgramOfThisBoardOnly)
{
    keytest::TempBoard other;
    keytest::TempBoard board;
    // The MCU and the fuel gauge are chips of their own: a restart of the
    // key leaves their simulators serving.
    const std::string mcu = board.path("/tmp/mcusim");
    const std::string gauge = board.path("/tmp/gaugesim");
    // Both links lead to the same sleep binary as the other children, so being spared can only
    // come from the path they were started by.
    ASSERT_EQ(0, symlink("/bin/sleep", mcu.c_str()));
    ASSERT_EQ(0, symlink("/bin/sleep", gauge.c_str()));
    keytest::Program mine, mineSpelledWithSlash, theirs, mcuSim, gaugeSim;
    // An ASSERT inside the helper leaves only the helper; the wrapper makes the test itself stop
    // when a child did not start.
    ASSERT_NO_FATAL_FAILURE(startProgram(mine, board.dir()));
    // The same board written with a trailing slash has to be recognised as well, so comparing the
    // two paths as plain text would not do.
    ASSERT_NO_FATAL_FAILURE(startProgram(mineSpelledWithSlash, board.dir() + "/"));
    ASSERT_NO_FATAL_FAILURE(startProgram(theirs, other.dir()));
    ASSERT_NO_FATAL_FAILURE(startProgram(mcuSim, board.dir(), mcu));
    ASSERT_NO_FATAL_FAILURE(startProgram(gaugeSim, board.dir(), gauge));

    keyroot::runCommand("/sbin/reboot");

    EXPECT_EQ(SIGKILL, endingSignal(mine));
    EXPECT_EQ(SIGKILL, endingSignal(mineSpelledWithSlash));
    EXPECT_EQ(SIGTERM, endingSignal(theirs)) << "another board's program keeps running";
    EXPECT_EQ(SIGTERM, endingSignal(mcuSim));
    EXPECT_EQ(SIGTERM, endingSignal(gaugeSim));
    EXPECT_EQ("reboot \n", board.read("/var/log/commands.log"));
}

}  // namespace
