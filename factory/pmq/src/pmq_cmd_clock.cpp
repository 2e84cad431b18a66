// "RTC ReadTime" and "RTC SetCurrentTime": the hardware clock only; the
// system's own clock is left as it is.
#include "device_requests.h"
#include "key_root.h"
#include "pmq_handlers.h"
#include "pmq_log.h"
#include "pmq_reply.h"
#include "pmq_text.h"
#include "unique_fd.h"

#include <ctype.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>

namespace {

constexpr const char kRtcNode[] = "/dev/rtc0";
constexpr size_t kTimeDigits = 14;

UniqueFd openRtc()
{
    const std::string path = keyroot::resolve(kRtcNode);
    return UniqueFd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
}

// The decimal number of the count digits at text.
int digitsValue(const char* text, size_t count)
{
    int value = 0;
    for (size_t i = 0; i < count; ++i) {
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// Puts the yyyyMMddhhmmss at the word's start into tm; false when the word
// does not begin with 14 digits.
bool parseTime(const char* word, struct rtc_time& tm)
{
    if (word == nullptr) {
        return false;
    }
    for (size_t i = 0; i < kTimeDigits; ++i) {
        if (!isdigit(static_cast<unsigned char>(word[i]))) {
            return false;
        }
    }
    tm.tm_year = digitsValue(word, 4) - 1900;
    tm.tm_mon = digitsValue(word + 4, 2) - 1;
    tm.tm_mday = digitsValue(word + 6, 2);
    tm.tm_hour = digitsValue(word + 8, 2);
    tm.tm_min = digitsValue(word + 10, 2);
    tm.tm_sec = digitsValue(word + 12, 2);
    return true;
}

}  // namespace

int pmq_rtc_get_time(char*, std::atomic<int>*)
{
    UniqueFd rtc = openRtc();
    pmq_log("RTC: Get Time\r\n");
    struct rtc_time tm;
    memset(&tm, 0, sizeof tm);
    if (!rtc.valid() || keyroot::rtcReadTime(rtc.get(), &tm) != 0) {
        pmq_log("RTC: ioctl RTC_RD_TIME error\r\n");
        send_response("pmq_rtc_get_time failed", PMQ_STATUS_ERROR);
        return 0;
    }
    char text[64];
    snprintf(text, sizeof text, "Time=%04d%02d%02d%02d%02d%02d\r\n", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
             tm.tm_hour, tm.tm_min, tm.tm_sec);
    send_result(text);
    send_response(nullptr, PMQ_STATUS_OK);
    return 0;
}

int pmq_rtc_set_time(char* line, std::atomic<int>*)
{
    UniqueFd rtc = openRtc();
    if (!rtc.valid()) {
        pmq_log("open %s failed\n", kRtcNode);
        send_response("pmq_rtc_set_time failed", PMQ_STATUS_ERROR);
        return 0;
    }
    pmq_log("RTC: Set Time\r\n");
    // A clock that lost its time cannot be read, yet must still be settable:
    // the fields the text does not set stay zero then.
    struct rtc_time tm;
    memset(&tm, 0, sizeof tm);
    if (keyroot::rtcReadTime(rtc.get(), &tm) != 0) {
        memset(&tm, 0, sizeof tm);
    }
    const char* word = pmq_nth_word(line, 2);
    pmq_log("pmq_rtc_set_time = %s\n", word != nullptr ? word : "");
    if (!parseTime(word, tm)) {
        send_response("pmq_rtc_set_time failed", PMQ_STATUS_ERROR);
        return 0;
    }
    if (keyroot::rtcSetTime(rtc.get(), &tm) != 0) {
        pmq_log("RTC: ioctl RTC_SET_TIME error\r\n");
        send_response("pmq_rtc_set_time failed", PMQ_STATUS_ERROR);
        return 0;
    }
    send_response(nullptr, PMQ_STATUS_OK);
    return 0;
}
