/*
 * Sorts the MCU's messages by action and stores their data for the commands that asked.
 * Connection, version and acknowledgement messages count only while pmq_rke_state shows a command
 * waiting for them; key presses go by a keypad state of their own, under a mutex. Test data and
 * test responses are handed on without a state check here.
 */
#include "pmq_mcu_link.h"
#include "pmq_rke_state.h"

namespace {

// Moves the state on only from the one it waits in: an answer that comes
// late, to a command that has given up, changes nothing.
void advance(uint32_t from, uint32_t to)
{
    uint32_t expected = from;
    pmq_rke_state.compare_exchange_strong(expected, to);
}

void onConnection(const up_all_t_tag& record)
{
    // A connection message answers either a ping or a signal-strength query; the state tells
    // which, and at most one of the two advances takes effect.
    advance(PMQ_RKE_PING_SENT, PMQ_RKE_PING_ANSWERED);
    if (pmq_rke_state.load() == PMQ_RKE_RSSI_ASKED) {
        // Stored before the state moves on, so a command that sees PMQ_RKE_RSSI_STORED finds the
        // new value.
        pmq_rke_rssi.store(record.connection[0]);
        advance(PMQ_RKE_RSSI_ASKED, PMQ_RKE_RSSI_STORED);
    }
}

void onVersions(const up_all_t_tag& record)
{
    if (pmq_rke_state.load() == PMQ_RKE_VERSIONS_ASKED) {
        pmq_rke_store_versions(record.swv);
        advance(PMQ_RKE_VERSIONS_ASKED, PMQ_RKE_VERSIONS_STORED);
    }
}

void onHardKey(const up_all_t_tag& record)
{
    pmq_keypad_lock_init();
    std::lock_guard<std::mutex> hold(pmq_keypad_mutex);
    // The first press takes the state out of PMQ_KEYPAD_ARMED, so later ones are dropped until it
    // is armed again.
    if (pmq_keypad_state != PMQ_KEYPAD_ARMED) {
        return;
    }
    const uint32_t key = pmq_hard_key_code(record.hard_key.buttons);
    // A zero code leaves the stored key as it was, while the state moves on either way.
    if (key != 0) {
        pmq_keypad_key = key;
    }
    pmq_keypad_state = PMQ_KEYPAD_KEY_WAITING;
}

}  // namespace

int pmq_rke_callback(update_request_action_t action, up_all_t_tag record)
{
    switch (action) {
    case UR_CONNECTION:
        onConnection(record);
        break;
    case UR_SWV:
        onVersions(record);
        break;
    case UR_HARD_KEY:
        onHardKey(record);
        break;
    case UR_TEST_RX_DATA:
        pmq_rke_store_rx_bytes(record.test_rx_data);
        break;
    case UR_ACK:
        advance(PMQ_RKE_REQUEST_SENT, PMQ_RKE_REQUEST_ACKED);
        break;
    case UR_TEST_RESPONSE:
        pmq_rke_store_response(record.test_response);
        break;
    default:
        break;
    }
    return 0;
}
