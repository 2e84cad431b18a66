// The command threads in process: rows of the tests' own, launched the way
// the dispatcher launches a table row, answering over the station's line.
#include "pmq_command.h"
#include "pmq_reply.h"
#include "pmq_serial.h"
#include "pmq_server_state.h"
#include "temp_board.h"
#include "test_station.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

template <typename Pred>
bool waitUntil(Pred pred, int ms)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    while (!pred()) {
        if (Clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

long msSince(Clock::time_point t)
{
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
}

std::atomic<int> g_started{0};
std::atomic<int> g_finished{0};
std::atomic<int> g_go{0};
std::atomic<int> g_sleepMs{0};

void resetHandlers()
{
    g_started = 0;
    g_finished = 0;
    g_go = 0;
    g_sleepMs = 0;
}

// Sleeps as long as the test asks, then answers ok.
int sleeper(char*, std::atomic<int>*)
{
    ++g_started;
    usleep(static_cast<useconds_t>(g_sleepMs.load()) * 1000);
    ++g_finished;
    send_response(nullptr, PMQ_STATUS_OK);
    return 0;
}

// Loops until its time-out is flagged, as a well-behaved long handler does.
int flagPoller(char*, std::atomic<int>* timedOut)
{
    ++g_started;
    while (timedOut->load() == 0) {
        usleep(5000);
    }
    send_result("flag seen\r\n");
    send_response("handler stopped", PMQ_STATUS_ERROR);
    ++g_finished;
    return 0;
}

// Waits for the test's go, then answers.
int waiter(char*, std::atomic<int>*)
{
    ++g_started;
    while (g_go.load() == 0) {
        usleep(2000);
    }
    send_response(nullptr, PMQ_STATUS_OK);
    ++g_finished;
    return 0;
}

// Two handlers that each need the other to be running at the same time.
std::atomic<int> g_firstIn{0};
std::atomic<int> g_secondIn{0};
int first(char*, std::atomic<int>*)
{
    g_firstIn = 1;
    const bool met = waitUntil([] { return g_secondIn.load() != 0; }, 3000);
    send_result(met ? "first met second\r\n" : "first alone\r\n");
    send_response(nullptr, PMQ_STATUS_OK);
    return 0;
}
int second(char*, std::atomic<int>*)
{
    g_secondIn = 1;
    const bool met = waitUntil([] { return g_firstIn.load() != 0; }, 3000);
    send_result(met ? "second met first\r\n" : "second alone\r\n");
    send_response(nullptr, PMQ_STATUS_OK);
    return 0;
}

class PmqCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetHandlers();
        ASSERT_EQ(0, station.plug());
        ASSERT_GE(pmq_serial_open(), 0);
    }
    void TearDown() override { pmq_serial_close(); }

    std::string log() const { return board.read("/tmp/pmq.log"); }
    // The supervisor of the line has joined its worker and is done.
    bool joined(const std::string& line, int ms = 3000)
    {
        const std::string mark = "cmd_main_function(" + line + "): work thread join\n";
        return waitUntil([&] { return log().find(mark) != std::string::npos; }, ms);
    }

    keytest::TempBoard board;
    simstation::TestStation station{board.dir()};
};

TEST_F(PmqCommand, CancelRowIsCancelledAtItsTimeOutAndSaysSoOnce)
{
    static const pmq_cmd_t row = {"slow", "", sleeper, 150, THREAD_CANCEL};
    g_sleepMs = 3000;
    const auto start = Clock::now();
    ASSERT_EQ(0, pmq_launch_row(&row, "slow"));
    simstation::Reply reply;
    ASSERT_TRUE(station.readReply(reply, 2000));
    const long elapsed = msSince(start);
    EXPECT_EQ("cmd_main_function(Error): timeout", reply.error);
    EXPECT_EQ("timeout", reply.status);
    EXPECT_GE(elapsed, 140);
    EXPECT_LT(elapsed, 1000);
    ASSERT_TRUE(joined("slow"));
    EXPECT_EQ(1, g_started.load());
    EXPECT_EQ(0, g_finished.load());
    EXPECT_NE(std::string::npos, log().find("cmd_main_function:thread(slow) done.\n"));
    EXPECT_EQ("", station.collect(100));
}

TEST_F(PmqCommand, FlagRowIsToldAndEndsByItself)
{
    static const pmq_cmd_t row = {"poll", "", flagPoller, 100, THREAD_FLAG};
    ASSERT_EQ(0, pmq_launch_row(&row, "poll"));
    // The flag is raised before the time-out reply goes out, so the
    // handler's data line and reply may reach the station before it or
    // around it; the station takes data lines as part of the next reply.
    simstation::Reply timeout;
    ASSERT_TRUE(station.readReply(timeout, 2000));
    simstation::Reply own;
    ASSERT_TRUE(station.readReply(own, 2000));
    if (timeout.status != "timeout") {
        std::swap(timeout, own);
    }
    EXPECT_EQ("timeout", timeout.status);
    EXPECT_EQ("cmd_main_function(Error): timeout", timeout.error);
    EXPECT_EQ("flag seen\r\n", timeout.data + own.data);
    EXPECT_EQ("handler stopped", own.error);
    ASSERT_TRUE(joined("poll"));
    EXPECT_EQ(1, g_finished.load());
}

TEST_F(PmqCommand, NoTimeoutRowOutlivesItsTimeOut)
{
    static const pmq_cmd_t row = {"long", "", sleeper, 20, THREAD_NO_TIMEOUT};
    g_sleepMs = 300;
    ASSERT_EQ(0, pmq_launch_row(&row, "long"));
    simstation::Reply reply;
    ASSERT_TRUE(station.readReply(reply, 2000));
    EXPECT_EQ("", reply.data);
    EXPECT_EQ("Non", reply.error);
    EXPECT_EQ("ok", reply.status);
    ASSERT_TRUE(joined("long"));
}

// The time-out counts from the command's start in milliseconds: a command
// well inside it never times out, whatever the fraction of the current
// second, and one that overruns it hears so about on time.
TEST_F(PmqCommand, TimeOutIsMeasuredInMillisecondsFromTheStart)
{
    static const pmq_cmd_t row = {"timed", "", sleeper, 600, THREAD_CANCEL};
    // Far inside the time-out, so that a loaded machine's late threads
    // cannot push it past.
    g_sleepMs = 50;
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(0, pmq_launch_row(&row, "timed"));
        simstation::Reply reply;
        ASSERT_TRUE(station.readReply(reply, 2000));
        EXPECT_EQ("ok", reply.status) << "run " << i;
        ASSERT_TRUE(waitUntil([&] { return g_finished.load() == i + 1; }, 2000));
        std::this_thread::sleep_for(std::chrono::milliseconds(130));
    }
    g_sleepMs = 3000;
    const auto start = Clock::now();
    ASSERT_EQ(0, pmq_launch_row(&row, "timed"));
    simstation::Reply reply;
    ASSERT_TRUE(station.readReply(reply, 3000));
    EXPECT_EQ("timeout", reply.status);
    const long elapsed = msSince(start);
    EXPECT_GE(elapsed, 590);
    EXPECT_LT(elapsed, 1500);
    EXPECT_TRUE(waitUntil([&] {
        return log().find("cmd_main_function:thread(timed) done.\n") != std::string::npos;
    }, 3000));
}

TEST_F(PmqCommand, CommandsRunAtTheSameTime)
{
    static const pmq_cmd_t a = {"first", "", first, 5000, THREAD_CANCEL};
    static const pmq_cmd_t b = {"second", "", second, 5000, THREAD_CANCEL};
    g_firstIn = 0;
    g_secondIn = 0;
    ASSERT_EQ(0, pmq_launch_row(&a, "first"));
    ASSERT_EQ(0, pmq_launch_row(&b, "second"));
    simstation::Reply r1;
    simstation::Reply r2;
    ASSERT_TRUE(station.readReply(r1, 4000));
    ASSERT_TRUE(station.readReply(r2, 4000));
    const std::string data = r1.data + r2.data;
    EXPECT_NE(std::string::npos, data.find("first met second\r\n"));
    EXPECT_NE(std::string::npos, data.find("second met first\r\n"));
    EXPECT_EQ("ok", r1.status);
    EXPECT_EQ("ok", r2.status);
    ASSERT_TRUE(joined("first"));
    ASSERT_TRUE(joined("second"));
}

// A command that outlives its port must not write into whatever now has the
// port's old descriptor number.
TEST_F(PmqCommand, ReplyAfterThePortClosedIsDropped)
{
    static const pmq_cmd_t row = {"late", "", waiter, 5000, THREAD_NO_TIMEOUT};
    ASSERT_EQ(0, pmq_launch_row(&row, "late"));
    ASSERT_TRUE(waitUntil([] { return g_started.load() == 1; }, 2000));
    const int oldFd = g_pmq_state.port_fd.load();
    ASSERT_GE(oldFd, 0);
    pmq_serial_close();
    EXPECT_EQ(-1, g_pmq_state.port_fd.load());
    const std::string other = board.path("/tmp/other-file");
    const int fd = open(other.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    if (fd != oldFd) {
        ASSERT_EQ(oldFd, dup3(fd, oldFd, O_CLOEXEC));
        close(fd);
    }
    g_go = 1;
    ASSERT_TRUE(waitUntil([] { return g_finished.load() == 1; }, 2000));
    ASSERT_TRUE(joined("late"));
    close(oldFd);
    EXPECT_EQ("", board.read("/tmp/other-file"));
    EXPECT_NE(std::string::npos, log().find("send_response -1/"));
}

}  // namespace
