// The send thread and the hand-shake against the simulated MCU, with the
// product's own timings.
#include "link_fixture.h"

#include "transport/message_ids.h"

#include <chrono>
#include <thread>

namespace linktest {
namespace {

using Clock = std::chrono::steady_clock;

class SendPath : public LinkFixture {};

TEST_F(SendPath, FrameGoesOutOnTheFirstPollWithAStampedAliveCounter)
{
    startSending();
    const spi::Message request = frame(spi::MSG_ID_INFO_REQUEST, 3, {0x80, 0, 0});
    ASSERT_EQ(0, dispatcher->enqueMessage(request, 10, false));
    ASSERT_TRUE(mcu->waitForFrames(1, 2000));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const std::vector<mcusim::KeyFrame> got = mcu->framesReceived();
    ASSERT_EQ(1u, got.size());
    spi::Message expected = request;
    expected.setAliveCounter(0);
    EXPECT_EQ(bytesOf(expected), got[0].bytes);
    EXPECT_EQ(1u, mcu->pollCount());
    EXPECT_EQ(1u, mcu->lineLowCount());
    EXPECT_EQ("1", board.read("/sys/class/gpio/gpio4/value"));
    EXPECT_EQ(0u, dispatcher->queueSize());
}

TEST_F(SendPath, NoPollWithin100MsLeadsToARetryWithTheNextAliveCounter)
{
    mcu->setPolling(false);
    startSending();
    ASSERT_EQ(0, dispatcher->enqueMessage(frame(spi::MSG_ID_CONNECTION_CHECK, 3, {0x03}), 10, false));
    // The first attempt lowers the line and gets no poll.
    const auto t0 = Clock::now();
    while (mcu->lineLowCount() < 1 && Clock::now() - t0 < std::chrono::seconds(2)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    mcu->setPolling(true);
    ASSERT_TRUE(mcu->waitForFrames(1, 3000));
    EXPECT_EQ(2u, mcu->lineLowCount());
    EXPECT_EQ(1, mcu->framesReceived()[0].bytes[1]);
    EXPECT_GE(Clock::now() - t0, std::chrono::milliseconds(300));
}

TEST_F(SendPath, AckedRequestIsReleasedByTheMcuAcknowledgement)
{
    startSending();
    ASSERT_EQ(0, dispatcher->enqueMessage(frame(spi::MSG_ID_RCP_BUTTON, 1, {0x02}), 1, true));
    ASSERT_EQ(0, dispatcher->enqueMessage(frame(spi::MSG_ID_STATE_NOTIFICATION, 1, {0x08}), 10, false));
    ASSERT_TRUE(mcu->waitForFrames(2, 3000));
    const std::vector<mcusim::KeyFrame> got = mcu->framesReceived();
    EXPECT_EQ(spi::MSG_ID_RCP_BUTTON, got[0].id());
    EXPECT_EQ(spi::MSG_ID_STATE_NOTIFICATION, got[1].id());
    // The acknowledgement went on to the consumer as well.
    ASSERT_TRUE(listener.waitForFrames(1, 1000));
    EXPECT_EQ(spi::MSG_ID_ACK, listener.frames()[0].getId());
}

TEST_F(SendPath, HigherPriorityOvertakesButNotTheFrameInProgress)
{
    // The MCU does not poll yet, so the first frame stays in its attempts.
    mcu->setPolling(false);
    startSending();
    ASSERT_EQ(0, dispatcher->enqueMessage(frame(spi::MSG_ID_INFO_REQUEST, 3, {0, 0, 1}), 10, false));
    while (mcu->lineLowCount() < 1) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const uint8_t order[][2] = {{10, 0xA}, {3, 0x3}, {10, 0xB}, {1, 0x1}};
    for (const auto& o : order) {
        const uint16_t id = o[0] == 3 ? spi::MSG_ID_CLIMA_REQUEST : spi::MSG_ID_INFO_REQUEST;
        ASSERT_EQ(0, dispatcher->enqueMessage(frame(id, 2, {o[1]}), o[0], false));
    }
    mcu->setPolling(true);
    ASSERT_TRUE(mcu->waitForFrames(5, 5000));
    std::vector<uint8_t> firstBytes;
    for (const mcusim::KeyFrame& f : mcu->framesReceived()) {
        firstBytes.push_back(f.payload().at(0));
    }
    EXPECT_EQ(std::vector<uint8_t>({0, 0x1, 0x3, 0xA, 0xB}), firstBytes);
}

TEST_F(SendPath, FilterSparesTheFrameInProgressAndQueuedAcknowledgements)
{
    mcu->setPolling(false);
    startSending();
    ASSERT_EQ(0, dispatcher->enqueMessage(frame(spi::MSG_ID_INFO_REQUEST, 3, {0, 0, 1}), 10, false));
    while (mcu->lineLowCount() < 1) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(0, dispatcher->enqueMessage(frame(spi::MSG_ID_ACK, 1, {8}), 1, false));
    ASSERT_EQ(0, dispatcher->enqueMessage(frame(spi::MSG_ID_CLIMA_REQUEST, 2, {0x22}), 3, false));
    ASSERT_EQ(0, dispatcher->enqueMessage(frame(spi::MSG_ID_KEY_BATTERY, 1, {100, 99}), 10, false));
    struct RemoveAll : spi::ISendingDispatcher::MessageFilter {
        bool operator()(uint8_t, const spi::Message&) const override { return true; }
    } removeAll;
    EXPECT_EQ(0, dispatcher->filterQueue(removeAll));
    EXPECT_EQ(2u, dispatcher->queueSize());
    mcu->setPolling(true);
    ASSERT_TRUE(mcu->waitForFrames(2, 3000));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::vector<mcusim::KeyFrame> got = mcu->framesReceived();
    ASSERT_EQ(2u, got.size());
    EXPECT_EQ(spi::MSG_ID_INFO_REQUEST, got[0].id());
    EXPECT_EQ(spi::MSG_ID_ACK, got[1].id());
}

TEST_F(SendPath, SuspendDrainsTheQueueAndDropsNewFramesUntilResume)
{
    startSending();
    EXPECT_EQ(0, dispatcher->suspend());  // empty queue: at once
    ASSERT_EQ(0, dispatcher->enqueMessage(frame(spi::MSG_ID_INFO_REQUEST, 3, {0, 0, 2}), 10, false));
    EXPECT_EQ(0u, dispatcher->queueSize());
    ASSERT_EQ(0, dispatcher->resume());

    mcu->setPolling(false);
    for (uint8_t i = 0; i < 3; ++i) {
        ASSERT_EQ(0, dispatcher->enqueMessage(frame(spi::MSG_ID_INFO_REQUEST, 3, {0, 0, i}), 10, false));
    }
    std::thread mcuWakes([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        mcu->setPolling(true);
    });
    EXPECT_EQ(0, dispatcher->suspend());
    mcuWakes.join();
    EXPECT_EQ(0u, dispatcher->queueSize());
    EXPECT_EQ(3u, mcu->framesReceived().size());
    ASSERT_EQ(0, dispatcher->resume());
    ASSERT_EQ(0, dispatcher->enqueMessage(frame(spi::MSG_ID_INFO_REQUEST, 3, {0, 0, 9}), 10, false));
    EXPECT_TRUE(mcu->waitForFrames(4, 2000));
}

TEST_F(SendPath, StopDuringAPendingHandshakeReturnsPromptly)
{
    mcu->setPolling(false);
    startSending();
    ASSERT_EQ(0, dispatcher->enqueMessage(frame(spi::MSG_ID_INFO_REQUEST, 3, {0, 0, 1}), 10, false));
    while (mcu->lineLowCount() < 1) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const auto t0 = Clock::now();
    EXPECT_EQ(0, dispatcher->stop());
    EXPECT_LT(Clock::now() - t0, std::chrono::milliseconds(700));
    EXPECT_EQ(0, dispatcher->stop());
}

// The slow cases: all ten attempts with the product's timing.
TEST_F(SendPath, MissingAcknowledgementGivesTenAttemptsThenTheFrameIsDropped)
{
    mcu->setAckFault(mcusim::AckFault::Missing);
    startSending();
    ASSERT_EQ(0, dispatcher->enqueMessage(frame(spi::MSG_ID_TEST_RX, 3, {1, 0x30}), 10, true));
    ASSERT_TRUE(mcu->waitForFrames(10, 15000));
    const auto tenth = Clock::now();
    while (dispatcher->queueSize() != 0 && Clock::now() - tenth < std::chrono::seconds(2)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(0u, dispatcher->queueSize());
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    const std::vector<mcusim::KeyFrame> got = mcu->framesReceived();
    ASSERT_EQ(10u, got.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(i, got[i].bytes[1]) << "attempt " << i;
        if (i > 0) {
            // 500 ms for the acknowledgement, then 300 ms apart.
            EXPECT_GE(got[i].atNs - got[i - 1].atNs, 790000000LL);
        }
    }
}

TEST_F(SendPath, FrameDroppedAfterItsLastAttemptNeverAnswersALaterPoll)
{
    mcu->setPolling(false);
    startSending();
    ASSERT_EQ(0, dispatcher->enqueMessage(frame(spi::MSG_ID_RCP_BUTTON, 1, {0x01}), 1, true));
    const auto t0 = Clock::now();
    while (dispatcher->queueSize() != 0 && Clock::now() - t0 < std::chrono::seconds(10)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(0u, dispatcher->queueSize());
    EXPECT_EQ(10u, mcu->lineLowCount());
    // A stale parking move must not go out on the next poll.
    ASSERT_EQ(0, mcu->pollNow());
    int sent = -1;
    EXPECT_EQ(0, events->waitForSentResult(1000, sent));
    EXPECT_EQ(EINVAL, sent);
    EXPECT_TRUE(mcu->framesReceived().empty());
}

}  // namespace
}  // namespace linktest
