// What the climate pages share: the page-side timer records, the timer being
// edited, the two-digit time texts of the time pickers, sending one timer to
// the vehicle, switching climatisation at once with its small switch state,
// and when a timer fires next. Everything but the switch state is touched on
// the UI thread only.
#pragma once

#include "climate_timer.h"
#include "mutex_lock.h"

#include <pthread.h>
#include <stdint.h>
#include <time.h>

// Climate timers 1 (id 4), 2 (id 5) and the additional timer (id 7) of the
// climate detail page, and the copy being edited.
extern ClimateTimer ac_timer1, ac_timer2, ac_timer4, ac_tmptimer;
// The plug-in hybrid's four departure timers (ids 4 to 7) and the copy being
// edited.
extern ClimateTimer acPHEVTimer1, acPHEVTimer2, acPHEVTimer3, acPHEVTimer4, acPHEVCurrent;
// Timer id of ac_tmptimer / acPHEVCurrent; 255 while none is being edited.
extern uint32_t settingTimerId;
extern uint32_t phevSettingTimerId;

// "00" .. "59", "00" .. "23", "01" .. "12" twice; hours_num points at the
// table of the vehicle's clock mode.
extern const char min_num[60][3];
extern const char hours_num_24[24][3];
extern const char hours_num_12[24][3];
extern const char (*hours_num)[3];
// Points hours_num at the 12-hour table when the vehicle's coding asks for
// the 12-hour clock, else at the 24-hour one.
void select_hours_num(void);

// The climate switch state: what the key believes of climatisation and
// whether a switch request still waits for the vehicle. Its own mutex.
struct ClimateSwitchState {
    pthread_mutex_t mutex;
    uint8_t g_ac_on;
    uint8_t g_waiting_vehicle;
    uint8_t lastInRange;
};
extern ClimateSwitchState g_ac_switch;

// The climate switch state's mutex, held for a scope.
class [[nodiscard]] ClimateSwitchLock : public MutexLock {
public:
    ClimateSwitchLock() : MutexLock(&g_ac_switch.mutex) {}
};

// The key's clock in local time.
struct tm climate_local_now(void);
// The vehicle accepted the last climate request (status 0 or 8).
bool climate_request_accepted(void);
// In power states 2 to 5 the vehicle may still switch the climate: an
// answer that does not show it yet is asked for again.
bool climate_power_state_may_follow(void);

// Loads a page-side record from the store entry of timer id (4 to 7) and
// writes the id into it. A record without a store entry is left alone.
void load_climate_timer(ClimateTimer* timer, uint32_t id);

// Bit i of the mask is weekday flag i (Monday first); bit 7 is 0.
uint8_t climate_timer_weekday_mask(const ClimateTimer* timer);
// Sends one timer with the requested active state (climate request 0x50).
// The link's result; 1 and nothing sent for an id outside 4..7.
int send_timer_info(uint32_t id, ClimateTimer timer, uint8_t on);
// Starts (1) or stops (0) climatisation unless the key believes it is
// already so.
void turn_on_ac(uint8_t on);
void update_ac_status_from_vehicle(void);
void update_ac_status_by_connection_change(void);

// The weekday (0 = Sunday) when the timer fires next and the seconds until
// then in *seconds; -1 and 604801 s for an inactive timer or one without a
// weekday. Local time of the key's clock.
int get_latest_next_day(uint8_t mask, uint32_t minute, uint32_t hour, uint8_t active, int32_t* seconds);
// The active departure timer that fires soonest into *timer (untouched when
// none is active) and its weekday, or -1.
int find_most_recent_phev_timer(ClimateTimer** timer);
