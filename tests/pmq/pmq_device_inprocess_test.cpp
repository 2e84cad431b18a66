// Device commands called in process, where a test must stand in for what a
// board cannot do: a failing fork, and the touch driver behind its update
// node.
#include "pmq_child.h"
#include "pmq_handlers.h"
#include "pmq_serial.h"
#include "pmq_tp_update_node.h"
#include "temp_board.h"
#include "test_station.h"

#include <gtest/gtest.h>

#include <errno.h>
#include <string.h>
#include <string>

namespace {

// Opens pmq's serial port inside the test process, so that handlers run as plain calls on the
// test's thread while their replies still travel over the station's line.
class PmqDeviceInProcess : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(0, station.plug());
        ASSERT_GE(pmq_serial_open(), 0);
    }
    void TearDown() override
    {
        // The hooks belong to the whole process: a fake left in place would still be there for the
        // next test.
        pmq_set_fork(nullptr);
        pmq_set_tp_update_node(nullptr);
        pmq_serial_close();
    }

    simstation::Reply call(pmq_cmd_handler_t handler, const char* line)
    {
        // Handlers take a writable char*, so they get a copy and not the literal. No supervisor
        // runs here, so timedOut stays 0 throughout, and the reply is read only after the handler
        // has returned.
        std::string text(line);
        std::atomic<int> timedOut{0};
        handler(&text[0], &timedOut);
        simstation::Reply reply;
        EXPECT_TRUE(station.readReply(reply, 3000)) << line;
        return reply;
    }

    // Declared before station, whose initializer needs the board's directory.
    keytest::TempBoard board;
    simstation::TestStation station{board.dir()};
};

// Fails the way fork() does: -1 with errno set.
pid_t failingFork()
{
    errno = EAGAIN;
    return -1;
}

// A process that cannot start its tool says so and keeps serving.
TEST_F(PmqDeviceInProcess, RamQuickAnswersAFailedForkAndGoesOn)
{
    pmq_set_fork(failingFork);
    simstation::Reply reply = call(pmq_ram_self_test, "Ram Selftest Quick");
    EXPECT_EQ("pmq_ram_self_test: fork error", reply.error);
    EXPECT_EQ("error", reply.status);
    // The same command must succeed once the real fork is back, which shows that the failure left
    // nothing behind.
    pmq_set_fork(nullptr);
    EXPECT_EQ("ok", call(pmq_ram_self_test, "Ram Selftest Quick").status);
}

// What the fake driver answers, and what it was handed.
std::string g_result;
bool g_readable = true;
int g_writeResult = 0;
int g_writes = 0;

int fakeWrite(const char* path, uint32_t)
{
    EXPECT_STREQ("/sys/class/cnt_ts/device/update", path);
    ++g_writes;
    return g_writeResult;
}

// Copies at most n bytes and puts the terminator after them, so the buffer needs room for n + 1.
int fakeRead(const char*, char* buffer, size_t n)
{
    if (!g_readable) {
        return -1;
    }
    const size_t count = g_result.size() < n ? g_result.size() : n;
    memcpy(buffer, g_result.data(), count);
    buffer[count] = '\0';
    return static_cast<int>(count);
}

constexpr pmq_tp_update_node_t kFakeNode = {fakeWrite, fakeRead};

TEST_F(PmqDeviceInProcess, TouchProgrammingFollowsTheDriversResult)
{
    // The argument 506117 has to lead to this file, whose name carries M506 and C117; the console
    // check below expects its full path.
    board.write("/etc/TQ310Z-HH02_M506_C117_150424_open_short_RF.bin", std::string(33792, '\x5A'));
    pmq_set_tp_update_node(&kFakeNode);
    struct Case {
        const char* result;
        bool readable;
        int writeResult;
        const char* error;
        const char* console;
    };
    // One row for each outcome: result 0 passes, any other answer such as 3 gives CK7, a failed
    // read CK6, a failed write CK5. The last row keeps a good result readable, so its error can
    // come only from the write.
    const Case cases[] = {
        {"0\n", true, 0, "Non", nullptr},
        {"3\n", true, 0, "pmq_tp_programming: tp programming failed-CK7", "pmq_tp_programming: pin_data[0] 3\n"},
        {"", false, 0, "pmq_tp_programming: read from tp failed-CK6", nullptr},
        {"0\n", true, PMQ_TP_UPDATE_WRITE_FAILED, "pmq_tp_programming: write to tp failed-CK5", nullptr},
    };
    for (const Case& c : cases) {
        g_result = c.result;
        g_readable = c.readable;
        g_writeResult = c.writeResult;
        // Reset for each row, because even a failing update must reach the node exactly once,
        // without a retry.
        g_writes = 0;
        testing::internal::CaptureStdout();
        simstation::Reply reply = call(pmq_tp_programming, "TouchPanel Programming 506117");
        const std::string console = testing::internal::GetCapturedStdout();
        EXPECT_EQ(c.error, reply.error) << c.result;
        EXPECT_EQ(c.error == std::string("Non") ? "ok" : "error", reply.status);
        EXPECT_EQ(1, g_writes);
        EXPECT_NE(std::string::npos,
                  console.find("Firmware File Path: /etc/TQ310Z-HH02_M506_C117_150424_open_short_RF.bin\n"));
        if (c.console != nullptr) {
            EXPECT_NE(std::string::npos, console.find(c.console)) << console;
        }
    }
}

}  // namespace
