/*
 * Supplies the entry action, exit action and next-state rule of each lifecycle state; the state
 * machine calls them through its table. From PowerOff the path leads through StartUp to either
 * RunCharging or RunMain, depending on charger and battery. RunMain reaches real or soft suspend
 * by way of PrepareForSuspend, RunCharging goes there directly, and both come back to their run
 * state on waking. Rules measure time by counting their own calls, so their limits hold only at
 * the 10 ms step. The counters are unguarded and outlive a state change, so they belong to the
 * lifecycle thread.
 */
#include "lifecycle_states.h"

#include "devctrl.h"
#include "fw_version.h"
#include "im_key_state.h"
#include "im_lifecycle_hooks.h"
#include "lifecycle_hooks.h"
#include "lifecycle_manager.h"
#include "logging.h"
#include "pages.h"
#include "qas_message.h"
#include "statehandler.h"
#include "ui_lifecycle.h"

#include <lite/core.h>
#include <lite/event_loop.h>

#include <stdlib.h>
#include <unistd.h>

namespace lifecycle_manager {

namespace {

constexpr int kChargerFull = 0xFFFE;
constexpr int kChargerCharging = 0xFFFD;
constexpr int kChargerDischarging = 0xFFFC;
// Below this the key does not start; at or below the wireless limit it does
// not keep charging wirelessly.
constexpr int kStartCapacityLimit = 37;
constexpr int kWirelessCapacityLimit = 38;

constexpr int kLifecycle = LOG_MODULE_LIFECYCLE_MANAGER;

// Steps and flags kept between steps of the lifecycle thread.
uint32_t g_prepareCounter = 0;
// Charging is assumed until a discharging reading clears the flag; a full reading leaves it as it
// is.
uint8_t g_runChargingSeen = 1;
uint32_t g_runDischargeCounter = 0;
uint32_t g_runSuspendCounter = 0;
uint8_t g_softChargingSeen = 1;
uint32_t g_softDischargeCounter = 0;

// Rules call this before they return PowerOff, so the screen is queued before onEnterPowerOff
// runs.
void postGoodbyeScreen() { lite_enqueue_window_timeout(0, show_goodbye_screen, 0, nullptr); }

}  // namespace

// Leaves the state of lifecycleManager untouched; a test sets that separately with setState.
void resetLifecycleCounters()
{
    g_prepareCounter = 0;
    g_runChargingSeen = 1;
    g_runDischargeCounter = 0;
    g_runSuspendCounter = 0;
    g_softChargingSeen = 1;
    g_softDischargeCounter = 0;
}

// PowerOffCharging

void onEnterPowerOffCharging()
{
    log_info(kLifecycle, "onEnterPowerOffCharging");
    devCtrlOnEnterPowerOff();
    lifecyclePowerOff();
}

void onExitPowerOffCharging() { log_info(kLifecycle, "onExitPowerOffCharging"); }

// Asked only if the power-off call came back. The state then stays, and since entry actions run on
// a change only, the call is not repeated.
uint32_t getNextStateAfterPowerOffCharging() { return PowerOffCharging; }

// PowerOff

void onEnterPowerOff()
{
    log_info(kLifecycle, "onEnterPowerOff");
    uiOnEnterPowerOff();
    infoManagerOnEnterPowerOff();
    spiOnEnterPowerOff();
    // Blocks the lifecycle thread for two seconds before the peripherals are switched off.
    sleep(2);
    devCtrlOnEnterPowerOff();
    lifecyclePowerOff();
}

// Runs on the first step after program start and brings up devices, MCU link, graphics, info
// manager and UI in that order.
void onExitPowerOff()
{
    log_info(kLifecycle, "onExitPowerOff");
    devCtrlOnExitPowerOff();
    spiOnExitPowerOff();
    // Both variables must be set before lite_open for the library to find them while opening.
    setenv("LITE_NO_THEME", "1", 1);
    setenv("LITE_NO_CURSOR", "1", 1);
    (void)lite_open(nullptr, nullptr);
    infoManagerOnExitPowerOff();
    uiOnExitPowerOff();
}

// Serves the program start and also a failed power-off call, after which the key starts up again.
uint32_t getNextStateAfterPowerOff() { return StartUp; }

// StartUp

void onEnterStartUp() { log_info(kLifecycle, "onEnterStartUp"); }

void onExitStartUp() { log_info(kLifecycle, "onExitStartUp"); }

uint32_t getNextStateAfterStartUp()
{
    if (devctrl_get_batt_charging() == kChargerCharging) {
        return StartUpCharging;
    }
    const int capacity = getBattCapacity();
    // A capacity of 38 starts the key and 37 shuts it down. A full charger reading is not the
    // charging one, so it is judged by capacity too.
    if (capacity > kStartCapacityLimit) {
        return StartUpMain;
    }
    log_warn(kLifecycle, "No charging, capacity:%d  system shutdown\n", capacity);
    return PowerOff;
}

// StartUpCharging

void onEnterStartUpCharging()
{
    log_info(kLifecycle, "onEnterStartUpCharging");
    uiOnEnterStartUpWhenCharging();
}

void onExitStartUpCharging() { log_info(kLifecycle, "onExitStartUpCharging"); }

uint32_t getNextStateAfterStartUpCharging() { return RunCharging; }

// StartUpMain

void onEnterStartUpMain()
{
    log_info(kLifecycle, "onEnterStartUpMain");
    uiOnEnterStartUpMain();
}

void onExitStartUpMain()
{
    log_info(kLifecycle, "onExitStartUpForRun");
    devCtrlOnExitStartUpMain();
    uiOnExitStartUpMain();
}

uint32_t getNextStateAfterStartUpMain() { return RunMain; }

// RunCharging

void onEnterRunCharging()
{
    log_info(kLifecycle, "onEnterRunCharging");
    devCtrlOnEnterRunCharging();
    // Drops an earlier press, which would otherwise send the first step of the rule straight to
    // StartUpMain. A press that ended soft suspend is therefore used up here, and starting the key
    // takes another.
    setPowerOffButton(0);
    uiOnEnterRunCharging();
}

void onExitRunCharging()
{
    log_info(kLifecycle, "onExitRunCharging1");
    setPowerOffButton(0);
    devCtrlOnExitRunCharging();
    uiOnExitRunCharging();
}

// Checks the button first, then a lost charger, then the time on the charging screen. The charger
// flag changes only on a clear charging or discharging reading, so the discharge count goes on
// through other readings until charging is seen again.
uint32_t getNextStateAfterRunCharging()
{
    if (getPowerOffButton() != 0) {
        log_info(kLifecycle, "io button press detected");
        return StartUpMain;
    }
    if (devctrl_get_batt_charging() != kChargerFull) {
        if (devctrl_get_batt_charging() == kChargerCharging && g_runChargingSeen != 1) {
            g_runChargingSeen = 1;
            log_info(kLifecycle, "detected charging");
        } else if (devctrl_get_batt_charging() == kChargerDischarging && g_runChargingSeen != 0) {
            log_info(kLifecycle, "detected discharging");
            g_runChargingSeen = 0;
            g_runDischargeCounter = 0;
        }
    }
    if (g_runChargingSeen != 1) {
        ++g_runDischargeCounter;
        // The step that detects discharging already counts as 1, so the 51st step powers off,
        // after about half a second.
        if (g_runDischargeCounter > LifecycleManagerTimings::getMaxDischargingTime()) {
            log_info(kLifecycle, "charging is stopped");
            return PowerOffCharging;
        }
    }
    // 1500 steps, or 15 seconds, stay on the charging screen; the next one chooses how to suspend.
    if (g_runSuspendCounter < LifecycleManagerTimings::getSuspendTimeInCharging()) {
        ++g_runSuspendCounter;
        return RunCharging;
    }
    g_runSuspendCounter = 0;
    // A capacity of 38 powers off, 39 goes on to suspend.
    if (devctrl_is_wireless_charging() && getBattCapacity() <= kWirelessCapacityLimit) {
        log_warn(kLifecycle, "wireless charing is active, but battery < BATTERY_LIMIT_VALUE");
        return PowerOffCharging;
    }
    if (devctrl_support_wl_real_suspend() && devctrl_is_wireless_charging() && !devctrl_is_usb_charging()) {
        log_info(kLifecycle, "wireless charging");
        return SuspendCharging;
    }
    log_info(kLifecycle, "usb charging");
    // Taken for USB charging, and also for wireless charging when devctrl_support_wl_real_suspend
    // says no.
    return SoftSuspendCharging;
}

// RunMain

void onEnterRunMain()
{
    log_info(kLifecycle, "onEnterRun");
    log_info(kLifecycle, "entering_active1");
    devCtrlOnEnterRunMain();
    spiOnEnterRunMain();
    infoManagerOnEnterRunMain();
    uiOnEnterRunMain();
    devctrl_setup_WLC();
    char fwVersion[20];
    char mcuVersion[20];
    getFwVersion(fwVersion);
    getMcuFwVersion(mcuVersion);
    enableLogging();
    log_info(kLifecycle, "build time: %s %s, fw v%s, mcu v%s", __DATE__, __TIME__, fwVersion, mcuVersion);
}

void onExitRunMain()
{
    log_info(kLifecycle, "onExitRun");
    log_info(kLifecycle, "Entering suspend/display off");
    infoManagerOnExitRunMain();
    spiOnExitRunMain();
}

// The order sets the priority: a critical state or a power-off request wins even when no suspend
// is due. Transport mode matters only once a suspend is required, and then turns it into a
// power-off.
uint32_t getNextStateAfterRunMain()
{
    if (isKeyInCriticalState()) {
        log_warn(kLifecycle, "key is in critical state");
        postGoodbyeScreen();
        return PowerOff;
    }
    if (isPowerOffRequired() != 0) {
        log_info(kLifecycle, "powerOff required");
        postGoodbyeScreen();
        return PowerOff;
    }
    if (isSuspendRequired() == 0) {
        return RunMain;
    }
    if (isTransportModeActive() != 0) {
        log_warn(kLifecycle, "power off due to transport mode");
        postGoodbyeScreen();
        return PowerOff;
    }
    return PrepareForSuspend;
}

// SuspendCharging

void onEnterSuspendCharging()
{
    log_info(kLifecycle, "onEnterSuspendCharging");
    devCtrlOnEnterSuspendCharging();
}

void onExitSuspendCharging() { log_info(kLifecycle, "onExitSuspendCharging"); }

// Asked after the suspend call has returned; entering RunCharging sets up the devices that its
// exit had switched off.
uint32_t getNextStateAfterSuspendCharging() { return RunCharging; }

// SuspendMain

void onEnterSuspendMain()
{
    log_info(kLifecycle, "onEnterSuspend");
    // The UI must be told first, because the device hook may block in the suspend.
    uiOnEnterSuspendMain();
    devCtrlOnEnterSuspendMain();
}

void onExitSuspendMain()
{
    log_info(kLifecycle, "onExitSuspend");
    uiOnExitSuspendMain();
    infoManagerOnExitSuspendMain();
}

uint32_t getNextStateAfterSuspendMain() { return RunMain; }

// SoftSuspendCharging

void onEnterSoftSuspendCharging() { log_info(kLifecycle, "onEnterSoftSuspendCharging"); }

void onExitSoftSuspendCharging() { log_info(kLifecycle, "onExitSoftSuspendCharging"); }

// Works like the charger check in RunCharging but with its own flag and counter, and has no time
// limit while charging lasts. Renewed charging returns to RunCharging.
uint32_t getNextStateAfterSoftSuspendCharging()
{
    if (getPowerOffButton() != 0) {
        log_info(kLifecycle, "io button press detected");
        return RunCharging;
    }
    // Read once, so that all comparisons in this step judge the same value.
    const int charger = devctrl_get_batt_charging();
    if (charger != kChargerFull) {
        if (charger == kChargerCharging && g_softChargingSeen != 1) {
            g_softChargingSeen = 1;
            log_info(kLifecycle, "detected charging");
            return RunCharging;
        }
        if (charger == kChargerDischarging && g_softChargingSeen != 0) {
            log_info(kLifecycle, "detected discharging");
            g_softChargingSeen = 0;
            g_softDischargeCounter = 0;
        }
    }
    if (g_softChargingSeen == 1) {
        return SoftSuspendCharging;
    }
    ++g_softDischargeCounter;
    // Steps 1 to 50 without charging stay here, step 51 powers off.
    if (g_softDischargeCounter <= LifecycleManagerTimings::getMaxDischargingTime()) {
        return SoftSuspendCharging;
    }
    log_info(kLifecycle, "charging is stopped");
    return PowerOffCharging;
}

// SoftSuspendMain

void onEnterSoftSuspendMain()
{
    log_info(kLifecycle, "onEnterSoftSuspendMain");
    uiOnEnterSoftSuspendMain();
}

void onExitSoftSuspendMain()
{
    log_info(kLifecycle, "onExitSoftSuspendMain");
    infoManagerOnExitSoftSuspendMain();
}

uint32_t getNextStateAfterSoftSuspendMain()
{
    // The thread keeps stepping in this state, so the end of the suspend request is found by
    // polling.
    if (isSuspendRequired() != 0) {
        return SoftSuspendMain;
    }
    log_info(kLifecycle, "isSuspendRequired -> false");
    return RunMain;
}

// PrepareForSuspend

void onEnterPrepareForSuspend()
{
    log_info(kLifecycle, "onEnterPrepareForSuspend");
    devCtrlOnEnterPrepareForSuspend();
    uiOnEnterPrepareForSuspend();
    // Called here for both kinds of suspend; neither suspend state's own entry does it.
    spiOnEnterSuspendMain();
}

void onExitPrepareForSuspend() { log_info(kLifecycle, "onExitPrepareForSuspend"); }

uint32_t getNextStateAfterPrepareForSuspend()
{
    if (isSuspendRequired() == 0) {
        // A cancelled suspend clears the count, so the next attempt waits its full time again.
        // Entering RunMain then sets the devices up again.
        g_prepareCounter = 0;
        return RunMain;
    }
    ++g_prepareCounter;
    // Waits 200 steps, or 2 seconds, and decides on the 201st.
    if (g_prepareCounter <= LifecycleManagerTimings::getPrepareForSuspendDuration()) {
        return PrepareForSuspend;
    }
    g_prepareCounter = 0;
    // Real suspend needs USB absent and either supported wireless charging or a discharging
    // battery; every other case, such as wireless charging without that support while the battery
    // is not discharging, gets the soft one.
    if (imIsSupportWirelessRealSuspend() && imIsWirelessCharging() && !imIsUsbCharging()) {
        return SuspendMain;
    }
    if (imIsBattDischarging() && !imIsUsbCharging()) {
        return SuspendMain;
    }
    return SoftSuspendMain;
}

}  // namespace lifecycle_manager
