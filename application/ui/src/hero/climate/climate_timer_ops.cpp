// The climate pages' shared timer records, time texts, timer sending and instant climatisation switch.
#include "climate_timer_ops.h"

#include "climate_slots.h"

#include "info_manager.h"
#include "key_root.h"
#include "pages.h"
#include "qas_message.h"
#include "ui_log.h"
#include "vehicle_predicates.h"

#include <time.h>

// Holds the timer records the climate pages share and does the common work on them: filling them
// from the store, packing and sending them, and finding which fires next. It also keeps the
// climatisation switch, which shows a wish at once and is later corrected by what the vehicle
// reports; its state is touched only under ClimateSwitchLock. The records themselves have no lock
// here.
ClimateTimer ac_timer1, ac_timer2, ac_timer4, ac_tmptimer;
ClimateTimer acPHEVTimer1, acPHEVTimer2, acPHEVTimer3, acPHEVTimer4, acPHEVCurrent;
// 255 lies outside the ids 4 to 7, so send_timer_info rejects it until a real timer is chosen.
uint32_t settingTimerId = 255;
uint32_t phevSettingTimerId = 255;
uint8_t isAdditionalTimerSetting = 0;

const char min_num[60][3] = {
    "00", "01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12", "13", "14", "15", "16", "17",
    "18", "19", "20", "21", "22", "23", "24", "25", "26", "27", "28", "29", "30", "31", "32", "33", "34", "35",
    "36", "37", "38", "39", "40", "41", "42", "43", "44", "45", "46", "47", "48", "49", "50", "51", "52", "53",
    "54", "55", "56", "57", "58", "59",
};
const char hours_num_24[24][3] = {
    "00", "01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12", "13", "14", "15", "16", "17",
    "18", "19", "20", "21", "22", "23",
};
// Indexed by wheel position, not by hour of day: entry 0 is "01" and entry 11 is "12".
const char hours_num_12[24][3] = {
    "01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12", "01", "02", "03", "04", "05", "06",
    "07", "08", "09", "10", "11", "12",
};
// Follows the clock mode only when select_hours_num is called.
const char (*hours_num)[3] = hours_num_24;
ClimateSwitchState g_ac_switch = {PTHREAD_MUTEX_INITIALIZER, 0, 0, 0};

namespace {

constexpr int kFirstTimerId = 4;
constexpr int kLastTimerId = 7;
// One second more than 7 * 86400, so it is later than any real firing time.
constexpr int32_t kNeverFires = 604801;
constexpr int32_t kDay = 86400;
// Climate request status: accepted.
constexpr uint32_t kStatusOk = 0;
constexpr uint32_t kStatusOkToo = 8;

// Negative when the time has passed today: at 10:30, 09:00 gives -3600 - 1800 = -5400. The current
// seconds are ignored.
int32_t secondsFromNow(const struct tm& now, uint32_t hour, uint32_t minute)
{
    return (static_cast<int32_t>(hour) - now.tm_hour) * 3600 + (static_cast<int32_t>(minute) - now.tm_min) * 60;
}

}  // namespace

struct tm climate_local_now(void)
{
    const time_t now = keyroot::now();
    struct tm local {};
    localtime_r(&now, &local);
    return local;
}

bool climate_request_accepted(void)
{
    const uint32_t status = climateStatus();
    return status == kStatusOk || status == kStatusOkToo;
}

bool climate_power_state_may_follow(void)
{
    const uint32_t stPwf = powerState();
    return stPwf >= 2 && stPwf <= 5;
}

void select_hours_num(void)
{
    hours_num = twelveHour() ? hours_num_12 : hours_num_24;
}

// With a null timer or an id the store lacks, the record keeps its old content, id included.
void load_climate_timer(ClimateTimer* timer, uint32_t id)
{
    const ClimaTimerStoreEntry* stored = im_clima_timer_by_id(static_cast<int>(id));
    if (timer == nullptr || stored == nullptr) {
        return;
    }
    fillClimateTimerInfo(timer, stored->mask, static_cast<int>(stored->minute), static_cast<int>(stored->hour),
                         stored->active);
    timer->id = id;
}

// weekday[0] is Monday and bit 0; Monday and Friday give 0x11.
uint8_t climate_timer_weekday_mask(const ClimateTimer* timer)
{
    uint8_t mask = 0;
    for (int i = 0; i < 7; ++i) {
        if (timer->weekday[i] != 0) {
            mask = static_cast<uint8_t>(mask | (1u << i));
        }
    }
    return mask;
}

// Whether the timer is sent as active depends on the argument on, not on the record's own flag. A
// wrong id returns 1 and sends nothing.
int send_timer_info(uint32_t id, ClimateTimer timer, uint8_t on)
{
    if (id < kFirstTimerId || id > kLastTimerId) {
        UI_LOG_WARN("[%s][%d]:Wrong timerID");
        return 1;
    }
    UI_LOG_INFO("[%s][%d]:Timer ID:%d", static_cast<int>(id));
    // Byte 0 reads 0x0A: both two-bit request fields 2.
    return clima_timer_info_send_full(2, 2, climate_timer_weekday_mask(&timer), 0, on != 0 ? 3 : 0,
                                      static_cast<uint8_t>(id), static_cast<uint8_t>(timer.minute),
                                      static_cast<uint8_t>(timer.hour), 0, 0, on != 0 ? 1 : 0);
}

// Expects 0 or 1, as on is compared directly with the stored flag; asking for the state already
// shown sends nothing.
void turn_on_ac(uint8_t on)
{
    {
        const ClimateSwitchLock locked;
        UI_LOG_INFO("[%s][%d]:%s: g_ac_on = %d, turn_on = %d\n", __func__, g_ac_switch.g_ac_on, on);
        if (on == g_ac_switch.g_ac_on) {
            return;
        }
        g_ac_switch.g_ac_on = on;
        // Stays set until the vehicle reports or the connection changes.
        g_ac_switch.g_waiting_vehicle = 1;
        setPreconditionShown(0);
    }
    // The request leaves the switch state free: the link may take its time.
    set_ventilation(on != 0);
}

// The vehicle's state replaces the wished one, even if the request was refused; the precondition
// display returns only on an accepted status.
void update_ac_status_from_vehicle(void)
{
    const ClimateSwitchLock locked;
    UI_LOG_INFO("[%s][%d]:%s: g_ac_on = %d, util_is_ac_on = %d\n", __func__, g_ac_switch.g_ac_on,
                util_is_ac_on() ? 1 : 0);
    g_ac_switch.g_ac_on = util_is_ac_on() ? 1 : 0;
    g_ac_switch.g_waiting_vehicle = 0;
    if (climate_request_accepted()) {
        setPreconditionShown(1);
    }
}

void update_ac_status_by_connection_change(void)
{
    const uint8_t inRange = connected() ? 1 : 0;
    const ClimateSwitchLock locked;
    UI_LOG_INFO("[%s][%d]:%s: g_ac_on = %d, util_is_ac_on = %d\n", __func__, g_ac_switch.g_ac_on,
                util_is_ac_on() ? 1 : 0);
    // Only a real change of connection drops the wished state; a repeated notice leaves a waiting
    // request alone.
    if (inRange != g_ac_switch.lastInRange) {
        g_ac_switch.g_ac_on = util_is_ac_on() ? 1 : 0;
        g_ac_switch.g_waiting_vehicle = 0;
    }
    g_ac_switch.lastInRange = inRange;
}

// Returns the weekday of the next firing, Sunday 0 to Saturday 6, or -1 for none, and puts the
// seconds until then in seconds, which may be null. Only an active of exactly 1 counts.
int get_latest_next_day(uint8_t mask, uint32_t minute, uint32_t hour, uint8_t active, int32_t* seconds)
{
    UI_LOG_DEBUG("[%s][%d]:weekday: %x, timer_min: %x, timer_hr: %x, timer_tim: %x", mask, minute, hour, active);
    int32_t unused = 0;
    int32_t& out = seconds != nullptr ? *seconds : unused;
    out = kNeverFires;
    if (active != 1) {
        return -1;
    }
    const struct tm now = climate_local_now();
    // Monday 1 .. Sunday 7, as the mask's bits count.
    const int today = now.tm_wday == 0 ? 7 : now.tm_wday;
    const int32_t delta = secondsFromNow(now, hour, minute);
    // Without weekdays the timer fires at the next such time: today, the current minute included,
    // or else tomorrow.
    if (mask == 0) {
        if (delta >= 0) {
            out = delta;
            return now.tm_wday;
        }
        out = delta + kDay;
        return (now.tm_wday + 1) % 7;
    }
    const bool aheadToday =
        static_cast<int>(hour) > now.tm_hour || (static_cast<int>(hour) == now.tm_hour && static_cast<int>(minute) > now.tm_min);
    if ((mask & (1u << (today - 1))) != 0 && aheadToday) {
        out = delta;
        return now.tm_wday;
    }
    // Searches from tomorrow round to today next week. On Wednesday at 10:00, 09:00 with mask 0x11
    // reaches Friday at i = 1: 2 * 86400 - 3600 = 169200 seconds.
    int day = today;
    for (int i = 0; i < 7; ++i) {
        day = day == 7 ? 1 : day + 1;
        if ((mask & (1u << (day - 1))) != 0) {
            out = (i + 1) * kDay + delta;
            return day % 7;
        }
    }
    return -1;
}

// Returns the weekday of the timer firing next and its record through timer, if not null. The
// records decide which timers take part, the store supplies their times. With none active it
// returns -1 and leaves timer unset.
int find_most_recent_phev_timer(ClimateTimer** timer)
{
    struct Candidate {
        ClimateTimer* record;
        int id;
    };
    const auto fire = [](int id, int32_t* seconds) {
        const ClimaTimerStoreEntry* stored = im_clima_timer_by_id(id);
        if (stored == nullptr) {
            *seconds = kNeverFires;
            return -1;
        }
        return get_latest_next_day(stored->mask, stored->minute, stored->hour, stored->active, seconds);
    };
    int32_t seconds = -1;
    // Timer 7 goes before the others when active, even if one of them fires sooner.
    if (acPHEVTimer4.active != 0) {
        const int day = fire(7, &seconds);
        if (timer != nullptr) {
            *timer = &acPHEVTimer4;
        }
        return day;
    }
    const Candidate candidates[] = {{&acPHEVTimer1, 4}, {&acPHEVTimer2, 5}, {&acPHEVTimer3, 6}};
    int best = -1;
    int32_t bestSeconds = -1;
    for (const Candidate& c : candidates) {
        if (c.record->active == 0) {
            continue;
        }
        const int day = fire(c.id, &seconds);
        // A candidate with day -1 gives way to the next one; on equal seconds the earlier
        // candidate stays.
        if (best == -1 || seconds < bestSeconds) {
            best = day;
            bestSeconds = seconds;
            if (timer != nullptr) {
                *timer = c.record;
            }
        }
    }
    return best;
}
