// Bringing the whole link up and down, suspending and resuming it.
#include "eventually.h"
#include "lifecycle/ISpiSystem.h"
#include "mcu_simulator.h"
#include "qas/QasLayer.h"
#include "qas_message.h"
#include "temp_board.h"
#include "transport/SendingDispatcher.h"
#include "transport/message_ids.h"
#include "update_recorder.h"

#include <gtest/gtest.h>

#include <errno.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace linktest {
namespace {

using Clock = std::chrono::steady_clock;
using SeamPoint = spi::qas::QasLayer::SeamPoint;

TEST(SpiSystemInit, DeviceThatCannotBeOpenedLeavesTheLinkDown)
{
    keytest::TempBoard board;  // no MCU simulator: no device node
    install_linux_api();
    EXPECT_EQ(ENOENT, qas_spi_init());
    EXPECT_EQ("4", board.read("/sys/class/gpio/unexport"));
    EXPECT_EQ(nullptr, spi::lifecycle::getSpiSystem());

    // Without a link the OS adaptation is still there to build one on.
    spi::lifecycle::ISpiSystem* first = spi::lifecycle::resetSpiSystem();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, spi::lifecycle::resetSpiSystem());
    EXPECT_EQ(first, spi::lifecycle::getSpiSystem());
    spi::lifecycle::disposeSpiSystem();
    EXPECT_EQ(nullptr, spi::lifecycle::getSpiSystem());
}

class SpiSystemLink : public ::testing::Test {
protected:
    void SetUp() override
    {
        isRCPheroPage(0);
        startRecordedLink(board.dir(), mcu);
    }
    void TearDown() override
    {
        qas_spi_uninit();
        mcu->stop();
    }
    // Retries of a frame whose hand-shake ran late count once.
    size_t framesWithId(uint16_t id)
    {
        size_t n = 0;
        for (const mcusim::KeyFrame& f : mcusim::withoutRetries(mcu->framesReceived())) {
            n += f.id() == id ? 1 : 0;
        }
        return n;
    }
    spi::qas::QasLayer& qasLayer()
    {
        return static_cast<spi::qas::QasLayer&>(spi::lifecycle::getSpiSystem()->getQasLayer());
    }

    keytest::TempBoard board;
    std::unique_ptr<mcusim::McuSimulator> mcu;
    std::promise<void> decodingQuiet;
    std::atomic<bool> decodingQuietSeen{false};
};

TEST_F(SpiSystemLink, SuspendDrainsRequestsDropsDataAndResumeRestartsTheLink)
{
    qasLayer().setTestSeam([this](SeamPoint point) {
        if (point == SeamPoint::SuspendSignalled && !decodingQuietSeen.exchange(true)) {
            decodingQuiet.set_value();
        }
    });
    // The MCU is slow to poll, so the suspend has to wait for the queue.
    mcu->setPolling(false);
    ASSERT_EQ(0, request_info_update(UR_CL));
    ASSERT_TRUE(eventually([&] { return mcu->lineLowCount() >= 1; }));
    ASSERT_EQ(0, check_status_of_connection(true, false));
    ASSERT_EQ(0, soc_and_soh_of_key_battery(70, 95));
    auto suspended = std::async(std::launch::async, [] { return notification_shutdown(1); });
    // The decoding layer is quieted first, then the queue drains.
    ASSERT_EQ(std::future_status::ready, decodingQuiet.get_future().wait_for(std::chrono::seconds(10)));
    EXPECT_EQ(std::future_status::timeout, suspended.wait_for(std::chrono::milliseconds(100)));
    // Data read while the queue drains is not delivered.
    ASSERT_EQ(0, mcu->sendFrame(spi::MSG_ID_RANGE, 1, {1, 2, 3, 4, 5, 6, 7, 8}));
    ASSERT_TRUE(mcu->waitForKeyToRead(kPatienceMs));
    mcu->setPolling(true);
    ASSERT_EQ(std::future_status::ready, suspended.wait_for(std::chrono::seconds(20)));
    EXPECT_EQ(0, suspended.get());
    // The simulator takes in the last transfer a moment after the key ends it.
    ASSERT_TRUE(eventually([&] { return framesWithId(spi::MSG_ID_STATE_NOTIFICATION) >= 1; }));
    // The frame in progress and the key-battery frame went out before the
    // notification; other requests were dropped.
    EXPECT_EQ(1u, framesWithId(spi::MSG_ID_INFO_REQUEST));
    EXPECT_EQ(0u, framesWithId(spi::MSG_ID_CONNECTION_CHECK));
    EXPECT_EQ(1u, framesWithId(spi::MSG_ID_KEY_BATTERY));
    ASSERT_EQ(1u, framesWithId(spi::MSG_ID_STATE_NOTIFICATION));
    EXPECT_EQ(spi::MSG_ID_STATE_NOTIFICATION, mcu->framesReceived().back().id());

    // Suspended: requests are dropped.
    ASSERT_EQ(0, request_info_update(UR_SWV));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(1u, framesWithId(spi::MSG_ID_INFO_REQUEST));

    ASSERT_EQ(0, notification_shutdown(3));
    ASSERT_EQ(0, mcu->sendFrame(spi::MSG_ID_TIRE, 1, {9, 9, 9, 9, 9, 9, 9, 9}));
    ASSERT_EQ(0, request_info_update(UR_SWV));
    ASSERT_TRUE(waitForUpdates(1, kPatienceMs));
    EXPECT_TRUE(eventually([&] { return framesWithId(spi::MSG_ID_INFO_REQUEST) == 2; }));
    ASSERT_EQ(1u, updates().size());
    EXPECT_EQ(UR_TIRE, updates()[0].action);
}

TEST_F(SpiSystemLink, PowerOffWithAMuteMcuDropsTheQueueWithinTheDrainBudget)
{
    using Dispatcher = spi::SendingDispatcher;
    mcu->setSilent(true);
    // Frames the power-off keeps: each would take its ten attempts.
    const uint8_t button = 1;
    ASSERT_EQ(0, inner_send_predefind_rcp_request(1, spi::MSG_ID_RCP_BUTTON, 1, &button));
    ASSERT_EQ(0, inner_send_predefind_rcp_request(1, spi::MSG_ID_RCP_BUTTON, 1, &button));
    ASSERT_EQ(0, soc_and_soh_of_key_battery(70, 95));
    const auto t0 = Clock::now();
    EXPECT_EQ(0, notification_shutdown(0));
    const auto took = Clock::now() - t0;
    // The frames had their drain budget, then the shutdown went on without
    // them, well inside the lifecycle's ten seconds.
    EXPECT_GE(took, std::chrono::milliseconds(Dispatcher::kDrainBudgetMs));
    EXPECT_LT(took, std::chrono::milliseconds(Dispatcher::kDrainBudgetMs + Dispatcher::kLastAttemptMs + 1000));
    EXPECT_EQ(0u, static_cast<Dispatcher&>(spi::lifecycle::getSpiSystem()->getSender()).queueSize());

    // The MCU speaks again: the dropped frames stay dropped.
    mcu->setSilent(false);
    ASSERT_EQ(0, notification_shutdown(3));
    ASSERT_EQ(0, request_info_update(UR_SWV));
    ASSERT_TRUE(eventually([&] { return framesWithId(spi::MSG_ID_INFO_REQUEST) >= 1; }));
    EXPECT_EQ(0u, framesWithId(spi::MSG_ID_RCP_BUTTON));
    EXPECT_EQ(0u, framesWithId(spi::MSG_ID_KEY_BATTERY));
}

TEST_F(SpiSystemLink, StopDuringAPendingHandshakeReturnsPromptly)
{
    mcu->setPolling(false);
    ASSERT_EQ(0, request_info_update(UR_ALL));
    ASSERT_TRUE(eventually([&] { return mcu->lineLowCount() >= 1; }));
    const auto t0 = Clock::now();
    EXPECT_EQ(0, qas_spi_uninit());
    // The attempt in progress ends; the nine left would take four seconds.
    EXPECT_LT(Clock::now() - t0, std::chrono::milliseconds(2000));
    EXPECT_EQ(nullptr, spi::lifecycle::getSpiSystem());
    EXPECT_EQ("4", board.read("/sys/class/gpio/unexport"));
}

TEST_F(SpiSystemLink, StoppingASuspendedLinkWakesItsParkedThreads)
{
    ASSERT_EQ(0, notification_shutdown(1));
    const auto t0 = Clock::now();
    EXPECT_EQ(0, qas_spi_uninit());
    // Parked threads that nobody woke would wait for ever.
    EXPECT_LT(Clock::now() - t0, std::chrono::milliseconds(2000));
}

// A stop or suspend signalled just before the decode thread waits must not
// be missed; repeated often enough to meet that moment.
TEST(QasLayerLifecycle, SuspendResumeAndStopNeverHang)
{
    for (int i = 0; i < 200; ++i) {
        spi::qas::QasLayer layer;
        ASSERT_EQ(0, layer.start());
        if (i % 2 == 0) {
            ASSERT_EQ(0, layer.suspend());
            if (i % 4 == 0) {
                ASSERT_EQ(0, layer.resume());
            }
        }
        ASSERT_EQ(0, layer.stop());
    }
    spi::qas::QasLayer never;
    EXPECT_EQ(0, never.stop());
}

// The decode thread is held after its look at the flags and just before its
// wait, and the stop or suspend is signalled exactly then. A thread that
// waited without looking again would sleep through the signal and hang the
// caller in its join or its wait for the thread to park.
TEST(QasLayerLifecycle, StopOrSuspendSignalledJustBeforeTheWaitIsNotMissed)
{
    for (const bool stopping : {false, true}) {
        SCOPED_TRACE(stopping ? "stop" : "suspend");
        std::promise<void> held;
        std::promise<void> signalled;
        std::shared_future<void> signalledSeen = signalled.get_future().share();
        std::atomic<bool> holding{false};
        std::atomic<bool> signalling{false};
        spi::qas::QasLayer layer;
        layer.setTestSeam([&](SeamPoint point) {
            if (point == SeamPoint::BeforeWait && !holding.exchange(true)) {
                held.set_value();
                signalledSeen.wait_for(std::chrono::seconds(10));
            } else if (point != SeamPoint::BeforeWait && !signalling.exchange(true)) {
                signalled.set_value();
            }
        });
        ASSERT_EQ(0, layer.start());
        ASSERT_EQ(std::future_status::ready, held.get_future().wait_for(std::chrono::seconds(10)));

        auto done = std::async(std::launch::async, [&] { return stopping ? layer.stop() : layer.suspend(); });
        const bool returned = done.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
        EXPECT_TRUE(returned) << "the decode thread slept through the signal";
        if (!returned) {
            // Wakes a thread that sleeps through it, so that the test ends.
            const uint8_t payload[1] = {0};
            layer.messageReceived(spi::Message(spi::MSG_ID_TIRE, 1, payload, 1, 0));
            layer.stop();
        }
        EXPECT_EQ(0, done.get());
        // A suspended layer still stops.
        EXPECT_EQ(0, layer.stop());
    }
}

}  // namespace
}  // namespace linktest
