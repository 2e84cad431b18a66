/*
 * Turns time stamps into local-time text and sets, compares or tests dates against the key's
 * clock. The current moment comes from keyroot::now(), so the texts, the comparison and the
 * past-month test share one clock. Setting and comparing both pass their calendar fields through
 * localToStamp and therefore read the same fields as the same moment.
 */
#include "time_format.h"

#include "format_str.h"
#include "im_formats.h"
#include "lang_lookup.h"

#include "device_requests.h"
#include "key_root.h"

#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

namespace {

constexpr size_t kFormatBufferSize = 96;
constexpr int kClockTolerance = 5;
constexpr const char* kRtcDevice = "/dev/rtc0";
constexpr const char* kRtcFollowsClock = "/sbin/hwclock -w";

struct tm localNow()
{
    const time_t now = keyroot::now();
    struct tm t;
    localtime_r(&now, &t);
    return t;
}

time_t localToStamp(int year, int month, int day, int hour, int minute, int second)
{
    struct tm t;
    memset(&t, 0, sizeof t);
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // With -1 mktime works out from the zone's rules whether summer time applies; the 0 left by
    // memset would declare standard time and shift summer dates.
    t.tm_isdst = -1;
    return mktime(&t);
}

}  // namespace

hour12_t convertHourTo12h(int hour)
{
    hour12_t h;
    h.pm = hour > 11 ? 1 : 0;
    h.hour = hour == 0 ? 12 : (hour > 12 ? hour - 12 : hour);
    return h;
}

int formatTimeStr(time_t stamp, char* out, size_t size)
{
    const struct tm today = localNow();
    struct tm then;
    localtime_r(&stamp, &then);
    const bool sameYear = then.tm_year == today.tm_year;
    const char* dateFormat = get_date_format();
    const char* timeFormat = get_time_format();
    char format[kFormatBufferSize];
    memset(format, 0, sizeof format);
    if (sameYear && then.tm_yday == today.tm_yday) {
        // The result is itself a strftime pattern, filled from then below, so a per cent sign in
        // the translated text counts as a conversion there.
        format_str(format, sizeof format, get_lang_str_by_tag("LS_UPDATED"), timeFormat);
    } else if (sameYear && then.tm_yday == today.tm_yday - 1) {
        format_str(format, sizeof format, get_lang_str_by_tag("LS_YESTERDAY"), timeFormat);
    } else {
        format_str(format, sizeof format, get_lang_str_by_tag("LS_LAST_UPDATED"), dateFormat, timeFormat);
    }
    // strftime returns 0 when text and terminator do not fit in size; the contents of out are then
    // unspecified.
    return static_cast<int>(strftime(out, size, format, &then));
}

int formatTimeStrWithNoon(time_t stamp, char* out, size_t size)
{
    struct tm t;
    localtime_r(&stamp, &t);
    return static_cast<int>(strftime(out, size, is_12hr_time_format() ? "%I:%M %p" : "%H:%M", &t));
}

int setSystemTime(int year, int month, int day, int hour, int minute, int second)
{
    struct timeval tv;
    tv.tv_sec = localToStamp(year, month, day, hour, minute, second);
    tv.tv_usec = 0;
    // The system clock must be set first, because hwclock -w copies it to the hardware clock.
    keyroot::setTimeOfDay(&tv);
    return keyroot::runCommand(kRtcFollowsClock);
}

int cmpSystemTime(int year, int month, int day, int hour, int minute, int second)
{
    const time_t given = localToStamp(year, month, day, hour, minute, second);
    // A difference of 5 still gives 0, 6 or -6 gives 1.
    const long long diff = static_cast<long long>(given) - static_cast<long long>(keyroot::now());
    return llabs(diff) > kClockTolerance ? 1 : 0;
}

int get_rtc_year(void)
{
    const int fd = open(keyroot::resolve(kRtcDevice).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return 0;
    }
    struct rtc_time tm;
    memset(&tm, 0, sizeof tm);
    const int rc = keyroot::rtcReadTime(fd, &tm);
    close(fd);
    // tm_year counts from 1900, so 124 gives 2024; 0 stands for a failed open or read.
    return rc == 0 ? tm.tm_year + 1900 : 0;
}

int is_past_time(int year, int month)
{
    const struct tm now = localNow();
    const int currentYear = now.tm_year + 1900;
    return year < currentYear || (year == currentYear && month < now.tm_mon + 1) ? 1 : 0;
}
