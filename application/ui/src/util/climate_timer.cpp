/*
 * Converts climate timers between the vehicle's stored form and the one the pages edit, and
 * compares the two. fillClimateTimerInfo unpacks the weekday mask and checks the time;
 * isTimeSetCorrect runs the vehicle's stored entry through it so that isEqualTime compares like
 * with like. Deleting the additional timer sends the vehicle a message and changes no local
 * record.
 */
#include "climate_timer.h"

#include "info_manager.h"
#include "lang_lookup.h"
#include "logging.h"
#include "qas_message.h"

#include <string.h>

namespace {

constexpr int kFirstTimerId = 4;
constexpr int kLastTimerId = 7;
constexpr uint8_t kAdditionalTimer = 7;

constexpr const char* kWeekdayTags[7] = {
    "LS_AC_LABEL_WEEK_SU", "LS_AC_LABEL_WEEK_MO", "LS_AC_LABEL_WEEK_TU", "LS_AC_LABEL_WEEK_WE",
    "LS_AC_LABEL_WEEK_TH", "LS_AC_LABEL_WEEK_FR", "LS_AC_LABEL_WEEK_SA",
};

}  // namespace

void fillClimateTimerInfo(ClimateTimer* timer, uint8_t weekdayMask, int minute, int hour, uint8_t active)
{
    if (timer == nullptr) {
        return;
    }
    for (int i = 0; i < 7; ++i) {
        // Bit i goes to entry i: a mask of 0x22 sets entries 1 and 5.
        timer->weekday[i] = static_cast<uint8_t>((weekdayMask >> i) & 1);
    }
    const bool minuteOk = minute >= 0 && minute <= 59;
    const bool hourOk = hour >= 0 && hour <= 23;
    timer->minute = minuteOk ? minute : 0;
    timer->hour = hourOk ? hour : 0;
    timer->active = active;
    // A bad part is stored as 0 and the timer marked invalid, so 24:30 becomes 0:30 with invalid 1
    // and can be told from a real 0:30.
    timer->invalid = minuteOk && hourOk ? 0 : 1;
}

bool isEqualTime(const ClimateTimer* a, const ClimateTimer* b)
{
    if (a == nullptr || b == nullptr) {
        return false;
    }
    // The active flag is left out: timers that differ only in being switched on count as equal.
    return a->hour == b->hour && a->minute == b->minute && memcmp(a->weekday, b->weekday, sizeof a->weekday) == 0 &&
           a->invalid == b->invalid;
}

// Compares the weekdays only, not the time. Neither pointer may be null, unlike in isEqualTime.
int isSettingTimeChange(const ClimateTimer* a, const ClimateTimer* b)
{
    return memcmp(a->weekday, b->weekday, sizeof a->weekday) != 0 ? 1 : 0;
}

bool isTimeSetCorrect(int timerId, const ClimateTimer* screen)
{
    if (screen == nullptr) {
        return false;
    }
    if (timerId < kFirstTimerId || timerId > kLastTimerId) {
        log_error(LOG_MODULE_VEK_UI, "[%s][%d]:Wrong timerID: %d", __func__, __LINE__, timerId);
        return false;
    }
    const ClimaTimerStoreEntry* stored = im_clima_timer_by_id(timerId);
    // A stored time out of range never matches, even if the screen's timer is invalid too.
    if (stored == nullptr || stored->minute > 59 || stored->hour > 23) {
        return false;
    }
    ClimateTimer vehicle{};
    fillClimateTimerInfo(&vehicle, stored->mask, static_cast<int>(stored->minute), static_cast<int>(stored->hour),
                         stored->active);
    return isEqualTime(&vehicle, screen);
}

int delete_aditional_timer(void)
{
    // Timer 7 is sent with all other fields 0.
    clima_timer_info_send_full(0, 0, 0, 0, 0, kAdditionalTimer, 0, 0, 0, 0, 0);
    return 0;
}

const char* get_weekday_shortcut(int index)
{
    // Index 0 is Sunday; outside 0 to 6 the caller gets null and must be ready for it.
    if (index < 0 || index > 6) {
        log_error(LOG_MODULE_VEK_UI, "[%s][%d]:Wrong Weekday: %d", __func__, __LINE__, index);
        return nullptr;
    }
    return get_lang_str_by_tag(kWeekdayTags[index]);
}
