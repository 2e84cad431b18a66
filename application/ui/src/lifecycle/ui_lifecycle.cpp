/*
 * Brings up the windows, the state machine and the event loop, then keeps the UI thread and the
 * state handler in step with the power state. uiOnExitStartUpMain builds everything in a fixed
 * order and starts the thread last; uiOnEnterSuspendMain stops that thread and uiOnExitSuspendMain
 * starts a new one. These hooks share the thread id in g_uiThreadId, which is 0 from a stop until
 * the next start. Apart from the first, a start must therefore follow a stop.
 */
#include "ui_lifecycle.h"

#include "activity_list.h"
#include "devctrl.h"
#include "im_init.h"
#include "info_manager.h"
#include "info_manager_slots.h"
#include "lockscreen_entry.h"
#include "logging.h"
#include "pages.h"
#include "qas_message.h"
#include "state.h"
#include "statehandler.h"
#include "thread_handler_api.h"
#include "ui_activity.h"
#include "ui_log.h"
#include "vek-zol.h"

#include <lite/event_loop.h>

#include <atomic>
#include <unistd.h>

namespace {

constexpr unsigned kUiBudgetSec = 2;
constexpr unsigned kUiCycleUs = 100;
constexpr int kElectricDriveMotor = 9;
constexpr int kEventLockScreenMotor = 9;
constexpr uint8_t kRcpLeave = 1;
constexpr uint8_t kRcpStop = 0x20;

std::atomic<unsigned long> g_uiThreadId{0};

// Overwrites the stored id without looking at it, so a thread still running here would lose the id
// needed to stop it.
void startUiThread() { g_uiThreadId.store(start_thread(uiMainThread, nullptr, kUiBudgetSec, kUiCycleUs)); }

// Logged under the name of the hook that asks for it.
void refreshPageBehindLockScreen(const char* hook)
{
    // The lock screen's row keeps the page it covers in back. The refresh flag is set only when
    // that page had a willAppear to call.
    const int back = uiStates[UI_STATE_LOCKSCREEN].back;
    UI_LOG_DEBUG("[%s][%d]:%s:Try to refresh hero= %d\n", hook, back);
    uiStateEntry_t* behind = getUiStateRow(back);
    if (behind != nullptr && behind->activity != nullptr && behind->activity->willAppear != nullptr) {
        behind->activity->willAppear(behind->activity);
        setUiFlag(getUiControlObj(), UI_FLAG_REFRESH_PENDING);
    }
}

}  // namespace

void uiOnExitPowerOff(void) {}

void uiOnEnterPowerOff(void)
{
    if (get_isRCPheroPage() != 0) {
        UI_LOG_INFO("[%s][%d]:poweroff in RCP");
        // The leave code closes a move without stopping the vehicle: a
        // finger still on an arrow gets its stop first.
        if (rcp_move_open() != 0) {
            rcp_button(kRcpStop);
        }
        rcp_button(kRcpLeave);
    }
    UI_LOG_INFO("[%s][%d]:Battery Info before power off capacity=%d volt=%d temp=%d \n", devctrl_get_batt_capacity(),
                devctrl_get_batt_voltage(), devctrl_get_temperature());
}

void uiOnEnterStartUpWhenCharging(void) { initChargingScreen(); }

void uiOnEnterRunCharging(void) { startChargingscreenAnimation(); }

void uiOnExitRunCharging(void) { stopChargingscreenAnimation(); }

void uiOnEnterStartUpMain(void) { deinitChargingScreen(); }

namespace {

// Bring-up step 1, with the vehicle image right above the background
// (transitions show and hide it).
void createBackground()
{
    // Both windows are tried even when the first fails, since |= evaluates its right side
    // regardless. One log line covers either failure, and the activity is created anyway.
    int failed = createBackgroundWindow();
    failed |= createVehicleImgWindow();
    if (failed != 0) {
        log_error(LOG_MODULE_VEK_UI, "[%s][%d]:%s: no background window\n", uiLogFileName(__FILE__), __LINE__,
                  __func__);
    }
    createBackgroundActivity();
}

// Steps 4 and 5: the hero window pool and the fixed windows, main window last.
void createWindows()
{
    initActivityList();
    if (createHeroAndFixedWindows() != 0) {
        log_error(LOG_MODULE_VEK_UI, "[%s][%d]:%s: a window could not be made\n", uiLogFileName(__FILE__), __LINE__,
                  __func__);
    }
}

}  // namespace

// The main window has to exist before the event loop and the UI thread use it, so createWindows
// comes ahead of both.
void uiOnExitStartUpMain(void)
{
    createBackground();
    initInfoManager();
    init_statehandler();
    createWindows();
    uiCtl_t* ctl = getUiControlObj();
    initUiStateMachine(ctl);
    initUiControl(ctl);
    startBackgroundActivity();
    create_check_thread();
    refreshPageBehindLockScreen(__func__);
    get_statehandler()->setState(STATEHANDLER_RUN);
    UI_LOG_DEBUG("[%s][%d]:%s:start_lite_window_event_loop\n", __func__);
    sleep(2);
    start_lite_window_event_loop(getMainWindow());
    // Last, because from here on uiMainThread works on the main window beside this thread.
    startUiThread();
}

void uiOnEnterRunMain(void)
{
    UI_LOG_DEBUG("[%s][%d]:%s:Try to refresh hero= %d\n", __func__, uiStates[UI_STATE_LOCKSCREEN].back);
    statehandler_t* handler = get_statehandler();
    handler->setState(STATEHANDLER_RUN);
    handler->renewTimer();
}

void uiOnEnterPrepareForSuspend(void)
{
    prepare_lockscreen_before_suspend();
    get_statehandler()->setState(STATEHANDLER_SUSPEND);
}

void uiOnEnterSuspendMain(void)
{
    // The event goes out only if slot 307 reads 9 while the lock screen is the current state. It
    // is a direct call on this thread, made before the UI thread is stopped.
    if (im_slot<307>(getInfoManager())() == kElectricDriveMotor && getCurrentUiState() == UI_STATE_LOCKSCREEN &&
        lockScreenAct.onEvent != nullptr) {
        lockScreenAct.onEvent(kEventLockScreenMotor, nullptr);
    }
    get_statehandler()->setState(STATEHANDLER_SUSPEND);
    // exchange hands over the id and leaves 0 in one step, so uiMainThreadId already reports 0
    // while the stop is in progress.
    stop_thread_blocking(g_uiThreadId.exchange(0));
}

void uiOnExitSuspendMain(void)
{
    // The request is done with before the UI thread runs again: what it
    // runs first must not see the key still asked to sleep.
    get_statehandler()->unsetSuspendRequired();
    startUiThread();
    UI_LOG_DEBUG("[%s][%d]:%s: UI thread %lu\n", __func__, g_uiThreadId.load());
}

void uiOnEnterSoftSuspendMain(void) { get_statehandler()->setState(STATEHANDLER_SOFT_SUSPEND); }

// Returns after its pass instead of looping; the repetition comes from the cycle given to
// start_thread.
void* uiMainThread(void* arg)
{
    (void)arg;
    lite_window_event_loop_non_cyclic(getMainWindow(), 0);
    return nullptr;
}

unsigned long uiMainThreadId(void) { return g_uiThreadId.load(); }
