/*
 * Takes the UI from whatever is on screen to the lock screen before a suspend, and back to the
 * page behind it afterwards. The clean-up step ends running gestures and closes overlays, noting
 * three of them in a small table; the lock-screen step pops the lock screen up, hides the page
 * behind it and reopens the noted overlays on top. The two steps must run in that order, because a
 * pop-up is refused while a state as high or higher is current. The page to return to is kept in
 * the back field of the lock screen's own state row, which the pop-up writes and the functions
 * here read.
 */
#include "lockscreen_entry.h"

#include "activity.h"
#include "activity_prepare.h"
#include "background.h"
#include "indicatorbar.h"
#include "info_manager.h"
#include "info_manager_slots.h"
#include "logging.h"
#include "overlay_requests.h"
#include "pages.h"
#include "state.h"
#include "statusbar.h"
#include "ui_activity.h"
#include "ui_log.h"
#include "ui_state_class.h"
#include "window_ops.h"

#include <lite/box.h>
#include <lite/event_loop.h>
#include <lite/window.h>

namespace {

constexpr int kPrecondition = 30;
constexpr int kElectricDriveMotor = 9;
constexpr int kEventLockScreenMotor = 9;
constexpr int kEventFeedbackClose = 13;
constexpr int kEventBackgroundLockOff = 6;
constexpr int kEventBackgroundLock = 8;
constexpr int kEventIndicatorLock1 = 10;
constexpr int kEventIndicatorLock2 = 26;
constexpr int kEventTimerSettingSuspend = 35;
constexpr int kPageY = -320;

// An overlay that is closed for the lock screen and comes back over it. The clean-up step sets
// pending and the lock-screen step clears it after calling start.
struct Reopen {
    int state;
    int (*start)(int);
    uint8_t pending;
};

// In the order they come back over the lock screen.
Reopen g_reopen[] = {
    {kPrecondition, startPreconditionActivity, 0},
    {UI_STATE_TEMPERATURE, startTemperatureActivity, 0},
    {UI_STATE_BATTERYLOW, startBatteryLowActivity, 0},
};

// Stays 1 until a suspend finds a page with a willAppear handler behind the lock screen; from the
// next suspend on, that handler is run in advance.
uint8_t g_firstSuspend = 1;
// Set by the UI thread under gUiCtl's mutex when a posted step is done.
bool g_stepDone = false;

// The number travels inside the pointer value itself, so a handler must cast it back and never
// dereference it. A missing activity or handler drops the event.
void sendEvent(activity_t* activity, int id, int arg)
{
    if (activity != nullptr && activity->onEvent != nullptr) {
        activity->onEvent(id, reinterpret_cast<void*>(static_cast<intptr_t>(arg)));
    }
}

// A state without an entry in the table changes nothing.
void markReopen(int state)
{
    for (Reopen& r : g_reopen) {
        if (r.state == state) {
            r.pending = 1;
        }
    }
}

// Closes the overlay of the current state; false when it has no close.
bool closeCurrentOverlay(int state)
{
    // True means that a close was requested, not that the state went down; the caller compares the
    // state before and after. Only the precondition, temperature and battery-low overlays are
    // marked to come back.
    switch (state) {
    case kPrecondition:
        stopPreconditionActivity(0);
        markReopen(state);
        return true;
    case UI_STATE_TEMPERATURE:
        stopTemperatureActivity(0);
        markReopen(state);
        return true;
    case UI_STATE_BATTERYLOW:
        stopBatteryLowActivity(0);
        markReopen(state);
        return true;
    case UI_STATE_POWEROFF:
        stopPowerOffActivity(0);
        return true;
    case UI_STATE_FEEDBACK:
        sendEvent(&feedbackAct, kEventFeedbackClose, 0);
        return true;
    case UI_STATE_CLIMATE_WAITING:
        stopWaitingPage();
        return true;
    default:
        return false;
    }
}

void signalStepDone()
{
    uiCtl_t* ctl = getUiControlObj();
    pthread_mutex_lock(&ctl->mutex);
    g_stepDone = true;
    pthread_cond_signal(&ctl->cond);
    pthread_mutex_unlock(&ctl->mutex);
}

// Must not be called on the UI thread: it would block the loop that has to run the step it waits
// for. The step has to end in signalStepDone, or the wait never returns.
void runOnUiThreadAndWait(int (*step)(int))
{
    uiCtl_t* ctl = getUiControlObj();
    pthread_mutex_lock(&ctl->mutex);
    // Reset under the mutex and before posting. A step that finishes at once still has to wait for
    // the mutex in signalStepDone, so its signal cannot fall between the reset and the wait.
    g_stepDone = false;
    lite_enqueue_window_timeout(0, step, 0, nullptr);
    while (!g_stepDone) {
        pthread_cond_wait(&ctl->cond, &ctl->mutex);
    }
    pthread_mutex_unlock(&ctl->mutex);
}

int lockScreenBack() { return uiStates[UI_STATE_LOCKSCREEN].back; }

// Only makes the window transparent; the page stays built, and updateUIActivity sets its opacity
// back to 255 when its row is shown again.
void hideCreatedPage(activity_t* activity)
{
    if (isActivityCreated(activity) != 0 && activity->window != nullptr) {
        winSetOpacity(activity->window, 0);
        lite_update_window(activity->window);
    }
}

}  // namespace

void prepare_lockscreen_before_suspend(void)
{
    UI_LOG_DEBUG("[%s][%d]:%s: clean up\n", __func__);
    runOnUiThreadAndWait(cleanStateBeforeSuspend);
    UI_LOG_DEBUG("[%s][%d]:%s: lock screen\n", __func__);
    runOnUiThreadAndWait(startLockScreenActivity);
    uiStateEntry_t* behind = getUiStateRow(lockScreenBack());
    if (behind != nullptr && behind->activity != nullptr && behind->activity->willAppear != nullptr) {
        // The page behind is refreshed here, on the calling thread, while the lock screen covers
        // it. The flag tells updateUIActivity to skip a second willAppear when the lock screen is
        // left.
        if (g_firstSuspend == 0) {
            behind->activity->willAppear(behind->activity);
            setUiFlag(getUiControlObj(), UI_FLAG_REFRESH_PENDING);
        } else {
            g_firstSuspend = 0;
        }
    }
    UI_LOG_DEBUG("[%s][%d]:%s: done\n", __func__);
}

int cleanStateBeforeSuspend(int arg)
{
    (void)arg;
    uiCtl_t* ctl = getUiControlObj();
    // Clears each flag that isDoingUiAction tests. With one left set, the pop-offs below and the
    // later lock-screen pop-up would only be posted again for 100 ms later instead of running now.
    if (isDoingUiAction(ctl)) {
        if (ctl->current != nullptr && ctl->current->state != UI_STATE_LOCKSCREEN) {
            if (ctl->drag != nullptr) {
                ctl->drag(ctl->current, 0);
            }
        } else {
            winMoveTo(getLockScreenWindow(), 0, 0);
        }
        ctl->downX = 0;
        ctl->downY = 0;
        clearUiFlag(ctl, UI_FLAG_FINGER_DOWN | UI_FLAG_DRAGGING | UI_FLAG_SWIPING | UI_FLAG_FADE_IN | UI_FLAG_FADE_OUT |
                             UI_FLAG_POP_UP | UI_FLAG_POP_OFF | UI_FLAG_TOUCH_BLOCKED);
    }
    UI_LOG_DEBUG("[%s][%d]:cleanStateBeforeSuspend\n");
    clear_button_pressed_state(ctl->current);
    // A close that does not lower the state (a page that ignores it) would
    // spin here: stop once a pass changes nothing.
    int state = getCurrentUiState();
    // Works down through stacked overlays, since each close makes the state in the back field
    // current. With temperature over precondition over a page, the first pass closes temperature,
    // the second precondition, and the loop ends at the page.
    while (state > UI_STATE_LOCKSCREEN && state < UI_STATE_NONE) {
        if (!closeCurrentOverlay(state)) {
            break;
        }
        const int after = getCurrentUiState();
        if (after == state) {
            break;
        }
        state = after;
    }
    if (im_slot<307>(getInfoManager())() == kElectricDriveMotor && getCurrentUiState() == UI_STATE_LOCKSCREEN) {
        sendEvent(&lockScreenAct, kEventLockScreenMotor, 0);
    }
    // Releases the lifecycle thread, which then posts the lock-screen step, so the clean-up has to
    // be complete by here.
    signalStepDone();
    UI_LOG_DEBUG("[%s][%d]:Leave %s\n", __func__);
    return 0;
}

int startLockScreenActivity(int arg)
{
    (void)arg;
    statusbarHeadSwitch(1);
    showLastUpdateTime(0);
    // Has to come before the positioning and hiding below: it stores the page being covered in the
    // lock screen's back field, which both read.
    popUpActivityToNextState(UI_STATE_LOCKSCREEN);
    setLockScreenPosition();
    uiStateEntry_t* behind = getUiStateRow(lockScreenBack());
    // The neighbours are hidden as well, because the state switch leaves them showing when the new
    // state lies above the last sub-page.
    if (behind != nullptr) {
        hideCreatedPage(behind->activity);
        hideCreatedPage(behind->leftActivity);
        hideCreatedPage(behind->rightActivity);
    }
    setBackgroundWindowVisibility(UI_STATE_LOCKSCREEN, 1);
    setVehicleImgWindowVisibility(UI_STATE_LOCKSCREEN, 1);
    setDialogWindowVisibility(0);
    // Table order matters: each reopened overlay becomes current, and the next is refused unless
    // its state is higher.
    for (Reopen& r : g_reopen) {
        if (r.pending != 0) {
            r.start(0);
            r.pending = 0;
        }
    }
    updateHeroStateBeforeSuspending();
    signalStepDone();
    UI_LOG_DEBUG("[%s][%d]:Leave %s\n", __func__);
    im_slot<194>(getInfoManager())(0);
    return 0;
}

void stopLockScreenActivity(uiCtl_t* ctl)
{
    (void)ctl;
    UI_LOG_DEBUG("[%s][%d]:%s\n", __func__);
    statusbarHeadSwitch(0);
    const int back = lockScreenBack();
    sendEvent(getBackgroundAct(), kEventBackgroundLockOff, 0);
    popOffActivityToNextState(UI_STATE_LOCKSCREEN);
    // For a sub-page the strip and background are placed by its parent main page. Their y goes
    // back to -320 from the 0 that setLockScreenPosition gave them.
    const int mainPage = getParentHeroState(back);
    winMoveTo(getBackgroundWindow(), backgroundParallaxX(mainPage), kPageY);
    winMoveTo(getMainHeroWindow(), heroStripX(mainPage), kPageY);
    // The pop-off does not touch the background's opacity when it returns to a sub-page, so it is
    // switched off here for those.
    setBackgroundWindowVisibility(back, back >= 0 && back <= UI_STATE_LAST_MAIN ? 1 : 0);
    // The parking function may have gone away while the lock screen covered its page.
    if (back == UI_STATE_RCP) {
        removeRcpHeroIfAbsent(getUiControlObj());
    }
    im_slot<194>(getInfoManager())(1);
}

// Reads the back field, so it gives the right x only once the lock screen's pop-up has stored the
// page behind.
void setLockScreenPosition(void)
{
    winMoveTo(getLockScreenWindow(), 0, 0);
    const int mainPage = getParentHeroState(lockScreenBack());
    winMoveTo(getBackgroundWindow(), backgroundParallaxX(mainPage), 0);
    winMoveTo(getMainHeroWindow(), heroStripX(mainPage), 0);
}

void setLockScreenBackground(int on)
{
    // Any non-zero value is sent as 1. The indicator bar gets the same two events whether the lock
    // look goes on or off.
    sendEvent(getBackgroundAct(), kEventBackgroundLock, on != 0 ? 1 : 0);
    sendEvent(getIndicatorAct(), kEventIndicatorLock1, 0);
    sendEvent(getIndicatorAct(), kEventIndicatorLock2, 0);
}

// stopPowerOffActivity undoes this when a main page lies behind the overlay.
void setPowerOffBackground(void) { winSetOpacity(getBackgroundWindow(), 0); }

void updateHeroStateBeforeSuspending(void)
{
    if (lockScreenBack() == UI_STATE_TIMER_SETTING) {
        sendEvent(getTimerSettingAct(), kEventTimerSettingSuspend, 0);
    }
}

uint8_t lockScreenReopenPending(int state)
{
    for (const Reopen& r : g_reopen) {
        if (r.state == state) {
            return r.pending;
        }
    }
    return 0;
}

uint8_t isFirstSuspend(void) { return g_firstSuspend; }
