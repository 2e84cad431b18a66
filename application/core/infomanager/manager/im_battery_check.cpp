// The battery check: power-off for a flat, cold or missing battery, the
// battery-low and over-temperature overlays, charging off and on, EC_BATT.
#include "im_checks.h"

#include "devctrl.h"
#include "im_events.h"
#include "im_key_state.h"
#include "im_post.h"
#include "ui_services.h"

#include "logging.h"

#include <atomic>
#include <mutex>

namespace {

constexpr int kCounterMax = 10;
constexpr int kCountsToAct = 4;
// One more than kCountsToAct, so the overlay and the charging stop come one run before the
// power-off.
constexpr int kCountsToOverheatPowerOff = 5;
constexpr int kLowCapacity = 44;
constexpr int kCriticalCapacity = 37;
constexpr int kBatteryLowCloseBelow = 38;
constexpr int kLowVoltage = 3579999;  // µV
constexpr int kColdBelow = -50;       // 0.1 °C
constexpr int kOver55From = 550;
// Compared with >, so 600 (60.0 °C) is the first value of the upper band; 550 to 599 is the lower
// one.
constexpr int kOver60Above = 599;
constexpr int kCooledDown = 529;
constexpr int kChargeUpTo = 95;
constexpr int kEventEveryChecks = 10;

constexpr int kDischarging = DEVCTRL_BATT_DISCHARGING;
constexpr int kCharging = DEVCTRL_BATT_CHARGING;
constexpr int kUnknown = DEVCTRL_BATT_UNKNOWN;

// The counters and flags belong to the battery check; it runs on its
// timer's thread and once at start-up, one run at a time.
struct BatteryState {
    int noBattery = 0;
    int lowCapacity = 0;
    int criticalCapacity = 0;
    int lowVoltage = 0;
    int cold = 0;
    int over55 = 0;
    int over60 = 0;
    bool over55Flag = false;
    bool over60Flag = false;
    int lastCode = kUnknown;
    int countdown = 1;
};

std::mutex g_runLock;
BatteryState g_state;
// Set by request_update on any thread.
std::atomic<bool> g_eventRequested{false};

// Counts consecutive hits: three hits, a miss and another hit leave 1, not 4, so one stray reading
// cannot reach kCountsToAct.
void count(int& counter, bool condition)
{
    counter = condition ? (counter < kCounterMax ? counter + 1 : kCounterMax) : 0;
}

bool uiReadyForPowerOff()
{
    return getMainWindow() != nullptr && isUIinitialised() != 0;
}

}  // namespace

void request_update(uint32_t mask)
{
    if ((mask & EC_BATT) != 0) {
        g_eventRequested.store(true);
    }
}

// One run reads the gauge, updates the counters, derives the heat flags, then decides on event,
// power-off, overlays and charging. Later steps use the counters and flags set earlier in the run,
// so the order matters. The critical state at the end follows this run's decision alone.
int battery_check(void* /*arg*/)
{
    std::lock_guard<std::mutex> run(g_runLock);
    BatteryState& s = g_state;
    devctrl_switch_tp_when_Status_changed();

    const int cap = getBattCapacity();
    const int vol = devctrl_get_batt_voltage();
    const int temp = devctrl_get_temperature();
    log_info(LOG_MODULE_INFO_MANAGER, "[%s]$ca%d$", __func__, cap);
    log_info(LOG_MODULE_INFO_MANAGER, "[%s]$vo%d$", __func__, vol);
    log_info(LOG_MODULE_INFO_MANAGER, "[%s]$te%d$", __func__, temp);

    // With the resume flag set, the old streaks no longer count; this run's readings start them
    // again at 1 at most.
    if (get_temperature_resume_flag() != 0) {
        s.over55 = s.over60 = s.lowCapacity = 0;
    }
    count(s.noBattery, cap == -1);
    count(s.lowCapacity, cap >= 0 && cap <= kLowCapacity);
    count(s.criticalCapacity, cap >= 0 && cap <= kCriticalCapacity);
    // An unreadable voltage is -1 and counts as low; an unreadable temperature is 0 and counts as
    // neither cold nor hot.
    count(s.lowVoltage, vol <= kLowVoltage);
    count(s.cold, temp < kColdBelow);
    count(s.over60, temp > kOver60Above);
    // The two heat bands do not overlap, so a reading in one resets the other's counter: 580, 580,
    // 605 leaves over55 at 0 and over60 at 1.
    count(s.over55, temp >= kOver55From && temp <= kOver60Above);

    const bool powerOffWanted = s.criticalCapacity >= kCountsToAct || s.lowVoltage >= kCountsToAct ||
                                s.cold >= kCountsToAct || s.noBattery >= kCountsToAct;
    if (powerOffWanted) {
        log_error(LOG_MODULE_INFO_MANAGER,
                  "[%s]BATT cap %d cap_count %d vol %d vol_count %d temp %d temp_count %d batt_no_count %d ",
                  __func__, cap, s.criticalCapacity, vol, s.lowVoltage, temp, s.cold, s.noBattery);
    }
    // Equality, not >=: the flag holds for the single run where the streak reaches 4, so charging
    // is stopped and the overlay started once per streak.
    if (s.over55 == kCountsToAct) {
        log_error(LOG_MODULE_INFO_MANAGER, "[%s]BATT temp %d temp_50_count %d", __func__, temp, s.over55);
        s.over55Flag = true;
        s.over60Flag = false;
    } else {
        s.over55Flag = false;
    }
    if (s.over60 == kCountsToAct) {
        log_error(LOG_MODULE_INFO_MANAGER, "[%s]BATT temp %d temp_60_count %d", __func__, temp, s.over60);
        s.over60Flag = true;
        s.over55Flag = false;
    } else {
        s.over60Flag = false;
    }

    const bool onUsb = isUsbCharging();
    const int code = getBattCharging();
    log_warn(LOG_MODULE_INFO_MANAGER,
             "[%s]BATT cap %d cap_count %d vol %d vol_count %d temp %d temp_count %d batt_no_count %d ", __func__,
             cap, s.criticalCapacity, vol, s.lowVoltage, temp, s.cold, s.noBattery);

    bool powerOff = false;
    bool due = code != s.lastCode || g_eventRequested.load() || powerOffWanted;
    // From 10, ten runs see 10 down to 1 and stay quiet; the eleventh sees 0 and sends the regular
    // event.
    if (!due) {
        due = s.countdown-- <= 0;
    }
    if (due) {
        s.countdown = kEventEveryChecks;
        g_eventRequested.store(false);
        if (!onUsb || code == kDischarging) {
            if (powerOffWanted) {
                // Reset even when the UI is not ready, so another attempt needs four more bad runs
                // in a row.
                s.noBattery = s.criticalCapacity = s.lowVoltage = s.cold = 0;
                if (uiReadyForPowerOff()) {
                    log_error(LOG_MODULE_INFO_MANAGER, "[%s]BATT poweroff, cap %d vol %d temp %d", __func__, cap,
                              vol, temp);
                    powerOff = true;
                }
            }
            // Charger codes start at 0xFFFC, far above any percentage, so one field carries both:
            // 60 while discharging sends 60, a capacity of 0 sends the code.
            add_event_notify(EC_BATT, 0, cap > 0 && code == kDischarging ? cap : code);
        } else {
            add_event_notify(EC_BATT, 0, code);
        }
    }

    if (!onUsb && (s.over60 >= kCountsToOverheatPowerOff || (get_temperature_resume_flag() != 0 && s.over60Flag))) {
        if (uiReadyForPowerOff()) {
            log_error(LOG_MODULE_INFO_MANAGER, "[%s]Over temperature poweroff, cap %d vol %d temp %d", __func__, cap,
                      vol, temp);
            powerOff = true;
        }
    }

    if (s.lowCapacity == kCountsToAct && get_batterylow_show_state() == 0 && getBatteryLowWindow() != nullptr &&
        (!onUsb || code == kDischarging)) {
        log_error(LOG_MODULE_INFO_MANAGER, "[%s]BATT cap %d batt_low_count %d show battery low screen", __func__,
                  cap, s.lowCapacity);
        add_event_notify(EC_BATT, 0, cap);
        im_post_to_ui(startBatteryLowActivity);
    } else if ((cap > kLowCapacity || cap <= kBatteryLowCloseBelow || code == kCharging) &&
               get_batterylow_show_state() != 0) {
        // Besides recovery and charging, a capacity of 38 or less closes the screen too, as does
        // the missing-battery value -1.
        im_post_to_ui(stopBatteryLowActivity);
        set_batterylow_show_state(0);
    }

    if (code == kCharging) {
        im_reserved_hook_1();
        // lastCode still holds the previous run's code here, so the hook runs only on entering
        // charging; updating lastCode any earlier would silence it.
        if (s.lastCode != kCharging) {
            im_reserved_hook_3();
        }
    }
    s.lastCode = code;

    if (get_temperature_resume_flag() != 0 || s.over55Flag || s.over60Flag) {
        set_temperature_resume_flag(0);
        log_warn(LOG_MODULE_INFO_MANAGER, "[%s]%s: temperature = %d", __func__, __func__, temp);
        if (s.over55Flag || s.over60Flag) {
            log_info(LOG_MODULE_INFO_MANAGER, "deactivate charging due to overtemperature");
            devctrl_enable_charging(false);
        } else if (temp <= kCooledDown && cap <= kChargeUpTo) {
            // Reached only through the resume flag. The gap between 55.0 °C off and 52.9 °C on
            // keeps charging from toggling around one limit.
            log_info(LOG_MODULE_INFO_MANAGER, "activate charging");
            devctrl_enable_charging(true);
        }
        if (s.over60Flag && getTemperatureWindow() != nullptr) {
            // Both levels use the same activity, so the other level's overlay is stopped and its
            // state cleared before this one starts.
            if (get_temperature_fifty_show_state() != 0) {
                im_post_to_ui(stopTemperatureActivity);
                set_temperature_fifty_show_state(0);
            }
            set_temperature_sixty_show_state(1);
            im_post_to_ui(startTemperatureActivity);
        } else if (s.over55Flag && getTemperatureWindow() != nullptr) {
            if (get_temperature_sixty_show_state() != 0) {
                im_post_to_ui(stopTemperatureActivity);
                set_temperature_sixty_show_state(0);
            }
            set_temperature_fifty_show_state(1);
            im_post_to_ui(startTemperatureActivity);
        }
    }

    // 0 stands for an unreadable temperature and must not close the overlay.
    if (temp > 0 && temp <= kCooledDown && get_temperature_show_state() != 0) {
        set_temperature_sixty_show_state(0);
        set_temperature_fifty_show_state(0);
        im_post_to_ui(stopTemperatureActivity);
        s.over55 = s.over60 = 0;
    }

    if (powerOff) {
        set_key_critical_state();
    } else {
        clear_key_critical_state();
    }
    return 0;
}
