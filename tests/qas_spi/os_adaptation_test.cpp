// The OS adaptation against the board's plain files and the simulated MCU.
#include "dma_irq.h"
#include "eventually.h"
#include "gpio.h"
#include "linux_api.h"
#include "mcu_simulator.h"
#include "os_api.h"
#include "qas_message.h"
#include "spidev_node.h"
#include "temp_board.h"

#include <gtest/gtest.h>

#include <errno.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Runs the GPIO helpers, the LinuxApi object, the SPI node and the raw transfer functions on plain
// files in a temporary board directory, with a simulated MCU at the other end of the node where
// data has to flow. The board comes first in each test that uses files, because both the simulator
// and the device paths depend on it. Blocking reads run on a second thread while the test thread
// stops, restarts or cancels beneath them and then waits with a limit. Lower time bounds prove
// that a wait took place; the wide upper bounds only tell a prompt return from a hang.
long msSince(Clock::time_point t0)
{
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count());
}

// True once the thread sits in poll(2): a transfer of the simulated node is
// then pending, past the point where it notes which cancel requests are
// meant for it.
bool blockedInPoll(pid_t tid)
{
    // The kernel puts the number of the system call a blocked thread sits in at the start of this
    // file. For a running thread it writes a word instead, so the extraction fails and the answer
    // is false, as it is when the thread has already gone.
    std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/syscall");
    long number = -1;
    in >> number;
    // The C library may enter the kernel by either call for the same poll(), so both numbers
    // count.
    return in && (number == SYS_poll || number == SYS_ppoll);
}

bool waitUntilBlockedInPoll(pid_t tid)
{
    // The limit turns a reader that never blocks into a failed check instead of an endless loop.
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (!blockedInPoll(tid)) {
        if (Clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

TEST(LinuxApiLine, InitDrivesTheWakeUpLineAndDisposeUnexportsIt)
{
    // Declared before the simulator and the api, so it is destroyed after both and their files
    // outlast them.
    keytest::TempBoard board;
    mcusim::McuSimulator mcu(board.dir());
    ASSERT_EQ(0, mcu.start());
    os_api::LinuxApi api("/dev/spidev1.0");

    ASSERT_EQ(0, api.init());
    EXPECT_EQ("4", board.read("/sys/class/gpio/export"));
    EXPECT_EQ("high", board.read("/sys/class/gpio/gpio4/direction"));
    EXPECT_EQ("1", board.read("/sys/class/gpio/gpio4/value"));
    EXPECT_TRUE(api.isOpen());

    // The line is active low: waking the master writes 0 and releasing it writes 1, the level
    // init() left.
    EXPECT_EQ(0, api.wakeUpMaster());
    EXPECT_EQ("out", board.read("/sys/class/gpio/gpio4/direction"));
    EXPECT_EQ("0", board.read("/sys/class/gpio/gpio4/value"));
    EXPECT_EQ(0, api.releaseMaster());
    EXPECT_EQ("1", board.read("/sys/class/gpio/gpio4/value"));

    EXPECT_EQ(0, api.dispose());
    EXPECT_EQ("4", board.read("/sys/class/gpio/unexport"));
    EXPECT_FALSE(api.isOpen());
}

TEST(LinuxApiLine, FailuresEndInitWithTheirErrorNumber)
{
    struct Case {
        const char* missing;  // node removed from the board
        const char* valueAfter;
    };
    // The rows follow the order of the steps in init(): export, direction, value, then the device
    // node. Only the last row gets past the value write, so only there has the marker been
    // replaced by 1.
    const Case cases[] = {
        {"/sys/class/gpio/export", "untouched"},
        {"/sys/class/gpio/gpio4/direction", "untouched"},
        {"/dev/spidev1.0", "1"},  // no MCU simulator: the node does not exist
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        keytest::TempBoard board;
        board.write("/sys/class/gpio/gpio4/value", "untouched");
        // For the device node there is nothing to remove, and the failed unlink does no harm.
        unlink(board.path(c.missing).c_str());
        os_api::LinuxApi api("/dev/spidev1.0");
        EXPECT_EQ(ENOENT, api.init());
        EXPECT_FALSE(api.isOpen());
        EXPECT_EQ(c.valueAfter, board.read("/sys/class/gpio/gpio4/value"));
    }
}

// A cancel served while the node looks for a restarting MCU (a hand-shake
// that timed out) ends that transfer only: the next one waits for the MCU
// as the device would, and goes through once it is back.
TEST(LinuxApiLine, ACancelWhileTheMcuIsAwayLeavesTheLinkWaitingForIt)
{
    keytest::TempBoard board;
    // Held by pointer so that a second simulator can take the place of the first in the same board
    // directory, as a restarted MCU would.
    std::unique_ptr<mcusim::McuSimulator> mcu(new mcusim::McuSimulator(board.dir()));
    ASSERT_EQ(0, mcu->start());
    os_api::LinuxApi api("/dev/spidev1.0");
    ASSERT_EQ(0, api.init());
    ASSERT_TRUE(mcu->waitForKey(2000));
    // Folds both results into one number for the future: the first byte received on success, the
    // negated error number otherwise. 42 is therefore data and -ECANCELED a cancelled read.
    auto read = [&api] {
        uint8_t buf[156];
        unsigned n = 0;
        const int rc = api.receiveData(buf, sizeof buf, n);
        return rc == 0 ? static_cast<int>(buf[0]) : -rc;
    };
    auto first = std::async(std::launch::async, read);
    mcu->stop();
    // The cancel must fall into the search for the lost MCU, so wait until the api has noticed the
    // loss. The link still counts as open then: open and connected are separate states.
    ASSERT_TRUE(linktest::eventually([&] { return !api.isConnected(); }));
    EXPECT_TRUE(api.isOpen());
    EXPECT_EQ(0, api.cancelOperations());
    ASSERT_EQ(std::future_status::ready, first.wait_for(std::chrono::seconds(10)));
    EXPECT_EQ(-ECANCELED, first.get());

    auto second = std::async(std::launch::async, read);
    // Still waiting after 60 ms: the earlier cancel did not carry over, and the missing MCU is not
    // reported as an error.
    EXPECT_EQ(std::future_status::timeout, second.wait_for(std::chrono::milliseconds(60)));
    mcu.reset(new mcusim::McuSimulator(board.dir()));
    ASSERT_EQ(0, mcu->start());
    ASSERT_TRUE(mcu->waitForKey(2000));
    ASSERT_EQ(0, mcu->sendRaw({42}));
    ASSERT_EQ(std::future_status::ready, second.wait_for(std::chrono::seconds(10)));
    EXPECT_EQ(42, second.get());
    EXPECT_EQ(0, api.dispose());
    EXPECT_FALSE(api.isOpen());
}

TEST(Gpio, UnknownDirectionWritesIn)
{
    keytest::TempBoard board;
    // 7 is the unknown direction here; it falls back to an input, which does not drive the line.
    EXPECT_EQ(0, gpio_dir(4, static_cast<enum gpio_dir>(7)));
    EXPECT_EQ("in", board.read("/sys/class/gpio/gpio4/direction"));
    EXPECT_EQ(0, gpio_dir_out_high(4));
    EXPECT_EQ("high", board.read("/sys/class/gpio/gpio4/direction"));
    // A line the board does not have is an error, never a new file.
    EXPECT_EQ(ENOENT, gpio_set_value(9, 1));
    EXPECT_NE(0, access(board.path("/sys/class/gpio/gpio9/value").c_str(), F_OK));
}

TEST(DmaReadiness, ReadyNodeLowersTheLineAtOnce)
{
    keytest::TempBoard board;
    os_api::LinuxApi api("/dev/spidev1.0");
    board.write("/sys/spi/dmairq_rx", "1");
    const auto t0 = Clock::now();
    // The limit is in microseconds. The wait works without init(), and on success it pulls the
    // wake-up line low itself.
    EXPECT_EQ(0, api.waitForRxDmaIrqReady(5000000));
    // Well before the five seconds it would take without a ready node.
    EXPECT_LT(msSince(t0), 2500);
    EXPECT_EQ("0", board.read("/sys/class/gpio/gpio4/value"));
}

TEST(DmaReadiness, NodeNeverReadyTimesOutAfterItsReadsAndLeavesTheLine)
{
    keytest::TempBoard board;
    os_api::LinuxApi api("/dev/spidev1.0");
    board.write("/sys/spi/dmairq_rx", "0");
    const auto t0 = Clock::now();
    // 30000 us divided by pauses of 200 us gives 150 pauses, 30 ms in all, with one more read
    // after the last pause.
    EXPECT_EQ(ETIMEDOUT, api.waitForRxDmaIrqReady(30000));
    // 151 reads with 150 pauses of 200 us between them.
    EXPECT_GE(msSince(t0), 30);
    EXPECT_EQ("1", board.read("/sys/class/gpio/gpio4/value"));

    // A node that cannot be read counts as not ready.
    unlink(board.path("/sys/spi/dmairq_tx").c_str());
    // The missing file shows up as a timeout, not as ENOENT; the limit of 1 us keeps the wait
    // short.
    EXPECT_EQ(ETIMEDOUT, api.waitForTxDmaIrqReady(1));
}

TEST(QasIoError, MapsResultAndCount)
{
    struct Case {
        int result;
        unsigned count;
        int expected;
    };
    // Without an error the count is returned, and a count of 0 stays 0. An error of either sign
    // comes back negative, 5 and -5 both as -5, and the count of 17 is dropped.
    const Case cases[] = {{0, 17, 17}, {5, 17, -5}, {-5, 17, -5}, {0, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, make_qas_io_error(c.result, c.count)) << c.result << "," << c.count;
    }
}

class SimulatedNode : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set ahead of the first check: gtest calls TearDown() even after a fatal failure here,
        // and that goes through this pointer.
        mcu.reset(new mcusim::McuSimulator(board.dir()));
        ASSERT_EQ(0, mcu->start());
        ASSERT_EQ(0, node.open(board.path("/dev/spidev1.0")));
        ASSERT_TRUE(mcu->waitForKey(2000));
    }
    void TearDown() override
    {
        node.close();
        mcu->stop();
    }

    keytest::TempBoard board;
    std::unique_ptr<mcusim::McuSimulator> mcu;
    os_api::SpiDeviceNode node;
};

TEST_F(SimulatedNode, OneReadIsOnePacketAndOneWriteOnePacket)
{
    // Both packets are queued before the first read. A byte stream could hand over all five bytes
    // at once; the node must return 3, then 2, with the second packet at the start of the buffer.
    ASSERT_EQ(0, mcu->sendRaw({1, 2, 3}));
    ASSERT_EQ(0, mcu->sendRaw({4, 5}));
    uint8_t buf[156];
    unsigned n = 0;
    ASSERT_EQ(0, node.read(buf, sizeof buf, n));
    EXPECT_EQ(3u, n);
    ASSERT_EQ(0, node.read(buf, sizeof buf, n));
    EXPECT_EQ(2u, n);
    EXPECT_EQ(4, buf[0]);

    const uint8_t out[] = {9, 8, 7, 6};
    unsigned written = 0;
    ASSERT_EQ(0, node.write(out, sizeof out, written));
    EXPECT_EQ(4u, written);
    ASSERT_TRUE(mcu->waitForFrames(1, 2000));
    EXPECT_EQ(std::vector<uint8_t>({9, 8, 7, 6}), mcu->framesReceived()[0].bytes);
}

TEST_F(SimulatedNode, CancelUnblocksAPendingReadAtOnceAndTheConnectionStays)
{
    // Carries the kernel's thread id out of the reader, since /proc knows threads by that number
    // and not by std::thread::id.
    std::promise<pid_t> reader;
    auto pending = std::async(std::launch::async, [this, &reader] {
        reader.set_value(static_cast<pid_t>(syscall(SYS_gettid)));
        uint8_t buf[156];
        unsigned n = 0;
        return node.read(buf, sizeof buf, n);
    });
    // A cancel that came before the read was pending would not apply to it, and the read would go
    // on waiting.
    ASSERT_TRUE(waitUntilBlockedInPoll(reader.get_future().get()));
    const auto t0 = Clock::now();
    EXPECT_EQ(0, node.cancel());
    // Without the cancel the read would wait for a transfer that never comes.
    ASSERT_EQ(std::future_status::ready, pending.wait_for(std::chrono::seconds(10)));
    EXPECT_EQ(ECANCELED, pending.get());
    EXPECT_LT(msSince(t0), 2000);

    // A cancel made while nothing was pending does not abort the next read.
    ASSERT_EQ(0, mcu->sendRaw({7}));
    uint8_t buf[156];
    unsigned n = 0;
    EXPECT_EQ(0, node.read(buf, sizeof buf, n));
    EXPECT_EQ(1u, n);
}

TEST_F(SimulatedNode, ReadWaitsThroughAnMcuRestart)
{
    auto pending = std::async(std::launch::async, [this] {
        uint8_t buf[156];
        unsigned n = 0;
        const int rc = node.read(buf, sizeof buf, n);
        return rc == 0 ? static_cast<int>(buf[0]) : -rc;
    });
    // The read may or may not have begun by now; in either case it has to wait for the new
    // simulator.
    mcu->stop();
    EXPECT_EQ(std::future_status::timeout, pending.wait_for(std::chrono::milliseconds(60)));
    mcu.reset(new mcusim::McuSimulator(board.dir()));
    ASSERT_EQ(0, mcu->start());
    ASSERT_TRUE(mcu->waitForKey(2000));
    ASSERT_EQ(0, mcu->sendRaw({42}));
    ASSERT_EQ(std::future_status::ready, pending.wait_for(std::chrono::seconds(10)));
    EXPECT_EQ(42, pending.get());
}

TEST(RawTransfer, GuardedReadReturnsTheCountOrIsCancelledByTheMonitor)
{
    keytest::TempBoard board;
    mcusim::McuSimulator mcu(board.dir());
    ASSERT_EQ(0, mcu.start());
    // The raw functions take no api object, so the one the provider hands out is installed and
    // opened before they are called.
    install_linux_api();
    os_api::OsApi* api = os_api::OsApiProvider::getOsApi();
    ASSERT_NE(nullptr, api);
    ASSERT_EQ(0, api->init());
    ASSERT_TRUE(mcu.waitForKey(2000));

    uint8_t buf[156] = {};
    ASSERT_EQ(0, mcu.sendRaw({1, 2, 3, 4, 5}));
    EXPECT_EQ(5, imx_spi_rx(0, buf, sizeof buf));

    // No transfer within 200 ms: the monitor cancels the read.
    const auto t0 = Clock::now();
    EXPECT_EQ(-ECANCELED, imx_spi_rx(0, buf, sizeof buf));
    EXPECT_GE(msSince(t0), 200);
    // Not left blocked until a transfer comes.
    EXPECT_LT(msSince(t0), 5000);

    // The buffer and the length are valid, so it is the index 9 that is refused.
    EXPECT_EQ(-EINVAL, imx_spi_tx(9, buf, 1));
    EXPECT_EQ(0, imx_spi_uninit(0));
    mcu.stop();
}

}  // namespace
