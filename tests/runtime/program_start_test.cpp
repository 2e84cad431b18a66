// The tests' program start: a child stalled before its exec is killed and
// started anew, a failed exec reports its errno at once, and the child gets
// the environment, descriptors and arguments it was given.
#include "program_start.h"
#include "temp_board.h"

#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>

using namespace keytest;

namespace {

// The stall count and the exec wait are set through free functions, so they outlive a test object.
// TearDown puts both back to 0 after each test, also after one that ended early on a failed
// ASSERT, so no setting reaches the next test.
class ProgramStart : public ::testing::Test {
protected:
    void TearDown() override
    {
        stallBeforeExecForTests(0);
        setExecWaitForTests(0);
    }

    // Counts occurrences of part, not whole lines: the search goes on one character after each
    // hit.
    static size_t lines(const std::string& text, const std::string& part)
    {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
            ++n;
        }
        return n;
    }

    // No child of the test is left, running or unreaped.
    static bool noChildLeft()
    {
        int status = 0;
        // With WNOHANG, waitpid gives 0 while a child still runs and a pid for one that ended
        // unreaped. Only -1 with ECHILD means there is no child at all.
        return waitpid(-1, &status, WNOHANG) < 0 && errno == ECHILD;
    }

    TempBoard board;
};

TEST_F(ProgramStart, AChildStalledBeforeItsExecIsKilledAndStartedAnew)
{
    // Long enough for an honest exec under emulation beside other tests.
    setExecWaitForTests(5000);
    // One stall: the first child is killed and the second one runs, so 1 kill, 1 restart and rc 0.
    // Three stalls: every child is killed, with 2 restarts between them, and start gives up with
    // ETIMEDOUT.
    struct Case {
        int stalls;
        int rc;
        size_t restarts;  // lines saying a child was started anew
        size_t kills;
    } const cases[] = {{1, 0, 1, 1}, {3, ETIMEDOUT, 2, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stalls);
        stallBeforeExecForTests(c.stalls);
        ProgramSpec spec;
        spec.program = "/bin/sh";
        spec.argv = {"sh", "-c", "echo started"};
        spec.captureOutput = true;
        Program program;
        ::testing::internal::CaptureStderr();
        const int rc = program.start(spec);
        // The capture ends before the first ASSERT, so a failing case cannot leave stderr
        // redirected.
        const std::string err = ::testing::internal::GetCapturedStderr();
        ASSERT_EQ(c.rc, rc) << err;
        EXPECT_EQ(c.kills, lines(err, "/bin/sh did not reach its exec in 5000 ms; killed")) << err;
        EXPECT_EQ(c.restarts, lines(err, "started anew")) << err;
        if (rc == 0) {
            std::string out;
            ASSERT_EQ(0, program.output(out));
            EXPECT_EQ("started\n", out);
            EXPECT_EQ(0, exitCode(program.wait()));
        }
        EXPECT_TRUE(noChildLeft());
    }
}

TEST_F(ProgramStart, AFailedExecReportsItsErrnoAtOnce)
{
    // An exec that failed must not be taken for a stall and waited out.
    setExecWaitForTests(60000);
    board.write("/bin/notexecutable", "#!/bin/sh\n");
    // The file exists but has no execute bit, which gives EACCES even for root. The folder in the
    // third case gives EACCES because it is not a regular file.
    chmod(board.path("/bin/notexecutable").c_str(), 0644);
    struct Case {
        std::string program;
        int rc;
    } const cases[] = {
        {board.path("/bin/missing"), ENOENT},
        {board.path("/bin/notexecutable"), EACCES},
        {board.path("/bin"), EACCES},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        const auto t0 = std::chrono::steady_clock::now();
        Program program;
        ProgramSpec spec;
        spec.program = c.program;
        EXPECT_EQ(c.rc, program.start(spec));
        // The bound is half of the 60 s exec wait: a start that waited out the stall time would
        // exceed it, while a slow machine still has room.
        EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(30));
        EXPECT_EQ(-1, program.pid());
        EXPECT_TRUE(noChildLeft());
    }
    ProgramSpec missing;
    missing.program = board.path("/bin/missing");
    ::testing::internal::CaptureStderr();
    // runProgram has no errno to return, so a program that could not start shows as -1 and the
    // reason goes to stderr.
    EXPECT_EQ(-1, runProgram(missing));
    EXPECT_NE(std::string::npos, ::testing::internal::GetCapturedStderr().find("No such file or directory"));
}

TEST_F(ProgramStart, TheChildGetsItsEnvironmentDescriptorsAndArguments)
{
    ProgramSpec spec;
    spec.program = "/bin/sh";
    // After the script, "sh" becomes $0 and "a b" becomes $1. The blank in it shows that arguments
    // are not split on the way.
    spec.argv = {"sh", "-c", "echo \"$KEY_ROOT|$EXTRA|$1\"; read line; echo \"$line\" >&2; exit 3", "sh", "a b"};
    // The second value holds a "=" itself, so only the first one may separate name and value.
    spec.env = {"KEY_ROOT=/elsewhere", "EXTRA=x=y"};
    std::ofstream(board.path("/tmp/in")) << "from stdin\n";
    // Both descriptors close on exec, so the script can use them only if the start duplicates them
    // onto 0 and 2.
    const int in = open(board.path("/tmp/in").c_str(), O_RDONLY | O_CLOEXEC);
    const int err = open(board.path("/tmp/err").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(in, 0);
    ASSERT_GE(err, 0);
    spec.stdinFd = in;
    spec.stderrFd = err;
    std::string out;
    EXPECT_EQ(3, runProgram(spec, &out));
    close(in);
    close(err);
    // The test's own KEY_ROOT (the board) is replaced, not doubled.
    EXPECT_EQ("/elsewhere|x=y|a b\n", out);
    EXPECT_EQ("from stdin\n", board.read("/tmp/err"));

    ProgramSpec killed;
    killed.program = "/bin/sh";
    killed.argv = {"sh", "-c", "kill -9 $$"};
    // An end by signal is folded into one number as a shell does it: 128 + 9 = 137.
    EXPECT_EQ(128 + SIGKILL, runProgram(killed));
}

TEST_F(ProgramStart, AStopEndsTheProgramAndTheEndOfItsOwnerReapsIt)
{
    ProgramSpec spec;
    spec.program = "/bin/sleep";
    spec.argv = {"sleep", "60"};
    {
        Program program;
        ASSERT_EQ(0, program.start(spec));
        EXPECT_TRUE(program.running());
        // The limited wait gives -1 and leaves the program running, which the SIGTERM status from
        // stop then confirms.
        EXPECT_EQ(-1, program.wait(50));
        const int status = program.stop();
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(SIGTERM, WTERMSIG(status));
        EXPECT_FALSE(program.running());
        // A stopped Program can be started again. This second sleep is left running on purpose, so
        // that the end of the scope has to end and reap it.
        ASSERT_EQ(0, program.start(spec));
    }
    EXPECT_TRUE(noChildLeft());
}

}  // namespace
