// Vehicle data through the whole link: the simulated MCU clocks data frames,
// the real receive, decode and send threads acknowledge them and hand the
// update record to the registered callback.
#include "eventually.h"
#include "mcu_simulator.h"
#include "qas_message.h"
#include "temp_board.h"
#include "transport/message_ids.h"
#include "update_recorder.h"

#include <gtest/gtest.h>

#include <string.h>


namespace linktest {
namespace {

class VehicleData : public ::testing::Test {
protected:
    void SetUp() override
    {
        startRecordedLink(board.dir(), mcu);
    }
    void TearDown() override
    {
        EXPECT_EQ(0, qas_spi_uninit());
        mcu->stop();
    }

    // Acknowledgements the key sent, as their payload bytes.
    std::vector<uint8_t> acksFromKey()
    {
        std::vector<uint8_t> acks;
        for (const mcusim::KeyFrame& f : mcu->framesReceived()) {
            if (f.id() == spi::MSG_ID_ACK) {
                acks.push_back(f.payload().at(0));
            }
        }
        return acks;
    }

    keytest::TempBoard board;
    std::unique_ptr<mcusim::McuSimulator> mcu;
};

struct SectionCase {
    uint16_t id;
    update_request_action_t action;
    size_t offset;
    size_t length;
    int ack;  // -1: not acknowledged
};

constexpr SectionCase kSections[] = {
    {0x06, UR_CL, 0, 8, 8},           {0x95, UR_CODING, 8, 4, 4},         {0x11, UR_RANGE, 12, 8, 8},
    {0x15, UR_TIRE, 20, 8, 8},        {0x20, UR_CLIMA, 28, 11, 11},       {0x25, UR_CONFIG, 39, 8, 8},
    {0x30, UR_CCM, 47, 41, 41},       {0x35, UR_CBS, 88, 150, 150},       {0x40, UR_COORD, 238, 12, 12},
    {0x45, UR_VV, 250, 13, 13},       {0x7A, UR_SWV, 263, 8, 8},          {0x8A, UR_CONNECTION, 276, 2, -1},
    {0x65, UR_HARD_KEY, 278, 3, 3},   {0xC5, UR_DEBUG_INFO, 281, 50, -1}, {0xDA, UR_TEST_RX_DATA, 331, 50, 50},
    {0xE7, UR_TEST_RESPONSE, 381, 8, 8}, {0xFA, UR_RCP_STATUS, 389, 4, -1}, {0xBA, UR_DWA, 394, 5, 5},
    {0xCA, UR_ID_CA, 399, 1, -1},
};

TEST_F(VehicleData, EveryDataMessageLandsInItsSectionAndIsAcknowledgedWithItsLength)
{
    std::vector<uint8_t> expectedAcks;
    for (const SectionCase& c : kSections) {
        std::vector<uint8_t> payload(c.length);
        for (size_t i = 0; i < c.length; ++i) {
            payload[i] = static_cast<uint8_t>(0x40 + i);
        }
        ASSERT_EQ(0, mcu->sendFrame(c.id, 1, payload));
        if (c.ack >= 0) {
            expectedAcks.push_back(static_cast<uint8_t>(c.ack));
        }
    }
    ASSERT_TRUE(waitForUpdates(sizeof kSections / sizeof kSections[0], kPatienceMs));
    const std::vector<Update> got = updates();
    ASSERT_EQ(sizeof kSections / sizeof kSections[0], got.size());
    for (size_t k = 0; k < got.size(); ++k) {
        const SectionCase& c = kSections[k];
        SCOPED_TRACE(c.id);
        EXPECT_EQ(c.action, got[k].action);
        const uint8_t* r = reinterpret_cast<const uint8_t*>(&got[k].record);
        for (size_t i = 0; i < sizeof(up_all_t_tag); ++i) {
            const bool inSection = i >= c.offset && i < c.offset + c.length;
            ASSERT_EQ(inSection ? static_cast<uint8_t>(0x40 + i - c.offset) : 0, r[i]) << "byte " << i;
        }
    }
    EXPECT_TRUE(eventually([&] { return acksFromKey().size() >= expectedAcks.size(); }));
    EXPECT_EQ(expectedAcks, acksFromKey());
    EXPECT_TRUE(mcu->protocolErrors().empty());
}

TEST_F(VehicleData, SpecialFramesAckedDeliveredOrNotAsTheProtocolSays)
{
    // All 0xFF: acknowledged, not delivered.
    ASSERT_EQ(0, mcu->sendFrame(0x11, 1, std::vector<uint8_t>(8, 0xFF)));
    // An id of no section: acknowledged with its payload length only.
    ASSERT_EQ(0, mcu->sendFrame(0x77, 1, {1, 2, 3, 4, 5}));
    // A payload shorter than its section fills only what it holds.
    ASSERT_EQ(0, mcu->sendFrame(0x11, 1, {0xA1, 0xA2, 0xA3}));
    // The MCU's acknowledgement: delivered at once with a zero record.
    ASSERT_EQ(0, mcu->sendFrame(0x9A, 1, {0x03}));
    // The frames are decoded in order: once the last one is delivered, so is
    // everything before it.
    ASSERT_TRUE(eventually([] {
        const std::vector<Update> u = updates();
        return !u.empty() && u.back().action == UR_ACK;
    }));
    const std::vector<Update> got = updates();
    ASSERT_EQ(2u, got.size());
    EXPECT_EQ(UR_RANGE, got[0].action);
    uint8_t range[8];
    memcpy(range, got[0].record.range, 8);
    EXPECT_EQ(std::vector<uint8_t>({0xA1, 0xA2, 0xA3, 0, 0, 0, 0, 0}), std::vector<uint8_t>(range, range + 8));
    EXPECT_EQ(UR_ACK, got[1].action);
    up_all_t_tag zero;
    memset(&zero, 0, sizeof zero);
    EXPECT_EQ(0, memcmp(&zero, &got[1].record, sizeof zero));

    EXPECT_TRUE(eventually([&] { return acksFromKey().size() >= 3; }));
    EXPECT_EQ(std::vector<uint8_t>({8, 5, 8}), acksFromKey());
}

TEST_F(VehicleData, ClosuresMessageSetsAndClearsTheTransportMode)
{
    const struct {
        std::vector<uint8_t> payload;
        uint8_t expected;
    } cases[] = {
        {{0, 0, 0x10, 0, 0, 0, 0, 0}, 1},
        {{0, 0, 0x00, 0, 0, 0, 0, 0}, 0},
        {{0, 0, 0x1F}, 1},
        {{0, 0x10}, 1},  // two bytes only: unchanged
        // The MCU's "no data": neither delivered nor read, whichever the
        // flag was.
        {std::vector<uint8_t>(8, 0xFF), 1},
        {{0, 0, 0x00, 0, 0, 0, 0, 0}, 0},
        {std::vector<uint8_t>(8, 0xFF), 0},
        {{0xFF, 0xFF, 0xFF}, 0},
    };
    const std::vector<uint8_t> range = {1, 2, 3, 4, 5, 6, 7, 8};
    size_t n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n);
        ASSERT_EQ(0, mcu->sendFrame(0x06, 1, c.payload));
        // A frame that is delivered follows: the frames are decoded in
        // order, so once it is in the closures frame has been decoded.
        ASSERT_EQ(0, mcu->sendFrame(0x11, 1, range));
        n += c.payload == std::vector<uint8_t>(c.payload.size(), 0xFF) ? 1 : 2;
        ASSERT_TRUE(waitForUpdates(n, kPatienceMs));
        EXPECT_EQ(c.expected, isTransportModeActive());
    }
    EXPECT_EQ(n, updates().size());
}

TEST_F(VehicleData, ACallbackRegisteredTwiceIsCalledOncePerUpdate)
{
    ASSERT_EQ(0, set_rke_callback(recordUpdate));
    ASSERT_EQ(0, set_rke_callback(countUpdate));
    ASSERT_EQ(0, set_rke_callback(countUpdate));
    // The callbacks run in the order registered, one frame after the other:
    // once the counter saw the second frame, every call for the first is in.
    ASSERT_EQ(0, mcu->sendFrame(0x11, 1, {1, 2, 3, 4, 5, 6, 7, 8}));
    ASSERT_EQ(0, mcu->sendFrame(0x15, 1, {1, 2, 3, 4, 5, 6, 7, 8}));
    ASSERT_TRUE(eventually([] { return countedUpdates() >= 2; }));
    const std::vector<Update> got = updates();
    ASSERT_EQ(2u, got.size());
    EXPECT_EQ(UR_RANGE, got[0].action);
    EXPECT_EQ(UR_TIRE, got[1].action);
    EXPECT_EQ(2u, countedUpdates());
}

}  // namespace
}  // namespace linktest
