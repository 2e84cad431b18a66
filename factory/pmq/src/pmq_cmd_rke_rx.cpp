// The radio's receive test: the receive mode switched on a frequency, and the
// bit error rate of what it received against the test pattern.
#include "cancel_guard.h"
#include "pmq_handlers.h"
#include "pmq_mcu_link.h"
#include "pmq_reply.h"
#include "pmq_rke_state.h"
#include "pmq_text.h"
#include "pmq_words.h"

#include <stdio.h>

namespace {

constexpr const char* kOnOff[] = {"on", "off", nullptr};
constexpr int kOn = 0;
constexpr int kOff = 1;
// A double, so that dividing the integer error count by it keeps the fraction: with one bit in
// eight wrong the rate is 0.125, where integer division would give 0.
constexpr double kPatternBits = PMQ_BER_BYTES * 8.0;

}  // namespace

int pmq_rke_rxmod(char* line, std::atomic<int>*)
{
    char* words[4];
    int index = 0;
    const int n = pmq_split_words(line, words, 4);
    const int word = n == 4 ? pmq_find_keyword(words[3], kOnOff) : -1;
    // The word count is tested first, so a short line never reaches words[2], which the split may
    // have left unset. For "RKE Rxmode 3 on" words[2] is "3" and words[3] is "on".
    if (n != 4 || !pmq_parse_int_word(words[2], &index) || (word != kOn && word != kOff)) {
        send_response("pmq_rke_rxmod: wrong parmater", PMQ_STATUS_ERROR);
        return -1;
    }
    int rc;
    {
        CancelGuard hold;
        if (word == kOn) {
            pmq_register_callback();
        }
        // Just the low byte of the index goes out: 256 becomes 0 and -1 becomes 255, without an
        // error.
        rc = test_rx(word == kOn, static_cast<uint8_t>(index & 0xFF));
    }
    if (rc < 0) {
        send_response("pmq_rke_rxmod: set rxmod failed", PMQ_STATUS_ERROR);
        return -1;
    }
    send_response(nullptr, PMQ_STATUS_OK);
    return 0;
}

int pmq_rke_get_ber(char*, std::atomic<int>*)
{
    uint8_t received[PMQ_BER_BYTES];
    pmq_rke_take_rx_bytes(received);
    const int errors = pmq_bit_errors(received, pmq_ber_pattern.data(), PMQ_BER_BYTES);
    char text[PMQ_BER_BYTES * 2 + 3];
    snprintf(text, sizeof text, "BER=%.3f\r\n", errors / kPatternBits);
    send_result(text);
    send_response(nullptr, PMQ_STATUS_OK);
    if (errors > 0) {
        // The station reads the bytes after the closing reply.
        for (size_t i = 0; i < PMQ_BER_BYTES; ++i) {
            // Each call writes two digits and a terminator that the next call overwrites; the
            // final CR, LF and terminator fill the buffer exactly.
            snprintf(text + 2 * i, 3, "%02X", received[i]);
        }
        snprintf(text + 2 * PMQ_BER_BYTES, 3, "\r\n");
        send_result(text);
    }
    return 0;
}
