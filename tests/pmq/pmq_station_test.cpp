// The real pmq on a simulated board, driven by the test station over its
// serial line.
#include "pmq_cmd_table.h"
#include "pmq_station_fixture.h"

#include <chrono>
#include <sys/wait.h>
#include <thread>

namespace {

using simstation::Line;
using simstation::Reply;
using Clock = std::chrono::steady_clock;

// Builds the expected answer to HELP from the same table pmq is built on: each name in table
// order, ended by CR LF. A command added to the table therefore needs no second list here.
std::string allNames()
{
    std::string names;
    for (int i = 0; i < g_pmq_cmds_num; ++i) {
        names += g_pmq_cmds[i].name;
        names += "\r\n";
    }
    return names;
}

TEST_F(PmqStation, AnnouncesEverySecondUntilAnAnswerInAnyCase)
{
    ASSERT_EQ(0, startPmq());
    ASSERT_TRUE(station.waitFor("PMQ Ready\r\n", 5000)) << station.programOutput();
    // Taken once one announcement has been seen, so the gap runs to the next one. The bounds of
    // 800 and 2000 ms leave room for a late start of the clock and for a loaded machine.
    const auto first = Clock::now();
    ASSERT_TRUE(station.waitFor("PMQ Ready\r\n", 3000));
    const auto gap = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - first).count();
    EXPECT_GE(gap, 800);
    EXPECT_LE(gap, 2000);

    // A line that is not the answer must leave the announcements running; only the lower-case
    // answer after it ends them.
    ASSERT_TRUE(station.sendLine("not yet"));
    ASSERT_TRUE(station.waitFor("PMQ Ready\r\n", 3000));
    ASSERT_TRUE(station.sendLine("pmq alive"));
    ASSERT_TRUE(station.waitFor("Recv:\r\nusb cable connected\r\n", 3000));
    Reply reply;
    ASSERT_TRUE(station.readReply(reply, 2000));
    EXPECT_EQ("Non", reply.error);
    EXPECT_EQ("ok", reply.status);

    EXPECT_NE(std::string::npos, station.programOutput().find("usb_online=1\n"));
    // The count is written out, so it has to change along with the size of the command table.
    EXPECT_TRUE(logHas("g_pmq_cmds_num=84\n"));
    EXPECT_TRUE(logHas("usb cable connected\n"));
}

TEST_F(PmqStation, HelpListsEveryCommandAndTheHelpOfOne)
{
    startServing();
    ASSERT_TRUE(station.sendLine("HELP"));
    std::string list;
    // Reading stops at this name, so it has to be the last in the table: a command placed after it
    // would be missing from the list and fail the comparison with allNames.
    ASSERT_TRUE(station.readUntil("Enable_Download_mode\r\n", list, 5000));
    EXPECT_EQ(allNames(), list);
    // The list has no closing reply of its own: the next reply is the empty
    // line's, with nothing before it.
    Reply next;
    ASSERT_TRUE(station.command("", next));
    EXPECT_EQ("", next.data);
    EXPECT_EQ("ok", next.status);

    // The lines are typed in mixed case, yet the help comes back in the table's spelling. A
    // command without parameters, such as Versions2, answers with its bare name.
    struct Case {
        const char* line;
        const char* text;
    } cases[] = {
        {"help LCM", "LCM (black|white|red|green|blue|rgb|bw|gray)\r\n"},
        {"help lcm backlight level", "LCM Backlight Level (0-100)\r\n"},
        {"help Versions2", "Versions2\r\n"},
        {"help WL Charging SetCurrent", "WL Charging SetCurrent  <0|100|500|750|1000>\r\n"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(station.sendLine(c.line));
        EXPECT_TRUE(station.waitFor(c.text, 2000)) << c.line;
    }
    Reply none;
    ASSERT_TRUE(station.command("help NoSuchThing", none));
    EXPECT_EQ("pmq_help: no such command", none.error);
    EXPECT_EQ("error", none.status);
}

TEST_F(PmqStation, EveryLineGetsOneClosingReply)
{
    startServing();
    // Rows run in order on one server, so each also shows that the line before it did no harm.
    // SetTimeout refuses a missing, negative or zero value and takes 30000. The row of two zero
    // bytes passes its length, since a plain literal would end at the first zero and send an empty
    // line instead.
    struct Case {
        std::string line;
        const char* error;
        const char* status;
    } cases[] = {
        {"", "Non", "ok"},
        {"Frobnicate now", "Unknown Command", "not support"},
        {"LEDx on", "pmq_set_len: wrong parameter!", "error"},
        {"lcm backlight level 50", "Non", "ok"},
        {"SetTimeout", "pmq_set_timeout: parameter is error", "error"},
        {"SetTimeout -5", "pmq_set_timeout: parameter is error", "error"},
        {"SetTimeout 0", "pmq_set_timeout: parameter is error", "error"},
        {"SetTimeout 30000", "Non", "ok"},
        {std::string(300, 'z'), "Unknown Command", "not support"},
        {"\xff\xfe\x01", "Unknown Command", "not support"},
        {std::string("\0\0", 2), "Non", "ok"},
        {"PMQ Alive", "Non", "ok"},
    };
    for (const Case& c : cases) {
        Reply reply;
        ASSERT_TRUE(station.command(c.line, reply)) << c.line.substr(0, 20);
        EXPECT_EQ(c.error, reply.error) << c.line.substr(0, 20);
        EXPECT_EQ(c.status, reply.status) << c.line.substr(0, 20);
        // Nothing else follows: one reply per line.
        EXPECT_EQ("", station.collect(150)) << c.line.substr(0, 20);
    }
    EXPECT_TRUE(logHas("Unknown Command: Frobnicate now\n"));
}

TEST_F(PmqStation, DebugUartWhenTheCableIsOut)
{
    startServing(Line::Uart);
    EXPECT_NE(std::string::npos, station.programOutput().find("usb_online=0\n"));
    ASSERT_TRUE(station.sendLine("help LCM Power"));
    EXPECT_TRUE(station.waitFor("LCM Power (on|off)\r\n", 5000));
}

TEST_F(PmqStation, MissingPortEndsTheServerWithStatusOne)
{
    // The online attribute is written by hand and no line is plugged, so pmq believes in a cable
    // whose port does not exist. startPmq would plug one and spoil the case.
    board.write("/sys/class/power_supply/usb/online", "1\n");
    ASSERT_EQ(0, station.startProgram(keytest::binDir(), "pmq"));
    for (int i = 0; i < 300 && station.program().running(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_FALSE(station.program().running());
    // The exit status below has a meaning only if the process ended by itself and not by a signal.
    ASSERT_TRUE(WIFEXITED(station.program().exitStatus()));
    EXPECT_EQ(1, WEXITSTATUS(station.program().exitStatus()));
    EXPECT_TRUE(logHas("open /dev/ttyGS0 failed\n"));
}

TEST_F(PmqStation, CablePullAndReplugLeadToAFreshHandshake)
{
    startServing();
    const long cpuBefore = pmqCpuMs();
    station.pullCable();
    // The removal has to be logged before the sleep starts, so that the 700 ms are spent with the
    // port gone. A loop spinning on failed reads would use up most of that time, well over the 200
    // ms allowed below.
    ASSERT_TRUE(logHas("Monitoring_USB_status : USB Cable removed, 1!\n", 2000));
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    // With the port gone the server waits; it does not spin on failed reads.
    EXPECT_LT(pmqCpuMs() - cpuBefore, 200);

    ASSERT_EQ(0, station.replug());
    ASSERT_TRUE(station.waitFor("PMQ serial init ready!\r\n", 5000));
    ASSERT_TRUE(station.handshake());
    EXPECT_TRUE(logHas("Monitoring_USB_status : USB Cable reconnected, 2!\n", 2000));
    Reply reply;
    ASSERT_TRUE(station.command("Frobnicate", reply));
    EXPECT_EQ("Unknown Command", reply.error);
}

TEST_F(PmqStation, AQuickPullAndReplugBetweenPollsIsNoticedAtTheNextPoll)
{
    startServing();
    // Out and in again far quicker than the monitor's poll: the online
    // attribute never shows the pull, only the new line does.
    station.pullCable();
    ASSERT_EQ(0, station.replug());
    // From here on the path is that of a long pull: removal logged, port opened again, new
    // handshake, and commands answered.
    ASSERT_TRUE(logHas("Monitoring_USB_status : USB Cable removed, 1!\n", 2000));
    ASSERT_TRUE(station.waitFor("PMQ serial init ready!\r\n", 5000));
    ASSERT_TRUE(station.handshake());
    Reply reply;
    ASSERT_TRUE(station.command("Frobnicate", reply));
    EXPECT_EQ("Unknown Command", reply.error);
}

}  // namespace
