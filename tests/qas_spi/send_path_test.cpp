// The send thread and the hand-shake against the simulated MCU, with the
// product's own timings.
#include "eventually.h"
#include "link_fixture.h"
#include "timing_bound.h"
#include "transport/urgent_frame.h"

#include "log_levels.h"
#include "log_output.h"

#include "transport/PriorityQueue.h"
#include "transport/message_ids.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace linktest {
namespace {

using Clock = std::chrono::steady_clock;

class SendPath : public LinkFixture {
protected:
    // The key ends a frame when the MCU's side of the transfer is done, a
    // moment before the MCU logs it: an empty queue alone does not mean
    // the log is complete. Waits until it holds n frames besides retries.
    bool mcuLogged(size_t n)
    {
        return eventually([&] { return mcusim::withoutRetries(mcu->framesReceived()).size() >= n; });
    }
};

TEST_F(SendPath, FrameGoesOutOnTheFirstPollWithAStampedAliveCounter)
{
    startSending();
    const spi::Message request = frame(spi::MSG_ID_INFO_REQUEST, 3, {0x80, 0, 0});
    ASSERT_EQ(0, dispatcher->enqueMessage(request, 10, false));
    ASSERT_TRUE(mcu->waitForFrames(1, kPatienceMs));
    // Once the queue is empty the hand-shake is over: no frame can follow.
    ASSERT_TRUE(eventually([&] { return dispatcher->queueSize() == 0; }));
    // The key rewrites the node whole, so it may be caught empty in between.
    EXPECT_TRUE(eventually([&] { return board.read("/sys/class/gpio/gpio4/value") == "1"; }));
    const std::vector<mcusim::KeyFrame> got = mcu->framesReceived();
    ASSERT_EQ(1u, got.size());
    spi::Message expected = request;
    expected.setAliveCounter(0);
    EXPECT_EQ(bytesOf(expected), got[0].bytes);
    EXPECT_EQ(1u, mcu->pollCount());
    EXPECT_EQ(1u, mcu->lineLowCount());
}

TEST_F(SendPath, NoPollWithin100MsLeadsToARetryWithTheNextAliveCounter)
{
    mcu->setPolling(false);
    startSending();
    const auto t0 = Clock::now();
    ASSERT_EQ(0, dispatcher->enqueMessage(frame(spi::MSG_ID_CONNECTION_CHECK, 3, {0x03}), 10, false));
    // The first attempt lowers the line and gets no poll; the MCU polls
    // only on a lowering it sees after this.
    ASSERT_TRUE(eventually([&] { return mcu->lineLowCount() >= 1; }));
    mcu->setPolling(true);
    ASSERT_TRUE(mcu->waitForFrames(1, kPatienceMs));
    const auto arrived = Clock::now();
    ASSERT_TRUE(eventually([&] { return dispatcher->queueSize() == 0; }));
    // On a busy machine a poll may come after the key gave its attempt up,
    // and the frame goes out once more with the next counter.
    const std::vector<mcusim::KeyFrame> got = mcusim::withoutRetries(mcu->framesReceived());
    ASSERT_EQ(1u, got.size());
    // A later attempt, stamped with the next alive counter, after the
    // 100 ms poll wait and the 300 ms pause; every attempt lowered the line.
    const uint8_t alive = got[0].bytes[1];
    EXPECT_GE(alive, 1);
    EXPECT_GE(mcu->lineLowCount(), alive + 1u);
    EXPECT_GE(arrived - t0, std::chrono::milliseconds(400));
}

TEST_F(SendPath, AckedRequestIsReleasedByTheMcuAcknowledgement)
{
    startSending();
    ASSERT_EQ(0, dispatcher->enqueMessage(frame(spi::MSG_ID_RCP_BUTTON, 1, {0x02}), 1, true));
    ASSERT_EQ(0, dispatcher->enqueMessage(frame(spi::MSG_ID_STATE_NOTIFICATION, 1, {0x08}), 10, false));
    ASSERT_TRUE(mcu->waitForFrames(2, kPatienceMs));
    const std::vector<mcusim::KeyFrame> got = mcu->framesReceived();
    EXPECT_EQ(spi::MSG_ID_RCP_BUTTON, got[0].id());
    EXPECT_EQ(spi::MSG_ID_STATE_NOTIFICATION, got[1].id());
    // The acknowledgement went on to the consumer as well.
    ASSERT_TRUE(listener.waitForFrames(1, kPatienceMs));
    EXPECT_EQ(spi::MSG_ID_ACK, listener.frames()[0].getId());
}

TEST_F(SendPath, HigherPriorityOvertakesButNotTheFrameInProgress)
{
    // The MCU does not poll yet, so the first frame stays in its attempts.
    mcu->setPolling(false);
    startSending();
    ASSERT_EQ(0, dispatcher->enqueMessage(frame(spi::MSG_ID_INFO_REQUEST, 3, {0, 0, 1}), 10, false));
    ASSERT_TRUE(eventually([&] { return mcu->lineLowCount() >= 1; }));
    const uint8_t order[][2] = {{10, 0xA}, {3, 0x3}, {10, 0xB}, {1, 0x1}};
    for (const auto& o : order) {
        const uint16_t id = o[0] == 3 ? spi::MSG_ID_CLIMA_REQUEST : spi::MSG_ID_INFO_REQUEST;
        ASSERT_EQ(0, dispatcher->enqueMessage(frame(id, 2, {o[1]}), o[0], false));
    }
    mcu->setPolling(true);
    ASSERT_TRUE(eventually([&] { return dispatcher->queueSize() == 0; }));
    ASSERT_TRUE(mcuLogged(5));
    std::vector<uint8_t> firstBytes;
    for (const mcusim::KeyFrame& f : mcusim::withoutRetries(mcu->framesReceived())) {
        firstBytes.push_back(f.payload().at(0));
    }
    EXPECT_EQ(std::vector<uint8_t>({0, 0x1, 0x3, 0xA, 0xB}), firstBytes);
}

// A burst of acknowledgements among other frames while one is in progress:
// the queue and the wire keep priority order, arrival order within a
// priority, and the frame in progress first.
TEST_F(SendPath, BurstOfAcknowledgementsKeepsPriorityThenArrivalOrder)
{
    mcu->setPolling(false);
    startSending();
    ASSERT_EQ(0, dispatcher->enqueMessage(frame(spi::MSG_ID_INFO_REQUEST, 3, {0, 0, 1}), 10, false));
    ASSERT_TRUE(eventually([&] { return mcu->lineLowCount() >= 1; }));
    std::vector<std::pair<uint8_t, uint8_t>> sent;  // priority, number
    for (int n = 1; n <= 240; ++n) {
        const uint8_t priority = n % 17 == 0 ? 10 : (n % 5 == 0 ? 3 : 1);
        const uint16_t id = priority == 1 ? spi::MSG_ID_ACK
                                          : (priority == 3 ? spi::MSG_ID_CLIMA_REQUEST : spi::MSG_ID_INFO_REQUEST);
        ASSERT_EQ(0, dispatcher->enqueMessage(frame(id, 1, {static_cast<uint8_t>(n)}), priority, false));
        sent.emplace_back(priority, static_cast<uint8_t>(n));
    }
    std::vector<uint8_t> expected{0};
    std::stable_sort(sent.begin(), sent.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& p : sent) {
        expected.push_back(p.second);
    }
    std::vector<uint8_t> queued;
    for (const spi::ProtocolMessage& m : dispatcher->queuedMessages()) {
        queued.push_back(m.message.getPayload()[0]);
    }
    EXPECT_EQ(expected, queued);
    mcu->setPolling(true);
    ASSERT_TRUE(eventually([&] { return dispatcher->queueSize() == 0; }));
    ASSERT_TRUE(mcuLogged(expected.size()));
    std::vector<uint8_t> onWire;
    for (const mcusim::KeyFrame& f : mcusim::withoutRetries(mcu->framesReceived())) {
        onWire.push_back(f.payload().at(0));
    }
    EXPECT_EQ(expected, onWire);
}

// The queue against a stable sort of the same arrivals, through pushes,
// pops, the top marked in progress and filters.
TEST(SendQueue, OrderMatchesAStableSortOfTheArrivals)
{
    struct Item {
        int priority;
        int number;
        bool inProgress;
        bool operator<(const Item& o) const
        {
            if (inProgress != o.inProgress) {
                return inProgress;
            }
            return priority < o.priority;
        }
    };
    spi::PriorityQueue<Item> queue;
    std::vector<Item> model;
    unsigned seed = 12345;
    auto next = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    for (int step = 0; step < 20000; ++step) {
        const unsigned op = next(10);
        if (op < 6) {
            const Item item{static_cast<int>(next(4)) * 3 + 1, step, false};
            queue.push(item);
            auto pos = std::upper_bound(model.begin(), model.end(), item);
            model.insert(pos, item);
        } else if (op < 8) {
            queue.popTop();
            if (!model.empty()) {
                model.erase(model.begin());
            }
        } else if (op < 9) {
            if (!model.empty()) {
                queue.getTop().inProgress = true;
                model.front().inProgress = true;
            }
        } else {
            const int odd = static_cast<int>(next(2));
            auto drop = [odd](const Item& i) { return !i.inProgress && i.number % 2 == odd; };
            queue.removeIf(drop);
            model.erase(std::remove_if(model.begin(), model.end(), drop), model.end());
        }
        ASSERT_EQ(model.size(), queue.getSize());
        auto it = queue.begin();
        for (const Item& m : model) {
            ASSERT_EQ(m.number, it->number) << "step " << step;
            ++it;
        }
    }
}

TEST_F(SendPath, FilterSparesTheFrameInProgressAndQueuedAcknowledgements)
{
    mcu->setPolling(false);
    startSending();
    ASSERT_EQ(0, dispatcher->enqueMessage(frame(spi::MSG_ID_INFO_REQUEST, 3, {0, 0, 1}), 10, false));
    ASSERT_TRUE(eventually([&] { return mcu->lineLowCount() >= 1; }));
    ASSERT_EQ(0, dispatcher->enqueMessage(frame(spi::MSG_ID_ACK, 1, {8}), 1, false));
    ASSERT_EQ(0, dispatcher->enqueMessage(frame(spi::MSG_ID_CLIMA_REQUEST, 2, {0x22}), 3, false));
    ASSERT_EQ(0, dispatcher->enqueMessage(frame(spi::MSG_ID_KEY_BATTERY, 1, {100, 99}), 10, false));
    struct RemoveAll : spi::ISendingDispatcher::MessageFilter {
        bool operator()(uint8_t, const spi::Message&) const override { return true; }
    } removeAll;
    EXPECT_EQ(0, dispatcher->filterQueue(removeAll));
    EXPECT_EQ(2u, dispatcher->queueSize());
    mcu->setPolling(true);
    ASSERT_TRUE(eventually([&] { return dispatcher->queueSize() == 0; }));
    ASSERT_TRUE(mcuLogged(2));
    const std::vector<mcusim::KeyFrame> got = mcusim::withoutRetries(mcu->framesReceived());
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
    // Sent means handed to the MCU, which may take a moment to read it.
    ASSERT_TRUE(eventually([&] { return mcusim::withoutRetries(mcu->framesReceived()).size() >= 3; }));
    std::vector<uint8_t> drained;
    for (const mcusim::KeyFrame& f : mcusim::withoutRetries(mcu->framesReceived())) {
        drained.push_back(f.payload().at(2));
    }
    EXPECT_EQ(std::vector<uint8_t>({0, 1, 2}), drained);
    ASSERT_EQ(0, dispatcher->resume());
    ASSERT_EQ(0, dispatcher->enqueMessage(frame(spi::MSG_ID_INFO_REQUEST, 3, {0, 0, 9}), 10, false));
    EXPECT_TRUE(eventually([&] { return mcu->framesReceived().back().payload().at(2) == 9; }));
}

TEST_F(SendPath, StopDuringAPendingHandshakeReturnsPromptly)
{
    mcu->setPolling(false);
    startSending();
    ASSERT_EQ(0, dispatcher->enqueMessage(frame(spi::MSG_ID_INFO_REQUEST, 3, {0, 0, 1}), 10, false));
    ASSERT_TRUE(eventually([&] { return mcu->lineLowCount() >= 1; }));
    const auto t0 = Clock::now();
    EXPECT_EQ(0, dispatcher->stop());
    // The attempt in progress ends; the nine left would take four seconds.
    EXPECT_LT(Clock::now() - t0, std::chrono::milliseconds(2000));
    EXPECT_EQ(0, dispatcher->stop());
}

// The slow cases: all ten attempts with the product's timing.
TEST_F(SendPath, MissingAcknowledgementGivesTenAttemptsThenTheFrameIsDropped)
{
    mcu->setAckFault(mcusim::AckFault::Missing);
    startSending();
    ASSERT_EQ(0, dispatcher->enqueMessage(frame(spi::MSG_ID_TEST_RX, 3, {1, 0x30}), 10, true));
    // Dropped after the tenth attempt: the queue empties, each attempt
    // having lowered the line once.
    ASSERT_TRUE(eventually([&] { return dispatcher->queueSize() == 0; }, 30000));
    EXPECT_EQ(10u, mcu->lineLowCount());
    // Each attempt that met its poll handed over the same frame with the
    // attempt's alive counter. On a busy machine an attempt may miss its
    // poll, and one whose poll came late did not wait for the acknowledgement.
    const std::vector<mcusim::KeyFrame> got = mcu->framesReceived();
    ASSERT_FALSE(got.empty());
    ASSERT_LE(got.size(), 10u);
    int acknowledgementWaits = 0;
    int pairs = 0;
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(spi::MSG_ID_TEST_RX, got[i].id());
        EXPECT_EQ(std::vector<uint8_t>({1, 0x30}), got[i].payload());
        EXPECT_LT(got[i].bytes[1], 10);
        if (i == 0) {
            continue;
        }
        ASSERT_GT(got[i].bytes[1], got[i - 1].bytes[1]);
        const int64_t apart = got[i].atNs - got[i - 1].atNs;
        // Never closer than the 300 ms pause between attempts, less what
        // the MCU's own stamp of a frame can run late on a busy machine.
        EXPECT_GE(apart, 200000000LL * (got[i].bytes[1] - got[i - 1].bytes[1]));
        if (got[i].bytes[1] == got[i - 1].bytes[1] + 1) {
            ++pairs;
            // 500 ms for the acknowledgement, then the pause.
            acknowledgementWaits += apart >= 750000000LL ? 1 : 0;
        }
    }
    EXPECT_GE(2 * acknowledgementWaits, pairs) << got.size() << " frames";
}

TEST_F(SendPath, FrameDroppedAfterItsLastAttemptNeverAnswersALaterPoll)
{
    mcu->setPolling(false);
    startSending();
    ASSERT_EQ(0, dispatcher->enqueMessage(frame(spi::MSG_ID_RCP_BUTTON, 1, {0x01}), 1, true));
    ASSERT_TRUE(eventually([&] { return dispatcher->queueSize() == 0; }, 30000));
    EXPECT_EQ(10u, mcu->lineLowCount());
    // A stale parking move must not go out on the next poll.
    ASSERT_EQ(0, mcu->pollNow());
    int sent = -1;
    EXPECT_EQ(0, events->waitForSentResult(kPatienceMs, sent));
    EXPECT_EQ(EINVAL, sent);
    EXPECT_TRUE(mcu->framesReceived().empty());
}

// The safety stop's frame, armed before and handed over without a lock,
// takes the next attempt: ahead of the frame whose attempts go on and of
// every queued frame, even a priority-1 one; the move queued behind it never
// goes out. A hand-over with nothing armed is refused.
TEST_F(SendPath, AHandedUrgentFrameGoesOutAheadOfTheQueuedFrames)
{
    mcu->setPolling(false);
    startSending();
    EXPECT_EQ(-1, spi::handUrgentFrame());
    ASSERT_EQ(0, dispatcher->armUrgentFrame(frame(spi::MSG_ID_RCP_BUTTON, 1, {0x20})));
    // A second arming keeps the first frame.
    ASSERT_EQ(0, dispatcher->armUrgentFrame(frame(spi::MSG_ID_RCP_BUTTON, 1, {0x99})));
    ASSERT_EQ(0, dispatcher->enqueMessage(frame(spi::MSG_ID_INFO_REQUEST, 3, {0, 0, 1}), 10, false));
    ASSERT_TRUE(eventually([&] { return mcu->lineLowCount() >= 1; }));
    ASSERT_EQ(0, dispatcher->enqueMessage(frame(spi::MSG_ID_INFO_REQUEST, 2, {0xA}), 10, false));
    ASSERT_EQ(0, dispatcher->enqueMessage(frame(spi::MSG_ID_RCP_BUTTON, 1, {0x22}), 1, true));
    ASSERT_EQ(0, spi::handUrgentFrame());
    EXPECT_EQ(spi::kUrgentHanded, spi::urgentFrameState());
    mcu->setPolling(true);
    ASSERT_TRUE(eventually([&] { return spi::urgentFrameState() == spi::kUrgentSent; }));
    ASSERT_TRUE(eventually([&] { return dispatcher->queueSize() == 0; }));
    ASSERT_TRUE(mcuLogged(3));
    std::vector<uint8_t> firstBytes;
    for (const mcusim::KeyFrame& f : mcusim::withoutRetries(mcu->framesReceived())) {
        firstBytes.push_back(f.payload().at(0));
    }
    EXPECT_EQ(std::vector<uint8_t>({0x20, 0, 0xA}), firstBytes);
    // Barred until the movement screen allows moves again.
    ASSERT_EQ(0, dispatcher->enqueMessage(frame(spi::MSG_ID_RCP_BUTTON, 1, {0x24}), 1, true));
    EXPECT_EQ(0u, dispatcher->queueSize());
    ASSERT_EQ(0, dispatcher->allowParkingMoves());
    ASSERT_EQ(0, dispatcher->enqueMessage(frame(spi::MSG_ID_RCP_BUTTON, 1, {0x24}), 1, true));
    ASSERT_TRUE(mcu->waitForFrames(4, kPatienceMs));
    EXPECT_EQ(0x24, mcu->framesReceived().back().payload().at(0));
}

// The parking codes on the wire since the frame at index from, each attempt
// with its time.
std::vector<std::pair<uint8_t, int64_t>> parkingAttempts(const std::vector<mcusim::KeyFrame>& frames, size_t from)
{
    std::vector<std::pair<uint8_t, int64_t>> out;
    for (size_t i = from; i < frames.size(); ++i) {
        if (frames[i].id() == spi::MSG_ID_RCP_BUTTON) {
            out.emplace_back(frames[i].payload().at(0), frames[i].atNs);
        }
    }
    return out;
}

bool isMove(uint8_t code)
{
    return code == 0x22 || code == 0x24;
}

// A move in its attempts, the MCU not acknowledging it: whatever ends the
// move takes the very next attempt, the move's acknowledgement wait cut
// short, and the move never goes out again.
struct Supersede {
    const char* name;
    uint8_t move;
    int code;  // queued by the request interface; -1: the urgent hand-over
};

class StopSupersedes : public SendPath, public ::testing::WithParamInterface<Supersede> {};

TEST_P(StopSupersedes, AMoveInItsAttempts)
{
    const Supersede& c = GetParam();
    mcu->setAckFault(mcusim::AckFault::Missing);
    startSending();
    ASSERT_EQ(0, dispatcher->armUrgentFrame(frame(spi::MSG_ID_RCP_BUTTON, 1, {0x20})));
    ASSERT_EQ(0, dispatcher->enqueMessage(frame(spi::MSG_ID_RCP_BUTTON, 1, {c.move}), 1, true));
    // In the acknowledgement wait of its first attempt.
    ASSERT_TRUE(mcu->waitForFrames(1, kPatienceMs));
    mcu->setAckFault(mcusim::AckFault::None);
    const int64_t t0 = mcusim::monotonicNs();
    if (c.code < 0) {
        ASSERT_EQ(0, spi::handUrgentFrame());
    } else {
        ASSERT_EQ(0, dispatcher->enqueMessage(frame(spi::MSG_ID_RCP_BUTTON, 1, {static_cast<uint8_t>(c.code)}), 1,
                                              true));
    }
    ASSERT_TRUE(eventually([&] { return dispatcher->queueSize() == 0; }));
    ASSERT_TRUE(eventually([&] { return parkingAttempts(mcu->framesReceived(), 1).size() >= 1; }));
    // The move's ten attempts would take eight seconds; give it one more.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    const auto codes = parkingAttempts(mcu->framesReceived(), 0);
    ASSERT_GE(codes.size(), 2u);
    EXPECT_EQ(c.move, codes[0].first);
    const uint8_t stop = static_cast<uint8_t>(c.code < 0 ? 0x20 : c.code);
    EXPECT_EQ(stop, codes[1].first);
    // Not the rest of a 500 ms acknowledgement wait and a 300 ms pause, which
    // would put the stop some 800 ms after t0 (a loaded host may hold the
    // hand-off up a few hundred milliseconds, the target build's emulation
    // beside other tests more).
    const auto bound = timingBound(std::chrono::milliseconds(400), std::chrono::milliseconds(600));
    EXPECT_LT(codes[1].second - t0, std::chrono::nanoseconds(bound).count());
    for (size_t i = 1; i < codes.size(); ++i) {
        EXPECT_FALSE(isMove(codes[i].first)) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Codes, StopSupersedes,
                         ::testing::Values(Supersede{"Stop", 0x22, 0x20}, Supersede{"Confirmation", 0x24, 0x30},
                                           Supersede{"Leave", 0x22, 0x01}, Supersede{"Zero", 0x24, 0x00},
                                           Supersede{"Urgent", 0x22, -1}),
                         [](const ::testing::TestParamInfo<Supersede>& i) { return std::string(i.param.name); });

// A stop the MCU never took while a move may be open on the vehicle's side
// is queued again, once per drop, until one is acknowledged; once a stop
// was acknowledged, or the vehicle ended the run, a dropped stop stays
// dropped.
enum class StopEnd { LinkBack, RunEnded, AcknowledgedBefore };

std::string stopEndName(const ::testing::TestParamInfo<StopEnd>& i)
{
    constexpr const char* kNames[] = {"LinkBack", "RunEnded", "AcknowledgedBefore"};
    return kNames[static_cast<int>(i.param)];
}

class KeptStop : public SendPath, public ::testing::WithParamInterface<StopEnd> {
protected:
    void SetUp() override
    {
        SendPath::SetUp();
        logPath = board.path("/var/log/send.log");
        keylog::setLevels("warn");
        ASSERT_EQ(0, keylog::startOutput(logPath.c_str()));
    }
    void TearDown() override
    {
        keylog::stopOutput();
        SendPath::TearDown();
    }
    size_t resends()
    {
        keylog::drainNow();
        const std::string log = board.read("/var/log/send.log");
        size_t n = 0;
        for (size_t at = log.find(kResend); at != std::string::npos; at = log.find(kResend, at + 1)) {
            ++n;
        }
        return n;
    }
    static constexpr const char* kResend = "not acknowledged while a move may be open, sending it again";
    std::string logPath;
};

TEST_P(KeptStop, UntilAcknowledgedOrTheRunEnds)
{
    const StopEnd end = GetParam();
    startSending();
    ASSERT_EQ(0, dispatcher->enqueMessage(frame(spi::MSG_ID_RCP_BUTTON, 1, {0x22}), 1, true));
    if (end == StopEnd::AcknowledgedBefore) {
        ASSERT_EQ(0, dispatcher->enqueMessage(frame(spi::MSG_ID_RCP_BUTTON, 1, {0x20}), 1, true));
    }
    ASSERT_TRUE(eventually([&] { return dispatcher->queueSize() == 0; }));
    mcu->setPolling(false);
    ASSERT_EQ(0, dispatcher->enqueMessage(frame(spi::MSG_ID_RCP_BUTTON, 1, {0x20}), 1, true));
    // Ten attempts of a 100 ms poll wait and a 300 ms pause.
    if (end == StopEnd::AcknowledgedBefore) {
        ASSERT_TRUE(eventually([&] { return dispatcher->queueSize() == 0; }, 20000));
        EXPECT_EQ(0u, resends());
        return;
    }
    ASSERT_TRUE(eventually([&] { return resends() >= 1; }, 20000));
    EXPECT_EQ(1u, dispatcher->queueSize());
    const size_t before = mcu->framesReceived().size();
    if (end == StopEnd::LinkBack) {
        mcu->setPolling(true);
        ASSERT_TRUE(eventually([&] { return dispatcher->queueSize() == 0; }));
        ASSERT_TRUE(mcu->waitForFrames(before + 1, kPatienceMs));
        EXPECT_EQ(0x20, mcu->framesReceived().back().payload().at(0));
    } else {
        ASSERT_EQ(0, dispatcher->parkingRunEnded());
        ASSERT_TRUE(eventually([&] { return dispatcher->queueSize() == 0; }, 20000));
    }
    // Nothing more: the stop was taken, or no move is open any more.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(0u, dispatcher->queueSize());
    EXPECT_EQ(1u, resends());
}

INSTANTIATE_TEST_SUITE_P(Ends, KeptStop,
                         ::testing::Values(StopEnd::LinkBack, StopEnd::RunEnded, StopEnd::AcknowledgedBefore),
                         stopEndName);

}  // namespace
}  // namespace linktest
