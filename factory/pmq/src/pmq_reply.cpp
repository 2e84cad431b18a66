/*
 * Sends replies to the serial port and logs each with the count written against the count wanted.
 * send_result passes its text through unchanged; send_response has pmq_format_response build the
 * reply in a stack buffer first, where only the error text may be shortened.
 */
#include "pmq_reply.h"

#include "pmq_log.h"
#include "pmq_serial.h"

#include <stdio.h>
#include <string.h>

namespace {

constexpr const char* kStatusText[] = {
    "ok",
    "error",
    "timeout",
    "not support",
};
constexpr int kStatusCount = static_cast<int>(sizeof kStatusText / sizeof kStatusText[0]);
// The table is indexed by status, so a status added after the last one without its text stops the
// build here.
static_assert(kStatusCount == PMQ_STATUS_NOT_SUPPORT + 1, "one text per status");

constexpr const char kHead[] = "Error Message=";
constexpr const char kMiddle[] = "\r\nAPI status=";
constexpr const char kTail[] = "\r\n";
constexpr const char kNoError[] = "Non";

}  // namespace

const char* pmq_status_text(int status)
{
    return (status >= 0 && status < kStatusCount) ? kStatusText[status] : kStatusText[PMQ_STATUS_ERROR];
}

size_t pmq_format_response(char* out, size_t size, const char* error, int status)
{
    if (out == nullptr || size == 0) {
        return 0;
    }
    const char* text = (error != nullptr && error[0] != '\0') ? error : kNoError;
    const char* statusText = pmq_status_text(status);
    const size_t fixed = strlen(kHead) + strlen(kMiddle) + strlen(statusText) + strlen(kTail);
    // When even the fixed parts do not fit, the result is an empty text and 0, never half a reply.
    if (fixed + 1 > size) {
        out[0] = '\0';
        return 0;
    }
    // The space left for the error text: with 256 bytes and "ok" the fixed parts take 14 + 13 + 2
    // + 2 = 31, leaving 256 - 1 - 31 = 224 characters.
    size_t room = size - 1 - fixed;
    // Looking one character past the room is enough to tell that a text is too long, without
    // scanning all of it.
    size_t textLen = strnlen(text, room + 1);
    if (textLen > room) {
        textLen = room;
    }
    const int n = snprintf(out, size, "%s%.*s%s%s%s", kHead, static_cast<int>(textLen), text, kMiddle,
                           statusText, kTail);
    return n < 0 ? 0 : static_cast<size_t>(n);
}

void send_result(const char* text)
{
    if (text == nullptr) {
        return;
    }
    const int written = pmq_serial_write(text);
    pmq_log("send_result %d/%d [%s]\n", written, static_cast<int>(strlen(text)), text);
}

void send_response(const char* error, int status)
{
    char reply[PMQ_RESPONSE_MAX];
    const size_t len = pmq_format_response(reply, sizeof reply, error, status);
    const int written = pmq_serial_write_bytes(reply, len);
    pmq_log("send_response %d/%d [%s]\n", written, static_cast<int>(len), reply);
}
