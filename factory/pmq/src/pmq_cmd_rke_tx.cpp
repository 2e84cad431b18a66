// The radio's transmit tests: the test pattern sent with a frequency and
// power index, and the simulated presses of the key's five radio buttons.
#include "cancel_guard.h"
#include "pmq_handlers.h"
#include "pmq_reply.h"
#include "pmq_rke_state.h"
#include "pmq_text.h"

#include "qas_message.h"

#include <ctype.h>
#include <stdlib.h>
#include <string.h>

namespace {

constexpr const char* kOnOff[] = {"on", "off", nullptr};
constexpr int kOn = 0;
constexpr int kOff = 1;

// The same text for every key, braces and all: the station matches it so.
constexpr const char kTxPowerFailure[] = "pmq_rke_{key}_txmode failed";

struct TxPowerKey {
    int key;
    uint8_t flag;  // the flag of test_simulate_hardkeys, first argument 0x01
};

constexpr TxPowerKey kTxPowerKeys[] = {
    {88, 0x01}, {89, 0x02}, {90, 0x04}, {91, 0x08}, {92, 0x10},
};

const TxPowerKey* findKey(int key)
{
    for (const TxPowerKey& k : kTxPowerKeys) {
        if (k.key == key) {
            return &k;
        }
    }
    return nullptr;
}

int simulateKey(uint8_t flag)
{
    CancelGuard hold;
    return test_simulate_hardkeys((flag & 0x01) != 0, (flag & 0x02) != 0, (flag & 0x04) != 0, (flag & 0x08) != 0,
                                  (flag & 0x10) != 0);
}

}  // namespace

int pmq_rke_set_txmode(char* line, std::atomic<int>*)
{
    // "0x" and then the frequency index digit and the power index digit.
    const char* token = pmq_nth_word(line, 2);
    if (token == nullptr || strlen(token) < 3 || !isxdigit(static_cast<unsigned char>(token[2]))) {
        send_response("pmq_rke_set_txmode failed", PMQ_STATUS_ERROR);
        return -1;
    }
    const unsigned long mode = strtoul(token + 2, nullptr, 16);
    uint8_t payload[PMQ_BER_BYTES + 1];
    memcpy(payload, pmq_ber_pattern.data(), PMQ_BER_BYTES);
    payload[PMQ_BER_BYTES] = static_cast<uint8_t>(mode & 0xFF);
    int rc;
    {
        CancelGuard hold;
        rc = test_tx(payload);
    }
    if (rc < 0) {
        send_response("pmq_rke_set_txmode failed", PMQ_STATUS_ERROR);
        return -1;
    }
    send_response(nullptr, PMQ_STATUS_OK);
    return 0;
}

int pmq_rke_key_txmode(int key, char* line)
{
    const TxPowerKey* k = findKey(key);
    if (k == nullptr) {
        return -1;
    }
    const int word = pmq_find_keyword(pmq_nth_word(line, 3), kOnOff);
    if (word == kOff) {
        send_response(nullptr, PMQ_STATUS_OK);
        return 0;
    }
    if (word != kOn || simulateKey(k->flag) < 0) {
        send_response(kTxPowerFailure, PMQ_STATUS_ERROR);
        return -1;
    }
    send_response(nullptr, PMQ_STATUS_OK);
    return 0;
}

int pmq_rke_88_txpower(char* line, std::atomic<int>*)
{
    return pmq_rke_key_txmode(88, line);
}

int pmq_rke_89_txpower(char* line, std::atomic<int>*)
{
    return pmq_rke_key_txmode(89, line);
}

int pmq_rke_90_txpower(char* line, std::atomic<int>*)
{
    return pmq_rke_key_txmode(90, line);
}

int pmq_rke_91_txpower(char* line, std::atomic<int>*)
{
    return pmq_rke_key_txmode(91, line);
}

int pmq_rke_92_txpower(char* line, std::atomic<int>*)
{
    return pmq_rke_key_txmode(92, line);
}
