// The touch-panel commands against the board's driver attributes and its
// touch event FIFO.
#include "event_writer.h"
#include "pmq_device_fixture.h"

#include <linux/input.h>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

using simstation::Reply;

constexpr const char kSelfTest[] = "/sys/class/input/input1/tsSelfTest";
constexpr const char kPing[] = "/sys/class/input/input1/tsPingTest";
constexpr const char kVersion[] = "/sys/class/input/input1/tsGetVer";
constexpr const char kPowerOff[] = "/sys/class/input/input1/tsForcePowerOff";
using pmqdevice::kBlank;
constexpr const char kUpdate[] = "/sys/class/cnt_ts/device/update";
using pmqdevice::kTouchNode;

struct AttributeCase {
    const char* content;  // null: no attribute
    const char* data;
    const char* error;
};

// Null content removes the file instead, so a table row can stand for a missing attribute. The
// result of unlink is ignored, since the file may already be absent.
void layAttribute(keytest::TempBoard& board, const char* path, const char* content)
{
    if (content != nullptr) {
        board.write(path, content);
    } else {
        unlink(board.path(path).c_str());
    }
}

TEST_F(PmqDevices, TouchSelfTestReportsTheResultCodeWithTheDisplayOnAgain)
{
    // Codes 1, 2, 3, 4 and 9 share this error text, so only the data tells them apart.
    constexpr const char* kFailed = "pmq_tp_self_test: tp self test failed-CK2";
    const AttributeCase cases[] = {
        {"0\n", "self test success", "Non"},
        {"1\n", "tp open test failed\n", kFailed},
        {"2\n", "tp short test failed\n", kFailed},
        {"3\n", "tp open&short test all failed\n", kFailed},
        {"4\n", "tp selftest not in firmware\n", kFailed},
        {"9\n", "tp unknown test failed\n", kFailed},
        {nullptr, "read from tp failed\n", "pmq_tp_self_test: read from tp failed-CK1"},
    };
    for (const AttributeCase& c : cases) {
        layAttribute(board, kSelfTest, c.content);
        // Set to 1 before each row, so that the 0 read at the end proves this row's run wrote it.
        // Otherwise the 0 left by the row before would pass.
        board.write(kBlank, "1\n");
        Reply reply = run("TouchPanel SelfTest");
        EXPECT_EQ(c.data, reply.data) << c.data;
        EXPECT_EQ(c.error, reply.error);
        // The std::string makes this compare the text and not two pointers.
        EXPECT_EQ(c.error == std::string("Non") ? "ok" : "error", reply.status);
        EXPECT_EQ("0", board.read(kBlank));
    }
}

TEST_F(PmqDevices, TouchPingAndVersionReportTheDriversAnswer)
{
    // The first character is the result code and the rest is data: "1abc\n" is reported as "abc\n"
    // with the attribute's own newline kept, then "\r\n" added.
    const AttributeCase pings[] = {
        {"0\n", "", "Non"},
        {"1abc\n", "Ping Data=abc\n\r\n", "pmq_tp_ping_test: tp ping test failed-CK2"},
        {nullptr, "", "pmq_tp_ping_test: read from tp failed-CK1"},
    };
    for (const AttributeCase& c : pings) {
        layAttribute(board, kPing, c.content);
        Reply reply = run("TouchPanel Ping");
        EXPECT_EQ(c.data, reply.data);
        EXPECT_EQ(c.error, reply.error);
    }
    // The model and version lines go out whatever the driver says, with no
    // more of the version than the driver delivered.
    const AttributeCase versions[] = {
        {"0506118\n", "model=CNTouch\r\nfirmware version=506118\r\n", "Non"},
        {"1506118\n", "model=CNTouch\r\nfirmware version=506118\r\n", "pmq_tp_get_ver: tp get version failed-CK2"},
        {"05", "model=CNTouch\r\nfirmware version=5\r\n", "Non"},
        {nullptr, "model=CNTouch\r\nfirmware version=\r\n", "pmq_tp_ping_test: read from tp failed-CK1"},
    };
    // Again the first character is the result: "0506118\n" gives 0 and version 506118, without the
    // newline, while "05" leaves just "5".
    for (const AttributeCase& c : versions) {
        layAttribute(board, kVersion, c.content);
        Reply reply = run("TouchPanel GetVersion");
        EXPECT_EQ(c.data, reply.data);
        EXPECT_EQ(c.error, reply.error);
        EXPECT_EQ(c.error == std::string("Non") ? "ok" : "error", reply.status);
    }
}

TEST_F(PmqDevices, TouchPowerTakesOnOrOffInAnyCase)
{
    struct Case {
        const char* line;
        const char* status;
        const char* attribute;
    };
    // The attribute forces power off, so OFF writes 1 and on writes 0. The rows depend on their
    // order: both error rows expect the 0 left by "on", which shows that a refused argument writes
    // nothing.
    const Case cases[] = {
        {"TouchPanel Power OFF", "ok", "1"},
        {"TouchPanel Power on", "ok", "0"},
        {"TouchPanel Power", "error", "0"},
        {"TouchPanel Power maybe", "error", "0"},
    };
    for (const Case& c : cases) {
        Reply reply = run(c.line);
        EXPECT_EQ(c.status, reply.status) << c.line;
        if (reply.status == "error") {
            EXPECT_EQ("pmq_set_tp_power_on_off failed", reply.error);
        }
        EXPECT_EQ(c.attribute, board.read(kPowerOff)) << c.line;
    }
    unlink(board.path(kPowerOff).c_str());
    EXPECT_EQ("pmq_set_tp_power_on_off failed", run("TouchPanel Power on").error);
}

TEST_F(PmqDevices, TouchProgrammingRefusesWhatItCannotHandOver)
{
    const std::string image = "/etc/TQ310Z-HH02_M506_C118_150817_open_short_for RF_EMI_TEST.bin";
    struct Case {
        const char* line;
        size_t imageBytes;  // 0: no image
        bool updateNode;
        const char* error;
    };
    // The rows fail one step later each time: no version, a wrong one, no image, an image too
    // long, no update node. 50611 shows that a mere prefix of 506118 is refused. 33793 bytes is
    // one too many, while 33792 gets past the reading and fails at the node. The tab in the last
    // row must separate arguments as a space does.
    const Case cases[] = {
        {"TouchPanel Programming", 0, true, "TP firmware version is known"},
        {"TouchPanel Programming 123456", 0, true, "TP firmware version is not match"},
        {"TouchPanel Programming 50611", 0, true, "TP firmware version is not match"},
        {"TouchPanel Programming 506118", 0, true, "pmq_tp_programming: open firmware file failed-CK1"},
        {"TouchPanel Programming 506118", 33793, true, "pmq_tp_programming: Reading firmware error failed-CK3"},
        {"TouchPanel Programming\t506118", 33792, false, "pmq_tp_programming: open update node failed-CK4"},
    };
    for (const Case& c : cases) {
        // The filler must not be a zero byte, because the content passes as a C string and would
        // end there. The temporary string lives until the call returns, so its pointer stays
        // valid.
        layAttribute(board, image.c_str(), c.imageBytes != 0 ? std::string(c.imageBytes, '\x11').c_str() : nullptr);
        layAttribute(board, kUpdate, c.updateNode ? "0\n" : nullptr);
        Reply reply = run(c.line);
        EXPECT_EQ(c.error, reply.error) << c.line;
        EXPECT_EQ("error", reply.status);
    }
    EXPECT_TRUE(outputHas("Firmware File Path: " + image + "\n"));
}

// While the writer is open, a reader of the empty FIFO waits instead of seeing end of file. The
// time-out test relies on this, and the writer-gone test ends it with close().
class PmqVkey : public PmqDevices {
protected:
    // The station's writer holds the FIFO, so pmq's open never waits.
    keyinput::EventWriter writer{keyinput::FifoOpen::ReadWrite};
};

TEST_F(PmqVkey, PressAndReleaseOfTheVirtualKey)
{
    ASSERT_TRUE(writer.ok());
    // All four events are written before the command starts and wait in the FIFO. The EV_ABS event
    // between press and release must be reported and skipped, not taken for the release.
    ASSERT_EQ(0, writer.event(EV_KEY, 104, 1));
    ASSERT_EQ(0, writer.event(EV_ABS, 0, 5));
    ASSERT_EQ(0, writer.event(EV_KEY, 104, 0));
    ASSERT_EQ(0, writer.event(EV_SYN, SYN_REPORT, 0));
    Reply reply = run("Vkey Test");
    EXPECT_EQ("Vkey pressed\nVkey released\n", reply.data);
    EXPECT_EQ("Non", reply.error);
    EXPECT_EQ("ok", reply.status);
    EXPECT_TRUE(outputHas("Event: type 3, code 0, value 5\npmq_tp_vkey_test:  wrong read up1!\n"));
    // Polled, since the node may be closed a little after the reply is out.
    EXPECT_TRUE(waitPmqHolds(kTouchNode, false, 3000));
}

TEST_F(PmqVkey, WriterGoneAfterThePress)
{
    // Sent without waiting for the reply, because the test has to act while the command is still
    // reading.
    ASSERT_TRUE(station.sendLine("Vkey Test"));
    // pmq must have the FIFO open before the writer closes; if nobody held it, the kernel would
    // discard the unread press.
    ASSERT_TRUE(waitPmqHolds(kTouchNode, true, 5000));
    ASSERT_EQ(0, writer.event(EV_KEY, 104, 1));
    ASSERT_EQ(0, writer.sync());
    // The press already written is still delivered; only the read after it meets end of file,
    // hence the failure while waiting for the release.
    writer.close();
    Reply reply;
    ASSERT_TRUE(station.readReply(reply, 5000));
    EXPECT_EQ("Vkey pressed\n", reply.data);
    EXPECT_EQ("pmq_tp_vkey_test: read from tp failed-UP 1", reply.error);
    EXPECT_EQ("error", reply.status);
}

TEST_F(PmqDevices, VkeyWithoutTheTouchNode)
{
    unlink(board.path(kTouchNode).c_str());
    EXPECT_EQ("pmq_tp_vkey_test: /dev/input/event1 does not exist", run("Vkey Test").error);
}

// A silent panel ends at the row's time-out; the node is let go of, and the
// next test starts afresh.
TEST_F(PmqVkey, SilentPanelTimesOutAndLetsGoOfTheNode)
{
    EXPECT_EQ("ok", run("SetTimeout 3000").status);
    Reply reply = run("Vkey Test");
    EXPECT_EQ("cmd_main_function(Error): timeout", reply.error);
    EXPECT_EQ("timeout", reply.status);
    // The time-out reply can precede the end of the work thread, so the node is checked only after
    // the join is logged.
    ASSERT_TRUE(logHas("cmd_main_function(Vkey Test): work thread join\n", 5000));
    EXPECT_FALSE(pmqHolds(kTouchNode));

    // Written with no test running, so nothing may be printed. The open writer keeps the events in
    // the FIFO, and the second Vkey Test below gets its press and release from them.
    ASSERT_EQ(0, writer.key(104, 0));
    EXPECT_EQ(std::string::npos, station.collect(300).find("Vkey"));

    EXPECT_EQ("ok", run("SetTimeout 30000").status);
    Reply again = run("Vkey Test");
    EXPECT_EQ("Vkey pressed\nVkey released\n", again.data);
    EXPECT_EQ("ok", again.status);
}

}  // namespace
