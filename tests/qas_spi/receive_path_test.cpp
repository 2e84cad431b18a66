// The receive thread against the simulated MCU.
#include "eventually.h"
#include "link_fixture.h"

#include "transport/message_ids.h"

#include <errno.h>

#include <chrono>

namespace linktest {
namespace {

using Clock = std::chrono::steady_clock;

std::vector<uint8_t> withCrc(std::vector<uint8_t> bytes)
{
    bytes.push_back(mcusim::linkCrc8(bytes.data(), bytes.size()));
    return bytes;
}

class ReceivePath : public LinkFixture {};

TEST_F(ReceivePath, DataFramesReachTheConsumerAndRepeatsAreDroppedOnReceipt)
{
    startReceiving();
    const std::vector<uint8_t> range{1, 2, 3, 4, 5, 6, 7, 8};
    // The same frame clocked twice (same alive counter) is one frame.
    mcu->repeatNextFrame();
    ASSERT_EQ(0, mcu->sendFrame(spi::MSG_ID_RANGE, 1, range));
    // The same content with a new alive counter is a new frame.
    ASSERT_EQ(0, mcu->sendFrame(spi::MSG_ID_RANGE, 1, range));
    ASSERT_EQ(0, mcu->sendFrame(spi::MSG_ID_CL, 1, {0, 0, 0x10}));
    // Frames arrive in order, so a repeat would be in before the last frame.
    ASSERT_TRUE(eventually([&] {
        const std::vector<spi::Message> f = listener.frames();
        return !f.empty() && f.back().getId() == spi::MSG_ID_CL;
    }));
    const std::vector<spi::Message> got = listener.frames();
    ASSERT_EQ(3u, got.size());
    EXPECT_EQ(spi::MSG_ID_RANGE, got[0].getId());
    EXPECT_EQ(range, std::vector<uint8_t>(got[0].getPayload(), got[0].getPayload() + 8));
    EXPECT_NE(got[0].getMessage()[1], got[1].getMessage()[1]);
    EXPECT_EQ(spi::MSG_ID_CL, got[2].getId());
}

TEST_F(ReceivePath, InvalidTransfersAreDroppedAndTheNextFrameStillArrives)
{
    startReceiving();
    mcu->corruptNextFrames(1);
    ASSERT_EQ(0, mcu->sendFrame(spi::MSG_ID_RANGE, 1, {1, 2, 3, 4, 5, 6, 7, 8}));
    // Idle fill only, a frame cut before its checksum, then id 0 and type 0
    // with correct checksums.
    ASSERT_EQ(0, mcu->sendRaw(std::vector<uint8_t>(156, 0)));
    ASSERT_EQ(0, mcu->sendRaw({0, 0, 3, 1, 0, 0x11, 1, 2}));
    ASSERT_EQ(0, mcu->sendRaw(withCrc({1, 1, 0, 0, 1, 5})));
    ASSERT_EQ(0, mcu->sendRaw(withCrc({1, 2, 0, 0x11, 0, 5})));
    // Idle zero bytes ahead of a good frame are skipped.
    const spi::Message good = frame(spi::MSG_ID_TIRE, 1, {9});
    std::vector<uint8_t> padded{0, 0, 0};
    const std::vector<uint8_t> goodBytes = bytesOf(good);
    padded.insert(padded.end(), goodBytes.begin(), goodBytes.end());
    ASSERT_EQ(0, mcu->sendRaw(padded));
    // The good frame came last: whatever got through before it is in by now.
    ASSERT_TRUE(listener.waitForFrames(1, kPatienceMs));
    ASSERT_EQ(1u, listener.frames().size());
    EXPECT_TRUE(listener.frames()[0] == good);
}

TEST_F(ReceivePath, OnlyAOneByteAckReleasesTheSenderButEveryAckIsPassedOn)
{
    startReceiving();
    ASSERT_EQ(0, mcu->sendFrame(spi::MSG_ID_ACK, 1, {0x12, 0x34}));
    ASSERT_TRUE(listener.waitForFrames(1, kPatienceMs));
    uint8_t ack = 0;
    EXPECT_EQ(ETIMEDOUT, events->waitForAck(50, ack));

    ASSERT_EQ(0, mcu->sendFrame(spi::MSG_ID_ACK, 1, {0x08}));
    ASSERT_TRUE(listener.waitForFrames(2, kPatienceMs));
    EXPECT_EQ(0, events->waitForAck(kPatienceMs, ack));
    EXPECT_EQ(0x08, ack);
}

TEST_F(ReceivePath, PollWithAnEmptyMailboxWritesNothingAndReports22)
{
    startReceiving();
    ASSERT_EQ(0, mcu->pollNow());
    int request = -1;
    int sent = -1;
    EXPECT_EQ(0, events->waitForSendingRequest(kPatienceMs, request));
    EXPECT_EQ(0, events->waitForSentResult(kPatienceMs, sent));
    EXPECT_EQ(EINVAL, sent);
    EXPECT_TRUE(listener.frames().empty());

    // With a frame in the mailbox the poll is answered with it, once.
    const spi::Message request55 = frame(spi::MSG_ID_INFO_REQUEST, 3, {0, 0, 5});
    provider->messageToSend(request55);
    ASSERT_EQ(0, mcu->pollNow());
    ASSERT_TRUE(mcu->waitForFrames(1, kPatienceMs));
    EXPECT_EQ(bytesOf(request55), mcu->framesReceived()[0].bytes);
    EXPECT_EQ(0, events->waitForSentResult(kPatienceMs, sent));
    EXPECT_EQ(0, sent);
    ASSERT_EQ(0, mcu->pollNow());
    EXPECT_EQ(0, events->waitForSentResult(kPatienceMs, sent));
    EXPECT_EQ(EINVAL, sent);
    EXPECT_EQ(1u, mcu->framesReceived().size());
}

TEST_F(ReceivePath, SuspendParksTheBlockedReaderAndResumeReadsAgain)
{
    startReceiving();
    const auto t0 = Clock::now();
    EXPECT_EQ(0, receiver->suspend());
    EXPECT_LT(Clock::now() - t0, std::chrono::milliseconds(2000));
    // Nothing is read while suspended: the transfer stays with the MCU.
    ASSERT_EQ(0, mcu->sendFrame(spi::MSG_ID_RANGE, 1, {1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_FALSE(mcu->waitForKeyToRead(100));
    EXPECT_TRUE(listener.frames().empty());
    EXPECT_EQ(0, receiver->resume());
    EXPECT_TRUE(listener.waitForFrames(1, kPatienceMs));
}

TEST_F(ReceivePath, StopEndsABlockedOrParkedThreadPromptly)
{
    for (bool parked : {false, true}) {
        SCOPED_TRACE(parked ? "parked" : "blocked in a read");
        startReceiving();
        if (parked) {
            ASSERT_EQ(0, receiver->suspend());
        }
        const auto t0 = Clock::now();
        EXPECT_EQ(0, receiver->stop());
        // Without its wake-up the thread would block until the next transfer.
        EXPECT_LT(Clock::now() - t0, std::chrono::milliseconds(2000));
        EXPECT_EQ(0, receiver->stop());
        receiver->resume();
    }
}

}  // namespace
}  // namespace linktest
