// Every branch of the hand-shake, with an OS adaptation whose DMA and line
// are scripted and a stand-in for the receive thread that fills the slots.
#include "os_api.h"
#include "transport/MessageProvider.h"
#include "transport/ReceivingEvents.h"
#include "transport/SpiSender.h"

#include <gtest/gtest.h>

#include <errno.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <vector>

namespace {

class ScriptedOsApi : public os_api::OsApi {
public:
    int rxReadyResult = 0;
    bool txReady = false;
    std::atomic<int> releases{0};
    std::atomic<int> cancels{0};
    std::atomic<int> wakeUps{0};
    // What the master does when the line goes low, and once it is released.
    std::function<void()> onWakeUp;
    std::function<void()> onRelease;

    int init() override { return 0; }
    int dispose() override { return 0; }
    int wakeUpMaster() override
    {
        ++wakeUps;
        if (onWakeUp) {
            onWakeUp();
        }
        return 0;
    }
    int releaseMaster() override
    {
        ++releases;
        if (onRelease) {
            onRelease();
        }
        return 0;
    }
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

// The send thread's view of the receive side, scripted: whether the poll
// came, what the write status says, and the outcome of each successive wait
// for the sent result.
class ScriptedEvents : public spi::IReceivingEvents {
public:
    struct Wait {
        int rc;
        int value;
    };
    explicit ScriptedEvents(spi::MessageProvider& provider) : _provider(provider) {}
    int pollRc = 0;
    int writeStatus = 0;
    std::vector<Wait> sentWaits;
    size_t sentWaitsTaken = 0;
    // A result only comes from a write of the frame the receive thread took.
    bool took = false;

    int waitForSendingRequest(unsigned, int& result) override { return result = 0, pollRc; }
    int waitForSentResult(unsigned, int& result) override
    {
        const Wait w = sentWaitsTaken < sentWaits.size() ? sentWaits[sentWaitsTaken] : Wait{ETIMEDOUT, 0};
        ++sentWaitsTaken;
        if (w.rc == 0) {
            spi::Message taken;
            took = took || _provider.tryGetMessageToSend(taken) == 0;
            result = w.value;
        }
        return w.rc;
    }
    int waitForAck(unsigned, uint8_t&) override { return ETIMEDOUT; }
    int waitForWriteStatusUpdate(unsigned) override { return writeStatus; }
    void discardStaleResults() override {}

private:
    spi::MessageProvider& _provider;
};

struct Case {
    const char* name;
    int rxReadyResult;
    int pollRc;
    int writeStatus;
    std::vector<ScriptedEvents::Wait> sentWaits;
    int expected;
    int cancels;
    int releases;
    size_t sentWaitsTaken;
};

TEST(SpiSenderHandshake, EveryBranchEndsAsTheProtocolSays)
{
    const Case cases[] = {
        {"transmit DMA done, then the result", 0, 0, 1, {{0, 0}}, 0, 0, 1, 1},
        {"transmit DMA done, write failed", 0, 0, 1, {{0, EIO}}, EIO, 0, 1, 1},
        {"transmit DMA done, write never returns", 0, 0, 1, {}, ETIMEDOUT, 1, 1, 2},
        {"result already in at the poll", 0, 0, 2, {{0, 0}}, 0, 0, 1, 1},
        {"mailbox empty at the poll", 0, 0, 2, {{0, EINVAL}}, EINVAL, 0, 1, 1},
        {"poll but neither DMA nor result", 0, 0, 0, {}, ETIMEDOUT, 1, 1, 1},
        {"no poll, result within 30 ms more", 0, ETIMEDOUT, 0, {{0, EIO}}, EIO, 0, 1, 1},
        {"no poll at all", 0, ETIMEDOUT, 0, {}, ETIMEDOUT, 0, 1, 1},
        {"receive DMA never ready", ETIMEDOUT, 0, 0, {}, ETIMEDOUT, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedOsApi os;
        os.rxReadyResult = c.rxReadyResult;
        spi::MessageProvider provider;
        ScriptedEvents events(provider);
        events.pollRc = c.pollRc;
        events.writeStatus = c.writeStatus;
        events.sentWaits = c.sentWaits;
        spi::SpiSender sender(os, events, provider);
        const uint8_t payload[] = {0, 0, 5};
        const spi::Message m(0x55, 3, payload, 3, 7);

        EXPECT_EQ(c.expected, sender.sendMessage(&m));
        EXPECT_EQ(c.cancels, os.cancels.load());
        EXPECT_EQ(c.releases, os.releases.load());
        EXPECT_EQ(c.sentWaitsTaken, events.sentWaitsTaken);

        // Unless the master took it, the frame was left in the mailbox for
        // its next poll.
        spi::Message pending;
        EXPECT_EQ(events.took ? 1 : 0, provider.tryGetMessageToSend(pending));
        if (!events.took) {
            EXPECT_TRUE(pending == m);
        }
    }
}

// The real slots: the master polls as the line goes low, the transmit DMA
// reads done before the receive thread reports the write, and the result
// comes in only after the sender released the line on the DMA's word.
TEST(SpiSenderHandshake, TransmitDmaFirstThenTheResultOnTheRealSlots)
{
    ScriptedOsApi os;
    os.txReady = true;
    spi::ReceivingEvents events(os);
    spi::MessageProvider provider;
    os.onWakeUp = [&] {
        events.handleMessageRequest(1000, 0);
        spi::Message taken;
        provider.tryGetMessageToSend(taken);
    };
    os.onRelease = [&] { events.messageSentResult(0); };
    spi::SpiSender sender(os, events, provider);
    const uint8_t payload[] = {1};
    const spi::Message m(0xF5, 1, payload, 1, 3);
    EXPECT_EQ(0, sender.sendMessage(&m));
    EXPECT_EQ(1, os.releases.load());
    EXPECT_EQ(0, os.cancels.load());
}

// The receive thread's answer to one poll, on the real slots: the notice,
// the take from the mailbox, the write's result (22 for an empty mailbox).
struct MasterStandIn {
    spi::ReceivingEvents& events;
    spi::MessageProvider& provider;
    std::vector<spi::Message> received;

    void answerPoll()
    {
        events.handleMessageRequest(1000, 0);
        spi::Message taken;
        if (provider.tryGetMessageToSend(taken) == 0) {
            received.push_back(taken);
            events.messageSentResult(0);
        } else {
            events.messageSentResult(EINVAL);
        }
    }
};

// A hand-shake that gave up leaves its frame in the mailbox; a poll that
// comes later still takes it, and its notice and result arrive while the
// next frame's hand-shake runs, or before it. They belong to the earlier
// frame: the next one counts as sent only when the master really took it.
TEST(SpiSenderHandshake, ALateAnswerToAnEarlierFrameIsNotTakenForTheNextOne)
{
    enum Late { AnsweredBefore, WriteEndsDuringNext };
    enum Master { Silent, FinishesEarlierWrite, PollsNext, FinishesEarlierWriteThenPollsNext };
    struct LateCase {
        const char* name;
        Late late;
        Master atWakeUp;
        int expected;
    };
    const LateCase cases[] = {
        {"earlier frame answered between the hand-shakes, master then silent", AnsweredBefore, Silent, ETIMEDOUT},
        {"earlier frame answered between the hand-shakes, master then polls", AnsweredBefore, PollsNext, 0},
        {"earlier frame's write ends during the next hand-shake", WriteEndsDuringNext, FinishesEarlierWrite,
         ETIMEDOUT},
        {"earlier frame's write ends during the next hand-shake, then the master polls", WriteEndsDuringNext,
         FinishesEarlierWriteThenPollsNext, 0},
    };
    const uint8_t payload[] = {0x60};
    const spi::Message earlier(0xA5, 3, payload, 1, 2);
    const uint8_t nextPayload[] = {0x65};
    const spi::Message next(0xA5, 3, nextPayload, 1, 4);
    for (const LateCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedOsApi os;
        spi::ReceivingEvents events(os);
        spi::MessageProvider provider;
        spi::SpiSender sender(os, events, provider);
        MasterStandIn master{events, provider, {}};

        // The master does not answer in time: the earlier frame waits in the
        // mailbox after its hand-shake gave up.
        ASSERT_EQ(ETIMEDOUT, sender.sendMessage(&earlier));
        if (c.late == AnsweredBefore) {
            master.answerPoll();
        } else if (c.late == WriteEndsDuringNext) {
            // Polled and taken already, its write still going on.
            events.handleMessageRequest(1000, 0);
            spi::Message taken;
            ASSERT_EQ(0, provider.tryGetMessageToSend(taken));
            master.received.push_back(taken);
        }
        os.onWakeUp = [&] {
            if (c.atWakeUp == FinishesEarlierWrite || c.atWakeUp == FinishesEarlierWriteThenPollsNext) {
                events.messageSentResult(0);
            }
            if (c.atWakeUp == PollsNext || c.atWakeUp == FinishesEarlierWriteThenPollsNext) {
                master.answerPoll();
            }
        };

        const int result = sender.sendMessage(&next);
        EXPECT_EQ(c.expected, result);
        const bool nextReceived = std::any_of(master.received.begin(), master.received.end(),
                                              [&](const spi::Message& m) { return m == next; });
        // Never a frame counted as sent that the master did not take.
        EXPECT_EQ(result == 0, nextReceived);
    }
}

}  // namespace
