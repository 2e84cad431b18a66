/*
 * Holds what a radio test command and the MCU's answers exchange: a state word, a signal strength,
 * three byte blocks and the keypad test's state. The blocks pass through store() and copyOut()
 * under one lock, and a take also resets its block under that same hold, so an answer cannot slip
 * in between copy and reset and be lost. The radio state word is atomic and needs no lock; the
 * scope object moves it out of idle and back. The keypad words have a mutex of their own.
 */
#include "pmq_rke_state.h"

#include "pmq_worker_holdings.h"

#include <string.h>

std::atomic<uint32_t> pmq_rke_state{PMQ_RKE_IDLE};
std::atomic<uint32_t> pmq_rke_rssi{0};

PmqRkeStateScope::PmqRkeStateScope(uint32_t state)
{
    // Filed before the state leaves idle: a worker cancelled between the two steps still has its
    // flag up, and pmq_give_back restores idle.
    if (PmqWorkerHoldings* held = pmq_worker_holdings()) {
        held->rkeStateSet = true;
    }
    pmq_rke_state.store(state);
}

PmqRkeStateScope::~PmqRkeStateScope()
{
    // Idle first, flag second: while the flag is still up, pmq_give_back would at worst store idle
    // a second time.
    pmq_rke_state.store(PMQ_RKE_IDLE);
    if (PmqWorkerHoldings* held = pmq_worker_holdings()) {
        held->rkeStateSet = false;
    }
}

namespace {

constexpr uint8_t kPatternPeriod[] = {0x55, 0x55, 0xFF, 0xFF, 0xAA, 0xAA, 0x00, 0x00, 0x5F, 0xA0};
constexpr size_t kPeriod = sizeof kPatternPeriod;
// 50 bytes make 5 periods of 10; a length that is no multiple of 10 would cut the last period
// short and is refused at compile time.
static_assert(PMQ_BER_BYTES % kPeriod == 0, "the pattern is whole periods");

constexpr std::array<uint8_t, PMQ_BER_BYTES> buildPattern()
{
    std::array<uint8_t, PMQ_BER_BYTES> p{};
    for (size_t i = 0; i < PMQ_BER_BYTES; ++i) {
        p[i] = kPatternPeriod[i % kPeriod];
    }
    return p;
}

// The test bytes as the MCU last delivered them.
struct RkeBytes {
    std::mutex lock;
    uint8_t versions[PMQ_RKE_VERSION_BYTES] = {};
    // Starts as pmq_rke_take_response leaves it, so a take before the first answer also gives
    // eight FF.
    uint8_t response[PMQ_RKE_RESPONSE_BYTES] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    uint8_t rx[PMQ_BER_BYTES] = {};
};

RkeBytes g_bytes;

void store(uint8_t* to, const uint8_t* from, size_t n)
{
    std::lock_guard<std::mutex> hold(g_bytes.lock);
    memcpy(to, from, n);
}

// Copies the block out and, with fill >= 0, sets it to that byte.
void copyOut(uint8_t* from, uint8_t* out, size_t n, int fill)
{
    std::lock_guard<std::mutex> hold(g_bytes.lock);
    memcpy(out, from, n);
    if (fill >= 0) {
        memset(from, fill, n);
    }
}

struct HardKeyBit {
    uint8_t bit;
    uint32_t key;
};
// 0x04 is tested before 0x02: a message with both reports 90.
constexpr HardKeyBit kHardKeyBits[] = {
    {0x04, 90}, {0x08, 91}, {0x02, 88}, {0x01, 89}, {0x10, 93},
};

}  // namespace

constexpr std::array<uint8_t, PMQ_BER_BYTES> pmq_ber_pattern = buildPattern();

int pmq_bit_errors(const uint8_t* a, const uint8_t* b, size_t n)
{
    int errors = 0;
    for (size_t i = 0; i < n; ++i) {
        // The XOR leaves a 1 for each differing bit: 0x55 against 0xFF gives 0xAA, which counts as
        // 4 errors.
        errors += __builtin_popcount(static_cast<unsigned>(a[i] ^ b[i]));
    }
    return errors;
}

void pmq_rke_store_versions(const uint8_t* bytes)
{
    store(g_bytes.versions, bytes, PMQ_RKE_VERSION_BYTES);
}

void pmq_rke_copy_versions(uint8_t* out)
{
    // -1 skips the refill, so the versions stay and can be read again.
    copyOut(g_bytes.versions, out, PMQ_RKE_VERSION_BYTES, -1);
}

void pmq_rke_store_response(const uint8_t* bytes)
{
    store(g_bytes.response, bytes, PMQ_RKE_RESPONSE_BYTES);
}

void pmq_rke_take_response(uint8_t* out)
{
    copyOut(g_bytes.response, out, PMQ_RKE_RESPONSE_BYTES, 0xFF);
}

void pmq_rke_store_rx_bytes(const uint8_t* bytes)
{
    store(g_bytes.rx, bytes, PMQ_BER_BYTES);
}

void pmq_rke_take_rx_bytes(uint8_t* out)
{
    copyOut(g_bytes.rx, out, PMQ_BER_BYTES, 0);
}

std::mutex pmq_keypad_mutex;
uint32_t pmq_keypad_state = PMQ_KEYPAD_IDLE;
uint32_t pmq_keypad_key = 0;

void pmq_keypad_lock_init(void)
{
    static std::once_flag once;
    // Later calls do nothing, so a keypad test that is already armed is not disturbed.
    std::call_once(once, [] {
        std::lock_guard<std::mutex> hold(pmq_keypad_mutex);
        pmq_keypad_state = PMQ_KEYPAD_IDLE;
    });
}

void pmq_keypad_reset(void)
{
    std::lock_guard<std::mutex> hold(pmq_keypad_mutex);
    pmq_keypad_state = PMQ_KEYPAD_IDLE;
}

uint32_t pmq_hard_key_code(uint8_t buttons)
{
    for (const HardKeyBit& k : kHardKeyBits) {
        // The first match in table order wins: 0x18 gives 91, as 0x08 stands before 0x10.
        if ((buttons & k.bit) != 0) {
            return k.key;
        }
    }
    return 0;
}
