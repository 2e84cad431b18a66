// Every branch of the hand-shake, with an OS adaptation whose DMA and line
// are scripted and a stand-in for the receive thread that fills the slots.
#include "os_api.h"
#include "transport/MessageProvider.h"
#include "transport/ReceivingEvents.h"
#include "transport/SpiSender.h"

#include <gtest/gtest.h>

#include <errno.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

class ScriptedOsApi : public os_api::OsApi {
public:
    int rxReadyResult = 0;
    bool txReady = false;
    std::atomic<int> releases{0};
    std::atomic<int> cancels{0};
    std::atomic<int> wakeUps{0};

    int init() override { return 0; }
    int dispose() override { return 0; }
    int wakeUpMaster() override { return ++wakeUps, 0; }
    int releaseMaster() override { return ++releases, 0; }
    int cancelOperations() override { return ++cancels, 0; }
    int sendData(const uint8_t*, unsigned len, unsigned& written) override { return written = len, 0; }
    int receiveData(uint8_t*, unsigned, unsigned& received) override { return received = 0, 0; }
    int waitForRxDmaIrqReady(unsigned) override
    {
        if (rxReadyResult == 0) {
            wakeUpMaster();
        }
        return rxReadyResult;
    }
    int waitForTxDmaIrqReady(unsigned) override { return txReady ? 0 : ETIMEDOUT; }
};

struct Case {
    const char* name;
    int rxReadyResult;
    int pollAtMs;    // -1: the master never polls
    int resultAtMs;  // -1: the write never completes
    int sentResult;
    bool txReady;
    int expected;
    int cancels;
    int releases;
};

TEST(SpiSenderHandshake, EveryBranchEndsAsTheProtocolSays)
{
    const Case cases[] = {
        {"transmit DMA done, then the result", 0, 5, 40, 0, true, 0, 0, 1},
        {"transmit DMA done, write failed", 0, 5, 40, EIO, true, EIO, 0, 1},
        {"transmit DMA done, write never returns", 0, 5, -1, 0, true, ETIMEDOUT, 1, 1},
        {"result already in at the poll", 0, 5, 5, 0, false, 0, 0, 1},
        {"mailbox empty at the poll", 0, 5, 5, EINVAL, false, EINVAL, 0, 1},
        {"poll but neither DMA nor result", 0, 5, -1, 0, false, ETIMEDOUT, 1, 1},
        {"no poll, result within 30 ms more", 0, -1, 110, EIO, false, EIO, 0, 1},
        {"no poll at all", 0, -1, -1, 0, false, ETIMEDOUT, 0, 1},
        {"receive DMA never ready", ETIMEDOUT, -1, -1, 0, false, ETIMEDOUT, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedOsApi os;
        os.rxReadyResult = c.rxReadyResult;
        os.txReady = c.txReady;
        spi::ReceivingEvents events(os);
        spi::MessageProvider provider;
        spi::SpiSender sender(os, events, provider);
        const uint8_t payload[] = {0, 0, 5};
        const spi::Message m(0x55, 3, payload, 3, 7);

        std::thread receiveSide([&] {
            const auto t0 = std::chrono::steady_clock::now();
            if (c.pollAtMs >= 0) {
                std::this_thread::sleep_until(t0 + std::chrono::milliseconds(c.pollAtMs));
                events.handleMessageRequest(1000, 0);
            }
            if (c.resultAtMs >= 0) {
                std::this_thread::sleep_until(t0 + std::chrono::milliseconds(c.resultAtMs));
                events.messageSentResult(c.sentResult);
            }
        });
        EXPECT_EQ(c.expected, sender.sendMessage(&m));
        receiveSide.join();
        EXPECT_EQ(c.cancels, os.cancels.load());
        EXPECT_EQ(c.releases, os.releases.load());

        // The frame was left in the mailbox for the master's poll.
        spi::Message pending;
        EXPECT_EQ(0, provider.tryGetMessageToSend(pending));
        EXPECT_TRUE(pending == m);
    }
}

TEST(SpiSenderHandshake, AStalePollAndResultCountAsAlreadySent)
{
    ScriptedOsApi os;
    spi::ReceivingEvents events(os);
    spi::MessageProvider provider;
    spi::SpiSender sender(os, events, provider);
    // A poll that came after an earlier hand-shake gave up took that frame.
    events.handleMessageRequest(1000, 0);
    events.messageSentResult(0);
    const uint8_t payload[] = {1};
    const spi::Message m(0xF5, 1, payload, 1, 3);
    EXPECT_EQ(0, sender.sendMessage(&m));
    // Its own, newly stamped copy waits for the master's next poll.
    spi::Message pending;
    EXPECT_EQ(0, provider.tryGetMessageToSend(pending));
    EXPECT_TRUE(pending == m);
}

}  // namespace
