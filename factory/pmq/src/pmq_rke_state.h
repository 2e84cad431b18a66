// What the MCU radio test commands share with the MCU's answers.
//
// The commands run on their worker threads, the answers arrive through
// pmq_rke_callback on the link's decode thread: the state and the signal
// strength are atomic words, the byte blocks are copied whole under a small
// lock so that a command never reads a block half written.
#pragma once

#include <array>
#include <atomic>
#include <mutex>
#include <stddef.h>
#include <stdint.h>

// What the running command waits for.
enum pmq_rke_wait_state : uint32_t {
    PMQ_RKE_IDLE = 0,
    PMQ_RKE_PING_SENT = 1,
    PMQ_RKE_PING_ANSWERED = 2,
    PMQ_RKE_RSSI_ASKED = 3,
    PMQ_RKE_RSSI_STORED = 4,
    PMQ_RKE_VERSIONS_ASKED = 5,
    PMQ_RKE_VERSIONS_STORED = 6,
    PMQ_RKE_REQUEST_SENT = 9,
    PMQ_RKE_REQUEST_ACKED = 10,
};

constexpr size_t PMQ_RKE_VERSION_BYTES = 8;
constexpr size_t PMQ_RKE_RESPONSE_BYTES = 8;
constexpr size_t PMQ_BER_BYTES = 50;

extern std::atomic<uint32_t> pmq_rke_state;
// Signal strength: the first byte of the last connection answer.
extern std::atomic<uint32_t> pmq_rke_rssi;

// Five times 55 55 FF FF AA AA 00 00 5F A0: what the radio sends in the
// transmit test and what the receive test should get.
extern const std::array<uint8_t, PMQ_BER_BYTES> pmq_ber_pattern;

// Number of bits that differ between a and b over n bytes.
int pmq_bit_errors(const uint8_t* a, const uint8_t* b, size_t n);

// Sets the state for one command and puts it back to idle when the command
// ends, whichever way: an error or a return here; a cancel at its time-out
// through the command's supervisor, which does not depend on this
// destructor being run.
class PmqRkeStateScope {
public:
    explicit PmqRkeStateScope(uint32_t state);
    ~PmqRkeStateScope();
    PmqRkeStateScope(const PmqRkeStateScope&) = delete;
    PmqRkeStateScope& operator=(const PmqRkeStateScope&) = delete;
};

// The byte blocks, each copied whole.
void pmq_rke_store_versions(const uint8_t* bytes);
void pmq_rke_copy_versions(uint8_t* out);
void pmq_rke_store_response(const uint8_t* bytes);
// Copies the last test response and sets it back to eight FF.
void pmq_rke_take_response(uint8_t* out);
void pmq_rke_store_rx_bytes(const uint8_t* bytes);
// Copies the bytes of the receive test and clears them to 0.
void pmq_rke_take_rx_bytes(uint8_t* out);

// The keypad test: 0 idle, 1 armed, 2 a key waits to be reported.
enum pmq_keypad_states : uint32_t {
    PMQ_KEYPAD_IDLE = 0,
    PMQ_KEYPAD_ARMED = 1,
    PMQ_KEYPAD_KEY_WAITING = 2,
};

// Guards pmq_keypad_state and pmq_keypad_key; the callback takes it too.
extern std::mutex pmq_keypad_mutex;
extern uint32_t pmq_keypad_state;
extern uint32_t pmq_keypad_key;

// Makes sure the keypad test starts idle; the lock itself is a static one
// that needs no creating.
void pmq_keypad_lock_init(void);
// Ends the keypad test: the state back to idle, under the lock.
void pmq_keypad_reset(void);

// The key code of a hard-key message's button byte, the bits tested in a
// fixed order; 0 when no bit of the keypad test is set.
uint32_t pmq_hard_key_code(uint8_t buttons);
