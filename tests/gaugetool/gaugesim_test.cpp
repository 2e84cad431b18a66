// The gaugesim program serves a board the way the in-process simulator does.
#include "gauge_rig.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Polls up to 500 times, 10 ms apart, so it gives up after roughly five seconds. A path that does
// not exist yet counts as not ready, and a plain file there does not count as a socket.
bool waitForSocket(const std::string& path)
{
    for (int i = 0; i < 500; ++i) {
        struct stat st;
        if (stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) {
            return true;
        }
        usleep(10000);
    }
    return false;
}

TEST(Gaugesim, ServesTheBoardAndWritesTheTranscript)
{
    gaugetest::GaugeRig rig(false);
    keytest::Program sim;
    ASSERT_EQ(0, gaugetest::spawnOnBoard(sim, rig.board.dir(), keytest::binDir() + "/gaugesim",
                                         {"-s", "full", "-l", "01", "-h", "80", "-r", "0b:0:16"},
                                         rig.board.path("/tmp/gaugesim.out")));
    // The simulator is a separate process, so the tool must not start before its socket exists.
    ASSERT_TRUE(waitForSocket(rig.board.path("/dev/i2c-1")));

    const gaugetest::ToolRun a = rig.run({"-a"});
    EXPECT_EQ(0, a.status);
    // The options 01 and 80 come back as low and high byte of 0x8001, printed sign-extended.
    EXPECT_NE(std::string::npos, a.out.find("Control status: 0xffff8001\n")) << a.out;
    // A second run finds the simulator serving again; the refusal holds.
    rig.writeStream("W: 16 05 01\n");
    const gaugetest::ToolRun f = rig.run({"-f"});
    EXPECT_EQ(1, f.status);
    EXPECT_NE(std::string::npos, f.out.find("ioctl failed 16 at 240\n")) << f.out;

    // The program has exited before its transcript is read.
    EXPECT_EQ(0, keytest::exitCode(sim.stop(SIGTERM, -1)));
    const std::string transcript = rig.board.read("/var/log/gauge-transfers.log");
    EXPECT_EQ(0u, transcript.find("s 55 01 - 0\nw 55 00 0001 0\n")) << transcript;
    EXPECT_NE(std::string::npos, transcript.find("r 55 00 8001 0\n")) << transcript;
    // The searched line is 13 characters long, so this position means the refused select is the
    // last thing recorded.
    EXPECT_EQ(transcript.size() - 13, transcript.rfind("s 0b 00 - 16\n")) << transcript;
}

}  // namespace
