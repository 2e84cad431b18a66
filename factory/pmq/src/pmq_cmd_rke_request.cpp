// The raw test exchange with the radio: eight bytes handed to the MCU, its
// acknowledgement awaited, and the radio's answer read by a later command.
#include "cancel_guard.h"
#include "pmq_handlers.h"
#include "pmq_mcu_link.h"
#include "pmq_reply.h"
#include "pmq_rke_state.h"
#include "pmq_words.h"

#include <stdio.h>
#include <unistd.h>

namespace {

constexpr int kAckPolls = 3000;
constexpr useconds_t kPollUs = 1000;
// The command's two words, then the eight numbers.
constexpr int kFirstNumber = 2;
constexpr int kWords = kFirstNumber + PMQ_RKE_RESPONSE_BYTES;

// The eight request bytes, the low byte of each number; false when a number
// is missing or is no hex number.
bool requestBytes(char* line, uint8_t* bytes)
{
    char* words[kWords];
    if (pmq_split_words(line, words, kWords) != kWords) {
        return false;
    }
    for (int i = 0; i < static_cast<int>(PMQ_RKE_RESPONSE_BYTES); ++i) {
        unsigned long v = 0;
        if (!pmq_parse_hex_word(words[kFirstNumber + i], &v)) {
            return false;
        }
        bytes[i] = static_cast<uint8_t>(v & 0xFF);
    }
    return true;
}

void formatBytes(char* out, size_t size, const char* key, const uint8_t* b)
{
    snprintf(out, size, "%s=%02X %02X %02X %02X %02X %02X %02X %02X\r\n", key, b[0], b[1], b[2], b[3], b[4],
             b[5], b[6], b[7]);
}

}  // namespace

int pmq_rke_set_request(char* line, std::atomic<int>*)
{
    PmqRkeStateScope scope(PMQ_RKE_REQUEST_SENT);
    uint8_t bytes[PMQ_RKE_RESPONSE_BYTES];
    if (!requestBytes(line, bytes)) {
        send_response("pmq_rke_set_request wrong parameter", PMQ_STATUS_ERROR);
        return -1;
    }
    char text[64];
    formatBytes(text, sizeof text, "REQUEST", bytes);
    send_result(text);
    {
        CancelGuard hold;
        pmq_register_callback();
        if (test_data_request(bytes) < 0) {
            send_response("pmq_rke_set_request failed", PMQ_STATUS_ERROR);
            return -1;
        }
    }
    for (int i = 0; i < kAckPolls; ++i) {
        if (pmq_rke_state.load() == PMQ_RKE_REQUEST_ACKED) {
            send_response(nullptr, PMQ_STATUS_OK);
            return 0;
        }
        usleep(kPollUs);
    }
    send_response("Timeout", PMQ_STATUS_ERROR);
    return -1;
}

int pmq_rke_get_response(char*, std::atomic<int>*)
{
    uint8_t bytes[PMQ_RKE_RESPONSE_BYTES];
    pmq_rke_take_response(bytes);
    char text[64];
    formatBytes(text, sizeof text, "RESPONSE", bytes);
    send_result(text);
    send_response(nullptr, PMQ_STATUS_OK);
    return 0;
}
