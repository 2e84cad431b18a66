/*
 * Checks that keyroot moves absolute paths, shell command lines, clock changes and reboots into a
 * temporary directory that stands for the board. Each test creates its TempBoard before the first
 * keyroot call, and then compares the results with board.dir() or with files read back through the
 * board. The effects on clock and power are checked through the text recorded in
 * /var/log/board-actions, so the host's own clock and power state stay as they were.
 */
#include "key_root.h"
#include "temp_board.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/reboot.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(KeyRoot, ResolvesAbsolutePathsUnderTheBoard)
{
    keytest::TempBoard board;
    EXPECT_EQ(board.dir() + "/sys/zol/self_reset", keyroot::resolve("/sys/zol/self_reset"));
    EXPECT_EQ("relative/file", keyroot::resolve("relative/file"));
    char buf[8];
    // The path alone has 19 characters, so it cannot fit in 8 bytes even before the board's
    // directory is put ahead of it. The caller gets null rather than a shortened path.
    EXPECT_EQ(nullptr, keyroot::resolveInto("/sys/zol/self_reset", buf, sizeof buf));
    char big[4096];
    EXPECT_STREQ((board.dir() + "/dev/watchdog").c_str(), keyroot::resolveInto("/dev/watchdog", big, sizeof big));
}

TEST(KeyRoot, ResolvesPathsInsideCommandLines)
{
    keytest::TempBoard board;
    const std::string r = board.dir();
    struct Case {
        std::string in;
        std::string out;
    } cases[] = {
        {"/bin/pmq &", r + "/bin/pmq &"},
        {"modprobe g_serial", "modprobe g_serial"},
        {"dd if=/dev/zero of=/dev/mtd1 bs=1", "dd if=" + r + "/dev/zero of=" + r + "/dev/mtd1 bs=1"},
        {"echo 1 >/tmp/x; cat '/etc/fw_version'", "echo 1 >" + r + "/tmp/x; cat '" + r + "/etc/fw_version'"},
        {"a/b c//d", "a/b c//d"},
        // Quoted text is the argument's own; only a quoted word that is a path moves.
        {"/bin/grep 'Hardware' /proc/cpuinfo |sed 's/^.*: //g'> /factory/hw",
         r + "/bin/grep 'Hardware' " + r + "/proc/cpuinfo |sed 's/^.*: //g'> " + r + "/factory/hw"},
        {"echo \"a /b\" \"/etc/x\"", "echo \"a /b\" \"" + r + "/etc/x\""},
        // A neighbour whose name only begins like the board's is not under it.
        {"ls " + r + "0/x", "ls " + r + r + "0/x"},
        {"ls " + r + "-old", "ls " + r + r + "-old"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.out, keyroot::resolveCommand(c.in.c_str())) << c.in;
    }
    // A path already under the board, or the board itself, is left as it is.
    EXPECT_EQ(r + "/bin/x", keyroot::resolveCommand((r + "/bin/x").c_str()));
    // Here the board's directory ends at a space instead of a slash. It must still be recognised
    // as a whole word, or the prefix would be added twice.
    EXPECT_EQ("cd " + r + " && ls", keyroot::resolveCommand(("cd " + r + " && ls").c_str()));
}

TEST(KeyRoot, CommandsFindTheBoardsStandInsFirst)
{
    keytest::TempBoard board;
    // The && runs echo only if modprobe exits with 0, so /tmp/out also proves that the board's
    // modprobe was found and succeeded.
    const int status = keyroot::runCommand("modprobe g_serial && echo hi > /tmp/out");
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
    EXPECT_EQ("modprobe g_serial\n", board.read("/var/log/commands.log"));
    EXPECT_EQ("hi\n", board.read("/tmp/out"));

    std::string out;
    // Unlike runCommand, whose result is a wait status to be taken apart with WIFEXITED, this call
    // returns the exit code itself.
    EXPECT_EQ(3, keyroot::runCommandOutput("echo some output; exit 3", out));
    EXPECT_EQ("some output\n", out);
}

TEST(KeyRoot, ClockChangesAreRecordedAndMoveOnlyTheBoardsClock)
{
    keytest::TempBoard board;
    const time_t host = time(nullptr);
    struct timeval tv = {host + 3600, 0};
    ASSERT_EQ(0, keyroot::setTimeOfDay(&tv));
    // Two seconds of slack cover the whole-second ticks that may pass between reading the host's
    // time and this check. The next check uses the same slack to show that time() did not jump by
    // the hour.
    EXPECT_LE(std::llabs(static_cast<long long>(keyroot::now() - (host + 3600))), 2);
    EXPECT_LE(std::llabs(static_cast<long long>(time(nullptr) - host)), 2);
    EXPECT_EQ("settimeofday " + std::to_string(host + 3600) + "\n", board.read("/var/log/board-actions"));
}

TEST(KeyRoot, RebootIsRecordedAndEndsTheProcess)
{
    keytest::TempBoard board;
    // systemReboot ends the process that calls it, so it runs in a child and the test process
    // lives on to look at the record.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        keyroot::systemReboot(RB_POWER_OFF);
        // Should systemReboot return, code 7 fails the parent's check for 0, and _exit keeps the
        // child from running on into the rest of the test program.
        _exit(7);  // not reached
    }
    int status = 0;
    ASSERT_EQ(pid, waitpid(pid, &status, 0));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
    EXPECT_EQ("reboot 0x4321FEDC\n", board.read("/var/log/board-actions"));
}

}  // namespace
