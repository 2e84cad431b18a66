/*
 * Keeps the year and the last-update stamp in the shared InfoManager and sets the system clock
 * from a factory file. set_default_time reads one word, has it parsed and checked, passes the year
 * through set_year and then sets the clock with the year that was really stored. The cold-boot
 * test only reads the real-time clock and changes nothing.
 */
#include "im_clock.h"

#include "info_manager.h"
#include "ui_services.h"

#include "calendar_days.h"
#include "key_root.h"
#include "logging.h"

#include <ctype.h>
#include <stdio.h>
#include <time.h>

#include <string>

namespace {

constexpr const char* kDefaultTimeFile = "/factory/default_time";
constexpr int kDefaultTimeDigits = 14;
constexpr int kDefaultTimeWordMax = 19;
constexpr int kRtcUnset = 1970;
constexpr int kFirstDefaultYear = 2000;

struct DateTime {
    int year, month, day, hour, minute, second;
};

constexpr DateTime kFallbackTime = {2013, 7, 1, 17, 22, 0};

// Does not check its input: the caller makes sure that all n characters are digits.
int digits(const char* s, int n)
{
    int v = 0;
    for (int i = 0; i < n; ++i) {
        v = v * 10 + (s[i] - '0');
    }
    return v;
}

// "YYYYMMDDhhmmss" at the start of word, as a valid date and time.
bool parseDefaultTime(const char* word, DateTime& t)
{
    // A shorter word stops here at its terminating zero, so nothing past it is read. Characters
    // after the fourteenth are ignored.
    for (int i = 0; i < kDefaultTimeDigits; ++i) {
        if (!isdigit(static_cast<unsigned char>(word[i]))) {
            return false;
        }
    }
    t = DateTime{digits(word, 4),     digits(word + 4, 2),  digits(word + 6, 2),
                 digits(word + 8, 2), digits(word + 10, 2), digits(word + 12, 2)};
    // The month is tested before daysInMonth uses it. "20150229120000" fails because that February
    // has 28 days.
    return t.year >= kFirstDefaultYear && t.month >= 1 && t.month <= 12 && t.day >= 1 &&
           t.day <= core::daysInMonth(t.year, t.month) && t.hour <= 23 && t.minute <= 59 && t.second <= 59;
}

}  // namespace

uint32_t get_year()
{
    return getInfoManager()->year.load(std::memory_order_relaxed);
}

void set_year(uint32_t year)
{
    if (year < IM_YEAR_MIN || year > IM_YEAR_MAX) {
        year = IM_YEAR_FALLBACK;
    }
    getInfoManager()->year.store(year, std::memory_order_relaxed);
}

void reset_last_update_time()
{
    const time_t now = keyroot::now();
    getInfoManager()->last_update_time.store(static_cast<uint32_t>(now - IM_LAST_UPDATE_RESET_AGE),
                                             std::memory_order_relaxed);
}

bool is_cold_boot()
{
    const int year = get_rtc_year();
    log_warn(LOG_MODULE_INFO_MANAGER, "[%s]CLOCK rtc year = %d", __func__, year);
    if (year == 0) {
        log_warn(LOG_MODULE_INFO_MANAGER, "[%s]Invalid rtc year", __func__);
        return true;
    }
    return year == kRtcUnset;
}

void set_default_time()
{
    const std::string path = keyroot::resolve(kDefaultTimeFile);
    FILE* f = fopen(path.c_str(), "r");
    if (f == nullptr) {
        log_warn(LOG_MODULE_INFO_MANAGER, "[%s]CLOCK Can't open default time file", __func__);
        return;
    }
    char word[kDefaultTimeWordMax + 1] = {};
    // The width 19 has to stay equal to kDefaultTimeWordMax, which leaves one byte for the
    // terminating zero. An empty file gives no word and takes the fallback branch.
    const int n = fscanf(f, "%19s", word);
    fclose(f);
    DateTime t{};
    if (n == 1 && parseDefaultTime(word, t)) {
        log_info(LOG_MODULE_INFO_MANAGER, "[%s]CLOCK settime success ", __func__);
        set_year(static_cast<uint32_t>(t.year));
    } else {
        log_warn(LOG_MODULE_INFO_MANAGER, "[%s]CLOCK wrong format", __func__);
        t = kFallbackTime;
        set_year(static_cast<uint32_t>(t.year));
    }
    // Uses get_year rather than t.year so that clock and stored year agree: 2150 passes the
    // parser, but set_year turns it into 2013.
    setSystemTime(static_cast<int>(get_year()), t.month, t.day, t.hour, t.minute, t.second);
}
