// The plain request interface: what each function queues (bytes, priority,
// acknowledgement) on a link whose send thread never runs, and the bytes
// that reach the wire through the real link.
#include "eventually.h"
#include "golden.h"
#include "lifecycle/ISpiSystem.h"
#include "lifecycle/SpiSystem.h"
#include "mcu_simulator.h"
#include "qas/QasLayer.h"
#include "qas_message.h"
#include "temp_board.h"
#include "transport/SendingDispatcher.h"
#include "transport/message_ids.h"

#include <gtest/gtest.h>

#include <errno.h>

#include <chrono>
#include <functional>
#include <thread>

namespace {

using linktest::eventually;
using linktest::kPatienceMs;

// Calls the plain request functions on a link that only queues, and then on the real link with a
// simulated MCU. For the first part the fixture installs a system with a real dispatcher but an
// idle receiver and idle events, so a request stays in the queue and its frame, priority and
// acknowledgement flag can be read back. One table of requests feeds the queue test, the golden
// stream and the wire test, so a new row is checked in all three. The installed system and the
// parking page flag are global, which is why the fixture resets both before and after its tests.
class NoEvents : public spi::IReceivingEvents {
public:
    int waitForSendingRequest(unsigned, int&) override { return ETIMEDOUT; }
    int waitForSentResult(unsigned, int&) override { return ETIMEDOUT; }
    int waitForAck(unsigned, uint8_t&) override { return ETIMEDOUT; }
    int waitForWriteStatusUpdate(unsigned) override { return 0; }
    void discardStaleResults() override {}
};

class NoReceiver : public spi::IReceivingDispatcher {
public:
    void subscribeListener(IAckListener*) override {}
    void subscribeListener(IMessageRequestListener*) override {}
    void subscribeListener(IMessageListener*) override {}
    void setMessageProvider(IMessageProvider*) override {}
};

// A link whose queue fills but never drains: what the requests queued stays
// there to be looked at.
class QueueOnlySystem : public spi::lifecycle::ISpiSystem {
public:
    // Members are built in the order of their declaration, so the sender and the events must stay
    // above the dispatcher: they then exist when its constructor takes them and are destroyed
    // after it.
    QueueOnlySystem() : dispatcher(sender, events) {}
    // Starts no thread, which is what keeps the queue from draining.
    int start() override { return 0; }
    // Counts the call and still returns 0, the value after the comma, so a test can see that the
    // link was told to suspend.
    int suspend() override { return ++suspends, 0; }
    int resume() override { return ++resumes, 0; }
    int stop() override { return 0; }
    spi::IReceivingDispatcher& getReceiver() override { return receiver; }
    spi::ISendingDispatcher& getSender() override { return dispatcher; }
    spi::qas::IQasLayer& getQasLayer() override { return layer; }

    std::vector<spi::ProtocolMessage> queued() { return dispatcher.queuedMessages(); }

    NoEvents events;
    NoReceiver receiver;
    spi::ISpiSender sender;
    spi::SendingDispatcher dispatcher;
    spi::qas::QasLayer layer;
    int suspends = 0;
    int resumes = 0;
};

class RequestInterface : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A page flag left set would make ordinary requests vanish without an error, so it is
        // cleared before the test body.
        isRCPheroPage(0);
        spi::lifecycle::setSpiSystem(&system);
    }
    void TearDown() override
    {
        // The global pointer must be cleared before the system member is destroyed, or later
        // requests would reach a dead object.
        spi::lifecycle::setSpiSystem(nullptr);
        isRCPheroPage(0);
    }
    QueueOnlySystem system;
};

std::vector<uint8_t> bytesOf(const spi::Message& m)
{
    return std::vector<uint8_t>(m.getMessage(), m.getMessage() + m.getMessageLength());
}

// Builds n bytes that rise by step and wrap at 256: from 0x10 with step 0x10, eight bytes run from
// 0x10 to 0x80.
std::vector<uint8_t> sequence(uint8_t from, size_t n, uint8_t step = 1)
{
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) {
        v[i] = static_cast<uint8_t>(from + i * step);
    }
    return v;
}

struct RequestCase {
    const char* name;
    // Stored as a function so that the request is made only after the test has emptied the queue.
    std::function<int()> call;
    std::vector<uint8_t> frame;  // alive counter 0, checksum included
    uint8_t priority;
    bool needAck;
};

std::vector<RequestCase> requestCases()
{
    // Static, because the lambdas in the table use these arrays without capturing them and run
    // after this function has returned.
    static const std::vector<uint8_t> tx51 = sequence(0, 51);
    static const std::vector<uint8_t> data8 = sequence(0x10, 8, 0x10);
    // A frame is the payload length, the alive counter, two id bytes, the type, the payload and
    // the checksum. Here 0x33 is 51 payload bytes, so the whole frame has 5 + 51 + 1 = 57 bytes.
    std::vector<uint8_t> txFrame = {0x33, 0, 0, 0xE5, 3};
    txFrame.insert(txFrame.end(), tx51.begin(), tx51.end());
    txFrame.push_back(0xC4);
    // Several payloads differ from their arguments. The mask 0x900 goes out as 0x001100: bit 8
    // stays and bit 11 moves to bit 12, while 0x5 is unchanged. The last three climate values 1, 2
    // and 3 share one byte, 16 + 8 + 3 = 0x1B. A battery level of 150 is limited to 100, which is
    // 0x64, and 99 stays 0x63. Shutdown code 3 becomes 0x08, and the code 7 becomes 0. For test_rx
    // the low half of 0x13 moves up and gives 0x30.
    return {
        {"request_info_update(0x5)", [] { return request_info_update(0x5); },
         {3, 0, 0, 0x55, 3, 0x00, 0x00, 0x05, 0x8A}, 10, false},
        {"request_info_update(0x900)", [] { return request_info_update(0x900); },
         {3, 0, 0, 0x55, 3, 0x00, 0x11, 0x00, 0x1B}, 10, false},
        {"request_info_update(UR_RESUME)", [] { return request_info_update(UR_RESUME); },
         {3, 0, 0, 0x55, 3, 0x00, 0x02, 0xB7, 0x44}, 10, false},
        {"request_info_update(UR_ALL)", [] { return request_info_update(UR_ALL); },
         {3, 0, 0, 0x55, 3, 0x80, 0x00, 0x00, 0x23}, 10, false},
        {"request_info_update(UR_CL_DWA)", [] { return request_info_update(UR_CL_DWA); },
         {3, 0, 0, 0x55, 3, 0x00, 0x10, 0x01, 0x4A}, 10, false},
        {"request_info_update(0)", [] { return request_info_update(0); },
         {3, 0, 0, 0x55, 3, 0x00, 0x00, 0x00, 0xE3}, 10, false},
        {"set_ventilation(true)", [] { return set_ventilation(true); },
         {8, 0, 0, 0x50, 2, 0, 0, 0, 0, 0, 0, 0, 0x22, 0x4A}, 3, false},
        {"set_ventilation(false)", [] { return set_ventilation(false); },
         {8, 0, 0, 0x50, 2, 0, 0, 0, 0, 0, 0, 0, 0x12, 0x00}, 3, false},
        {"clima_timer_info_send(1, 2, 3, 4, true)", [] { return clima_timer_info_send(1, 2, 3, 4, true); },
         {8, 0, 0, 0x50, 2, 0, 1, 0, 0, 2, 3, 4, 1, 0x31}, 3, false},
        {"clima_timer_info_send_full(1..8, 1, 2, 3)",
         [] { return clima_timer_info_send_full(1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3); },
         {8, 0, 0, 0x50, 2, 0x06, 3, 4, 5, 6, 7, 8, 0x1B, 0xAE}, 3, false},
        {"check_status_of_connection(true, false)", [] { return check_status_of_connection(true, false); },
         {1, 0, 0, 0x85, 3, 0x02, 0xE8}, 10, false},
        {"check_status_of_connection(false, true)", [] { return check_status_of_connection(false, true); },
         {1, 0, 0, 0x85, 3, 0x01, 0xCF}, 10, false},
        {"notification_shutdown(3)", [] { return notification_shutdown(3); }, {1, 0, 0, 0xA5, 1, 0x08, 0x92}, 10,
         false},
        {"notification_shutdown(2)", [] { return notification_shutdown(2); }, {1, 0, 0, 0xA5, 1, 0x02, 0x40}, 10,
         false},
        {"notification_shutdown(7)", [] { return notification_shutdown(7); }, {1, 0, 0, 0xA5, 1, 0x00, 0x7A}, 10,
         false},
        {"soc_and_soh_of_key_battery(150, 99)", [] { return soc_and_soh_of_key_battery(150, 99); },
         {2, 0, 0, 0xAA, 1, 0x64, 0x63, 0x05}, 10, false},
        {"rcp_button(2)", [] { return rcp_button(2); }, {1, 0, 0, 0xF5, 1, 0x02, 0x38}, 1, true},
        {"rcp_ati(3)", [] { return rcp_ati(3); }, {1, 0, 0, 0xF6, 1, 0x01, 0x93}, 1, true},
        {"test_rx(true, 0x13)", [] { return test_rx(true, 0x13); }, {2, 0, 0, 0xD5, 3, 0x01, 0x30, 0x92}, 10, true},
        {"test_tx(0..50)", [] { return test_tx(tx51.data()); }, txFrame, 10, true},
        {"test_data_request(10..80)", [] { return test_data_request(data8.data()); },
         {8, 0, 0, 0xE6, 3, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80, 0xDD}, 10, true},
        {"test_simulate_hardkeys(1, 0, 1, 0, 1)", [] { return test_simulate_hardkeys(true, false, true, false, true); },
         {1, 0, 0, 0xEA, 3, 0x15, 0xA0}, 10, true},
    };
}

TEST_F(RequestInterface, EachRequestQueuesItsFramePriorityAndAcknowledgementFlag)
{
    for (const RequestCase& c : requestCases()) {
        SCOPED_TRACE(c.name);
        // Leftovers of the previous row would break the count of one message and the look at the
        // first entry.
        system.dispatcher.clearQueue();
        EXPECT_EQ(0, c.call());
        const std::vector<spi::ProtocolMessage> q = system.queued();
        ASSERT_EQ(1u, q.size());
        // The counter byte is still 0 in the queue, since it is stamped only on the way out, so
        // whole frames can be compared.
        EXPECT_EQ(c.frame, bytesOf(q[0].message));
        EXPECT_EQ(c.priority, q[0].priority);
        EXPECT_EQ(c.needAck, q[0].needAck);
    }
}

// Every request's frame, checksum included, as one stream: the same bytes in
// the key's own build.
TEST_F(RequestInterface, RequestFramesAreTheSameOnEveryBuild)
{
    // The frames are joined in table order without separators, so adding, removing or moving a row
    // changes the golden stream too.
    std::vector<uint8_t> frames;
    for (const RequestCase& c : requestCases()) {
        system.dispatcher.clearQueue();
        ASSERT_EQ(0, c.call()) << c.name;
        const std::vector<spi::ProtocolMessage> q = system.queued();
        ASSERT_EQ(1u, q.size()) << c.name;
        const std::vector<uint8_t> b = bytesOf(q[0].message);
        frames.insert(frames.end(), b.begin(), b.end());
    }
    EXPECT_EQ("", keytest::compareWithGolden("spi_request_frames", frames));
}

TEST_F(RequestInterface, InvalidMaskIsRefusedAndTheParkingPageSilencesOrdinaryRequests)
{
    // The mask travels in three payload bytes. 0x1000000 is bit 24, the first that does not fit,
    // so the call fails and queues nothing.
    EXPECT_EQ(-1, request_info_update(0x1000000));
    EXPECT_EQ(0u, system.queued().size());

    // On this page the silenced requests still return 0, so a caller cannot tell from the result
    // that nothing was queued.
    ASSERT_EQ(0, isRCPheroPage(1));
    EXPECT_EQ(1, get_isRCPheroPage());
    EXPECT_EQ(0, request_info_update(UR_CL));
    EXPECT_EQ(0, set_ventilation(true));
    EXPECT_EQ(0, clima_timer_info_send_full(2, 2, 0x7F, 0, 3, 7, 30, 6, 0, 0, 1));
    EXPECT_EQ(0, notification_shutdown(1));
    EXPECT_EQ(0u, system.queued().size());
    // The power notification still suspends the link.
    EXPECT_EQ(1, system.suspends);

    // The battery state and the parking code still pass. The battery message now has priority 1,
    // where the request table expects 10 off the page.
    EXPECT_EQ(0, soc_and_soh_of_key_battery(50, 60));
    EXPECT_EQ(0, rcp_ati(1));
    const std::vector<spi::ProtocolMessage> q = system.queued();
    ASSERT_EQ(2u, q.size());
    EXPECT_EQ(spi::MSG_ID_KEY_BATTERY, q[0].message.getId());
    EXPECT_EQ(1, q[0].priority);
    EXPECT_EQ(spi::MSG_ID_RCP_ATI, q[1].message.getId());
}

TEST_F(RequestInterface, QueueFiltersKeepWhatTheirCallerNeeds)
{
    struct FilterCase {
        const char* name;
        std::function<int()> call;
        // Compared in order and with repeats: the climate row lists its id twice, because the new
        // request joins the ventilation request already queued under the same id.
        std::vector<uint16_t> kept;  // ids left, in sending order
    };
    const FilterCase cases[] = {
        // Parking codes drop every ordinary request; a code that ends a move
        // (here the leave code) goes ahead even of a queued acknowledgement.
        {"rcp_button", [] { return rcp_button(1); }, {spi::MSG_ID_RCP_BUTTON, spi::MSG_ID_ACK}},
        {"clean_msg_queue(0x50)", [] { return clean_msg_queue(spi::MSG_ID_CLIMA_REQUEST); },
         {spi::MSG_ID_ACK, spi::MSG_ID_CLIMA_REQUEST}},
        {"enable_sending_msg(false)", [] { return enable_sending_msg(false); },
         {spi::MSG_ID_ACK, spi::MSG_ID_KEY_BATTERY}},
        {"enable_sending_msg(true)", [] { return enable_sending_msg(true); }, {spi::MSG_ID_ACK}},
        {"clima_timer_info_send", [] { return clima_timer_info_send(1, 2, 3, 4, false); },
         {spi::MSG_ID_ACK, spi::MSG_ID_CLIMA_REQUEST, spi::MSG_ID_CLIMA_REQUEST}},
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.name);
        system.dispatcher.clearQueue();
        const uint8_t ack = 8;
        // The acknowledgement goes in first, with priority 1. In these rows it survives each
        // filter, and only the parking button is placed ahead of it.
        system.dispatcher.enqueMessage(spi::Message(spi::MSG_ID_ACK, 1, &ack, 1, 0), 1, false);
        request_info_update(UR_RANGE);
        set_ventilation(true);
        soc_and_soh_of_key_battery(80, 90);
        check_status_of_connection(true, true);
        EXPECT_EQ(0, c.call());
        std::vector<uint16_t> ids;
        for (const spi::ProtocolMessage& p : system.queued()) {
            ids.push_back(p.message.getId());
        }
        EXPECT_EQ(c.kept, ids);
    }
}

// Stands outside the fixture because it needs no system installed. The calls return 0 all the
// same, so success here does not mean that anything was sent.
TEST(RequestInterfaceWithoutLink, RequestsWarnAndTouchNothing)
{
    spi::lifecycle::setSpiSystem(nullptr);
    EXPECT_EQ(0, request_info_update(UR_ALL));
    EXPECT_EQ(0, notification_shutdown(1));
    EXPECT_EQ(0, rcp_button(1));
    EXPECT_EQ(0, set_rke_callback(nullptr));
    EXPECT_EQ(0, clean_rcp_msg_queue());
}

// Through the real link: every request reaches the MCU as its bytes, with
// the alive counter the send path stamped and a matching checksum.
TEST(RequestWire, EveryRequestReachesTheMcuByteForByte)
{
    keytest::TempBoard board;
    mcusim::McuSimulator mcu(board.dir());
    ASSERT_EQ(0, mcu.start());
    install_linux_api();
    ASSERT_EQ(0, qas_spi_init());
    ASSERT_TRUE(mcu.waitForKey(kPatienceMs));
    // The cast is unchecked and holds only because qas_spi_init() has installed the real
    // SpiSystem. The reference must not be used after qas_spi_uninit().
    spi::SendingDispatcher& queue =
        static_cast<spi::lifecycle::SpiSystem*>(spi::lifecycle::getSpiSystem())->sendingDispatcher();
    const std::vector<RequestCase> cases = requestCases();
    for (size_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE(cases[k].name);
        ASSERT_EQ(0, cases[k].call());
        // Done with this request, retries and all, before the next one; a
        // retry reaches the MCU right behind its first copy.
        ASSERT_TRUE(eventually([&] { return queue.queueSize() == 0; }));
        // The queue empties on the key's side, and the simulator may record the frame a little
        // later, hence a second wait. The frames add up over the loop: with retries removed, the
        // third request must bring the count to three.
        ASSERT_TRUE(eventually([&] { return mcusim::withoutRetries(mcu.framesReceived()).size() >= k + 1; }));
        const std::vector<mcusim::KeyFrame> frames = mcusim::withoutRetries(mcu.framesReceived());
        ASSERT_EQ(k + 1, frames.size());
        std::vector<uint8_t> got = frames[k].bytes;
        std::vector<uint8_t> expected = cases[k].frame;
        // The table holds counter 0, but the send path stamped its own. Take the received value
        // first and then compute the checksum over all bytes but the last, since the checksum
        // covers the counter as well.
        expected[1] = got.at(1);
        expected.back() = mcusim::linkCrc8(expected.data(), expected.size() - 1);
        EXPECT_EQ(expected, got);
    }
    EXPECT_TRUE(mcu.protocolErrors().empty());
    EXPECT_EQ(0, qas_spi_uninit());
    mcu.stop();
}

}  // namespace
