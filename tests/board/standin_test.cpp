#include "key_root.h"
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
    EXPECT_EQ(0, exitCode(keyroot::runCommand("fw_setenv station_note two words")));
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
    EXPECT_EQ(std::string::npos, board.read("/var/lib/fw_env").find("station_note"));
    EXPECT_NE(std::string::npos, board.read("/var/log/commands.log").find("fw_setenv is_hltemp_enable 1\n"));
}

TEST(StandIns, HwclockCopiesBetweenBoardClockAndRtc)
{
    keytest::TempBoard board;
    struct timeval host;
    gettimeofday(&host, nullptr);
    struct timeval later = host;
    later.tv_sec += 3600;
    ASSERT_EQ(0, keyroot::setTimeOfDay(&later));
    const std::string offset = board.read("/var/lib/clock-offset");

    EXPECT_EQ(0, exitCode(keyroot::runCommand("/sbin/hwclock -w")));
    EXPECT_EQ(offset, board.read("/dev/rtc0"));

    board.write("/dev/rtc0", "-7200\n");
    EXPECT_EQ(0, exitCode(keyroot::runCommand("/sbin/hwclock -s")));
    EXPECT_EQ("-7200\n", board.read("/var/lib/clock-offset"));
    const time_t now = keyroot::now();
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
    EXPECT_EQ(0, access(board.path("/bin/pmq").c_str(), X_OK)) << "the run-in program starts \"/bin/pmq &\"";
}

// A program started with the given board as its KEY_ROOT, from the
// executable at program (a name the restart may look at).
pid_t startProgram(const std::string& root, const std::string& program = "/bin/sleep")
{
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("KEY_ROOT", root.c_str(), 1);
        execl(program.c_str(), "sleep", "30", static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// Waits up to ten seconds until the child runs the sleep program (the
// restart tells programs apart by what they run and under which board).
bool reachedExec(pid_t pid)
{
    const std::string exe = "/proc/" + std::to_string(pid) + "/exe";
    for (int i = 0; i < 2000; ++i) {
        char target[256];
        const ssize_t n = readlink(exe.c_str(), target, sizeof target - 1);
        if (n > 0) {
            target[n] = '\0';
            const char* base = strrchr(target, '/');
            if (base != nullptr && strcmp(base + 1, "sleep") == 0) {
                return true;
            }
        }
        usleep(5 * 1000);
    }
    return false;
}

// Ends the program with SIGTERM and tells which signal ended it: SIGKILL
// when the restart had ended it already, SIGTERM when it was still running.
int endingSignal(pid_t pid)
{
    kill(pid, SIGTERM);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFSIGNALED(status)) {
        return 0;
    }
    return WTERMSIG(status);
}

TEST(StandIns, RebootEndsEveryProgramOfThisBoardOnly)
{
    keytest::TempBoard other;
    keytest::TempBoard board;
    // The MCU and the fuel gauge are chips of their own: a restart of the
    // key leaves their simulators serving.
    const std::string mcu = board.path("/tmp/mcusim");
    const std::string gauge = board.path("/tmp/gaugesim");
    ASSERT_EQ(0, symlink("/bin/sleep", mcu.c_str()));
    ASSERT_EQ(0, symlink("/bin/sleep", gauge.c_str()));
    const pid_t mine = startProgram(board.dir());
    const pid_t mineSpelledWithSlash = startProgram(board.dir() + "/");
    const pid_t theirs = startProgram(other.dir());
    const pid_t mcuSim = startProgram(board.dir(), mcu);
    const pid_t gaugeSim = startProgram(board.dir(), gauge);
    for (pid_t p : {mine, mineSpelledWithSlash, theirs, mcuSim, gaugeSim}) {
        ASSERT_GT(p, 0);
    }
    // The programs must have reached exec before the restart looks for them.
    for (pid_t p : {mine, mineSpelledWithSlash, theirs, mcuSim, gaugeSim}) {
        ASSERT_TRUE(reachedExec(p));
    }

    keyroot::runCommand("/sbin/reboot");

    EXPECT_EQ(SIGKILL, endingSignal(mine));
    EXPECT_EQ(SIGKILL, endingSignal(mineSpelledWithSlash));
    EXPECT_EQ(SIGTERM, endingSignal(theirs)) << "another board's program keeps running";
    EXPECT_EQ(SIGTERM, endingSignal(mcuSim));
    EXPECT_EQ(SIGTERM, endingSignal(gaugeSim));
    EXPECT_EQ("reboot \n", board.read("/var/log/commands.log"));
}

}  // namespace
