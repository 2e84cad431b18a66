// The real pmq with its MCU link: up when the MCU simulator serves the SPI
// link, down when nothing does.
#include "pmq_station_fixture.h"

namespace {

using simstation::Reply;

class PmqWithMcu : public PmqStation {
protected:
    void startWithMcu()
    {
        ASSERT_EQ(0, station.startMcu(keytest::binDir())) << board.read("/var/log/mcusim.out");
        startServing();
        ASSERT_FALSE(logHas("qas_spi_init fail\n"));
    }
};

TEST_F(PmqWithMcu, LinkDownStillServesTheTable)
{
    startServing();
    EXPECT_TRUE(logHas("qas_spi_init fail\n"));
    Reply reply;
    ASSERT_TRUE(station.command("PMQ Alive", reply));
    EXPECT_EQ("Non", reply.error);
    EXPECT_EQ("ok", reply.status);
    EXPECT_TRUE(logHas("qes_spi init error\n", 1000));
    ASSERT_TRUE(station.sendLine("help LCM"));
    EXPECT_TRUE(station.waitFor("LCM (black|white|red|green|blue|rgb|bw|gray)\r\n", 2000));
}

// "PMQ Alive" with the link up tells the MCU the key runs and then waits a
// moment: long enough to outlive a short time-out, and to still be running
// while a second command comes and goes.
TEST_F(PmqWithMcu, ShortTimeOutCutsASlowCommand)
{
    startWithMcu();
    Reply reply;
    ASSERT_TRUE(station.command("PMQ Alive", reply));
    EXPECT_EQ("ok", reply.status);
    EXPECT_FALSE(logHas("qes_spi init error\n"));

    ASSERT_TRUE(station.command("SetTimeout 40", reply));
    EXPECT_EQ("ok", reply.status);
    EXPECT_TRUE(logHas("run pmq_set_timeout val=40\n"));
    ASSERT_TRUE(station.command("PMQ Alive", reply));
    EXPECT_EQ("cmd_main_function(Error): timeout", reply.error);
    EXPECT_EQ("timeout", reply.status);
    // The cancelled command never sends its own reply.
    EXPECT_EQ("", station.collect(300));
}

// The second command starts while the first still runs, and each gets its
// own answer. The first runs for about 100 ms; on a machine too busy to get
// the second line in within that window the round is tried again.
TEST_F(PmqWithMcu, SecondCommandSentWhileTheFirstRunsGetsItsOwnAnswer)
{
    startWithMcu();
    bool overlapped = false;
    for (int round = 0; round < 20 && !overlapped; ++round) {
        board.write("/tmp/pmq.log", "");
        ASSERT_TRUE(station.sendLine("PMQ Alive"));
        // One line a read: the second goes out once the first is running.
        ASSERT_TRUE(logHas("cmd_process_function(PMQ Alive): start\n", 2000));
        ASSERT_TRUE(station.sendLine("help LCM Power"));
        Reply reply;
        ASSERT_TRUE(station.readReply(reply));
        EXPECT_EQ("Non", reply.error);
        EXPECT_EQ("ok", reply.status);
        // "help" has no closing reply; its text comes before or after PMQ Alive's.
        if (reply.data.empty()) {
            EXPECT_TRUE(station.waitFor("LCM Power (on|off)\r\n", 5000));
        } else {
            EXPECT_EQ("LCM Power (on|off)\r\n", reply.data);
        }
        ASSERT_TRUE(logHas("cmd_main_function(help LCM Power): work thread join\n", 2000));
        ASSERT_TRUE(logHas("cmd_main_function(PMQ Alive): work thread join\n", 2000));
        const std::string text = log();
        const size_t secondStarted = text.find("cmd_process_function(help LCM Power): start\n");
        const size_t firstEnded = text.find("cmd_process_function(PMQ Alive): end\n");
        overlapped = secondStarted < firstEnded;
    }
    EXPECT_TRUE(overlapped) << log();
    EXPECT_EQ("", station.collect(200));
}

}  // namespace
