// The charging end time message under the charging ring: when the vehicle will be charged.
#include "charging_ring.h"

#include <stdio.h>

namespace {

// The vehicle sends 0xFFFC to 0xFFFF when it knows no time.
constexpr uint32_t kInvalidMask = 0xFFFC;
constexpr long kDaySeconds = 86400;
constexpr int kNoon = 12;

}  // namespace

ChargingEnd chargingEndTime(uint32_t minutes, time_t now, bool twelveHour, char* out, size_t size, int* weekday)
{
    if (size > 0) {
        out[0] = '\0';
    }
    if ((minutes & kInvalidMask) == kInvalidMask) {
        return CHARGING_END_INVALID;
    }
    const long seconds = static_cast<long>(minutes) * 60;
    const time_t end = now + seconds;
    struct tm local {};
    localtime_r(&end, &local);
    if (twelveHour) {
        const int hour = local.tm_hour % kNoon == 0 ? kNoon : local.tm_hour % kNoon;
        snprintf(out, size, "%02d:%02d %s", hour, local.tm_min, local.tm_hour < kNoon ? "am" : "pm");
    } else {
        snprintf(out, size, "%02d:%02d", local.tm_hour, local.tm_min);
    }
    if (weekday != nullptr) {
        *weekday = local.tm_wday;
    }
    return seconds >= kDaySeconds ? CHARGING_END_ANOTHER_DAY : CHARGING_END_TODAY;
}
