// The MCU's answers as the radio test commands see them: the callback's
// state moves and the values it stores.
#include "pmq_command.h"
#include "pmq_handlers.h"
#include "pmq_mcu_link.h"
#include "pmq_rke_state.h"
#include "temp_board.h"

#include <gtest/gtest.h>

#include <new>

#include <pthread.h>
#include <string.h>
#include <unistd.h>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

up_all_t_tag recordWith(update_request_action_t action, const Bytes& section)
{
    up_all_t_tag r;
    memset(&r, 0, sizeof r);
    uint8_t* at = nullptr;
    switch (action) {
    case UR_CONNECTION: at = r.connection; break;
    case UR_SWV: at = r.swv; break;
    case UR_HARD_KEY: at = reinterpret_cast<uint8_t*>(&r.hard_key); break;
    case UR_TEST_RX_DATA: at = r.test_rx_data; break;
    case UR_TEST_RESPONSE: at = r.test_response; break;
    default: break;
    }
    if (at != nullptr) {
        memcpy(at, section.data(), section.size());
    }
    return r;
}

Bytes versions()
{
    Bytes v(PMQ_RKE_VERSION_BYTES);
    pmq_rke_copy_versions(v.data());
    return v;
}

struct RkeCase {
    uint32_t state;
    update_request_action_t action;
    Bytes section;
    uint32_t newState;
    uint32_t rssi;    // what pmq_rke_rssi holds afterwards
    Bytes versions;   // what the version block holds afterwards
};

TEST(PmqRkeCallback, MovesTheStateOnlyFromTheOneItWaitsIn)
{
    const Bytes none(8, 0);
    const Bytes v{1, 2, 3, 4, 5, 6, 7, 8};
    const RkeCase cases[] = {
        {PMQ_RKE_PING_SENT, UR_CONNECTION, {0x2A, 0}, PMQ_RKE_PING_ANSWERED, 7, none},
        {PMQ_RKE_RSSI_ASKED, UR_CONNECTION, {0x2A, 0}, PMQ_RKE_RSSI_STORED, 42, none},
        {PMQ_RKE_IDLE, UR_CONNECTION, {0x2A, 0}, PMQ_RKE_IDLE, 7, none},
        {PMQ_RKE_VERSIONS_ASKED, UR_CONNECTION, {0x2A, 0}, PMQ_RKE_VERSIONS_ASKED, 7, none},
        {PMQ_RKE_VERSIONS_ASKED, UR_SWV, v, PMQ_RKE_VERSIONS_STORED, 7, v},
        {PMQ_RKE_IDLE, UR_SWV, v, PMQ_RKE_IDLE, 7, none},
        {PMQ_RKE_RSSI_ASKED, UR_SWV, v, PMQ_RKE_RSSI_ASKED, 7, none},
        {PMQ_RKE_REQUEST_SENT, UR_ACK, {}, PMQ_RKE_REQUEST_ACKED, 7, none},
        {PMQ_RKE_PING_SENT, UR_ACK, {}, PMQ_RKE_PING_SENT, 7, none},
        {PMQ_RKE_REQUEST_SENT, UR_TEST_RESPONSE, {1, 2}, PMQ_RKE_REQUEST_SENT, 7, none},
        {PMQ_RKE_REQUEST_SENT, UR_CL, {}, PMQ_RKE_REQUEST_SENT, 7, none},
    };
    for (const RkeCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "state " << c.state << " action " << std::hex << c.action);
        pmq_rke_rssi = 7;
        pmq_rke_store_versions(none.data());
        pmq_rke_state = c.state;
        EXPECT_EQ(0, pmq_rke_callback(c.action, recordWith(c.action, c.section)));
        EXPECT_EQ(c.newState, pmq_rke_state.load());
        EXPECT_EQ(c.rssi, pmq_rke_rssi.load());
        EXPECT_EQ(c.versions, versions());
    }
    pmq_rke_state = PMQ_RKE_IDLE;
}

TEST(PmqRkeCallback, ResponseAndReceivedBytesAreKeptInAnyStateUntilRead)
{
    pmq_rke_state = PMQ_RKE_IDLE;
    Bytes out(PMQ_RKE_RESPONSE_BYTES);
    // Whatever an earlier case left is read and gone.
    pmq_rke_take_response(out.data());

    const Bytes response{0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
    pmq_rke_callback(UR_TEST_RESPONSE, recordWith(UR_TEST_RESPONSE, response));
    pmq_rke_take_response(out.data());
    EXPECT_EQ(response, out);
    pmq_rke_take_response(out.data());
    EXPECT_EQ(Bytes(8, 0xFF), out);

    const Bytes pattern(pmq_ber_pattern.begin(), pmq_ber_pattern.end());
    pmq_rke_callback(UR_TEST_RX_DATA, recordWith(UR_TEST_RX_DATA, pattern));
    Bytes rx(PMQ_BER_BYTES);
    pmq_rke_take_rx_bytes(rx.data());
    EXPECT_EQ(pattern, rx);
    pmq_rke_take_rx_bytes(rx.data());
    EXPECT_EQ(Bytes(PMQ_BER_BYTES, 0), rx);
    EXPECT_EQ(PMQ_RKE_IDLE, pmq_rke_state.load());
}

TEST(PmqRkeCallback, HardKeyIsTakenOnlyWhileTheKeypadTestIsArmed)
{
    struct Case {
        uint32_t state;
        uint8_t buttons;
        uint32_t newState;
        uint32_t key;
    } cases[] = {
        {PMQ_KEYPAD_ARMED, 0x06, PMQ_KEYPAD_KEY_WAITING, 90},
        {PMQ_KEYPAD_ARMED, 0x0A, PMQ_KEYPAD_KEY_WAITING, 91},
        {PMQ_KEYPAD_ARMED, 0x03, PMQ_KEYPAD_KEY_WAITING, 88},
        {PMQ_KEYPAD_ARMED, 0x01, PMQ_KEYPAD_KEY_WAITING, 89},
        {PMQ_KEYPAD_ARMED, 0x10, PMQ_KEYPAD_KEY_WAITING, 93},
        // No bit of the test: the key stays, yet a key is reported.
        {PMQ_KEYPAD_ARMED, 0x20, PMQ_KEYPAD_KEY_WAITING, 55},
        {PMQ_KEYPAD_IDLE, 0x04, PMQ_KEYPAD_IDLE, 55},
        {PMQ_KEYPAD_KEY_WAITING, 0x04, PMQ_KEYPAD_KEY_WAITING, 55},
    };
    pmq_keypad_lock_init();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "buttons " << int(c.buttons) << " state " << c.state);
        {
            std::lock_guard<std::mutex> hold(pmq_keypad_mutex);
            pmq_keypad_state = c.state;
            pmq_keypad_key = 55;
        }
        pmq_rke_callback(UR_HARD_KEY, recordWith(UR_HARD_KEY, {0xFF, 0xFF, c.buttons}));
        std::lock_guard<std::mutex> hold(pmq_keypad_mutex);
        EXPECT_EQ(c.newState, pmq_keypad_state);
        EXPECT_EQ(c.key, pmq_keypad_key);
    }
    pmq_keypad_reset();
}

TEST(PmqRkeCallback, PatternAndBitErrors)
{
    const Bytes period{0x55, 0x55, 0xFF, 0xFF, 0xAA, 0xAA, 0x00, 0x00, 0x5F, 0xA0};
    for (size_t i = 0; i < PMQ_BER_BYTES; ++i) {
        ASSERT_EQ(period[i % 10], pmq_ber_pattern[i]) << i;
    }
    Bytes zero(PMQ_BER_BYTES, 0);
    EXPECT_EQ(200, pmq_bit_errors(zero.data(), pmq_ber_pattern.data(), PMQ_BER_BYTES));
    Bytes one(pmq_ber_pattern.begin(), pmq_ber_pattern.end());
    one[49] ^= 0x81;
    EXPECT_EQ(2, pmq_bit_errors(one.data(), pmq_ber_pattern.data(), PMQ_BER_BYTES));
    EXPECT_EQ(0, pmq_bit_errors(pmq_ber_pattern.data(), pmq_ber_pattern.data(), PMQ_BER_BYTES));
}

// The link's decode thread stores while a command reads: a reader never
// sees half of one block and half of the next.
TEST(PmqRkeCallback, ABlockIsNeverReadHalfWritten)
{
    std::atomic<bool> stop{false};
    std::thread decoder([&stop] {
        const up_all_t_tag a = recordWith(UR_TEST_RESPONSE, Bytes(8, 0x11));
        const up_all_t_tag b = recordWith(UR_TEST_RESPONSE, Bytes(8, 0x22));
        for (int i = 0; !stop.load(); ++i) {
            pmq_rke_callback(UR_TEST_RESPONSE, (i & 1) != 0 ? a : b);
        }
    });
    int mixed = 0;
    for (int i = 0; i < 20000; ++i) {
        Bytes out(8);
        pmq_rke_take_response(out.data());
        for (uint8_t byte : out) {
            mixed += byte != out[0] ? 1 : 0;
        }
    }
    stop = true;
    decoder.join();
    EXPECT_EQ(0, mixed);
}

}  // namespace

namespace {

// A radio wait whose state scope is never destroyed, as when a cancel ends
// the worker's thread without unwinding its stack.
int waitWithoutUnwinding(char*, std::atomic<int>*)
{
    // Made in static room rather than on the heap: never destroyed, and no
    // leak for the sanitizer to report either.
    alignas(PmqRkeStateScope) static unsigned char room[sizeof(PmqRkeStateScope)];
    new (room) PmqRkeStateScope(PMQ_RKE_PING_SENT);
    for (;;) {
        usleep(1000);
    }
    return 0;
}

// Runs a row under its supervisor on this thread: the worker is cancelled
// at the row's time-out and joined before it returns.
void superviseRow(const pmq_cmd_t& row, const char* line)
{
    auto* job = new pmq_cmd_job;
    job->line = line;
    job->row = &row;
    cmd_main_function(job);
}

// A command cancelled at its time-out, at any moment of its wait, leaves the
// state idle for the next one, also when its thread ends without running
// the destructors on its stack.
TEST(PmqRkeCallback, ACancelledWaitLeavesTheStateIdle)
{
    keytest::TempBoard board;
    for (uint32_t ms = 1; ms <= 40; ++ms) {
        SCOPED_TRACE(ms);
        const pmq_cmd_t ping = {"SPI Ping", "", pmq_spi_ping, ms, THREAD_CANCEL};
        superviseRow(ping, "SPI Ping");
        EXPECT_EQ(PMQ_RKE_IDLE, pmq_rke_state.load());
    }
    const pmq_cmd_t stuck = {"Stuck", "", waitWithoutUnwinding, 20, THREAD_CANCEL};
    superviseRow(stuck, "Stuck");
    EXPECT_EQ(PMQ_RKE_IDLE, pmq_rke_state.load());
}

}  // namespace
