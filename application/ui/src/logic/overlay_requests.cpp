/*
 * Turns requests to open or close overlays and sub-pages into pop-ups, pop-offs and fades of the
 * state machine, after checking whether the current state allows them. Opening records the covered
 * state in the overlay's row; closing reads it back to decide what to do with the background and
 * whether the parking page must go. The functions return 0 also when they ignore a request, so a
 * caller has to look at the current state to learn what happened. A few helpers at the end only
 * set window opacity or cancel a dialog.
 */
#include "overlay_requests.h"

#include "dialog.h"
#include "fade.h"
#include "pages.h"
#include "state.h"
#include "statehandler.h"
#include "ui_activity.h"
#include "ui_log.h"
#include "ui_services.h"
#include "vehicle_predicates.h"
#include "window_ops.h"

namespace {

// Upper end of the range of states over which startClimateFeedbackActivety opens the waiting page;
// the climate detail page is the lower end.
constexpr int UI_STATE_CLIMATE_LAST_WAITABLE = UI_STATE_HYBRID_TIMER_SETTING;

constexpr int kEventFeedbackRefresh = 12;
constexpr int kEventRcpPopup = 58;

bool isMainPage(int state)
{
    return state >= UI_STATE_SECURITY && state <= UI_STATE_LAST_MAIN;
}

void send(activity_t* activity, int id)
{
    if (activity != nullptr && activity->onEvent != nullptr) {
        activity->onEvent(id, nullptr);
    }
}

// A state outside the table gives UI_STATE_NONE, which matches none of the pages the callers test
// for.
int backOf(int state)
{
    const uiStateEntry_t* row = getUiStateRow(state);
    return row != nullptr ? row->back : UI_STATE_NONE;
}

// Closes a warning overlay only while it is the current state: one that
// another overlay covers stays until that one is gone.
int stopWarningOverlay(int state)
{
    // The mutex covers only the check and the read of the back state. It has to be released before
    // the pop-off, which locks the same non-recursive mutex itself and would otherwise block
    // forever.
    pthread_mutex_lock(&uiTransitionMutex);
    if (getCurrentUiState() != state) {
        UI_LOG_DEBUG("[%s][%d]:state %d is not current, nothing to close\n", state);
        pthread_mutex_unlock(&uiTransitionMutex);
        return 0;
    }
    const int back = backOf(state);
    pthread_mutex_unlock(&uiTransitionMutex);
    popOffActivityToNextState(state);
    // The vehicle may have lost the parking function while the overlay covered that page; only now
    // that the page is current again can it be faded out.
    if (back == UI_STATE_RCP) {
        removeRcpHeroIfAbsent(getUiControlObj());
    }
    return 0;
}

// The request is dropped, not delayed, over the parking detail page: the caller has to ask again
// later if the warning still holds.
int startWarningOverlay(int state)
{
    if (getCurrentUiState() == UI_STATE_RCP_DETAIL) {
        UI_LOG_DEBUG("[%s][%d]:no warning over the parking detail page\n");
        return 0;
    }
    return popUpActivityToNextState(state);
}

}  // namespace

#define UI_LOG_ENTRY() UI_LOG_DEBUG("[%s][%d]:%s\n", __func__)

int startPowerOffActivity(int)
{
    UI_LOG_ENTRY();
    return popUpActivityToNextState(UI_STATE_POWEROFF);
}

int stopPowerOffActivity(int)
{
    UI_LOG_ENTRY();
    // setPowerOffBackground may have made the background transparent; it is made opaque again
    // before the overlay goes, but only when a main page lies behind, as sub-pages are shown
    // without it.
    const int back = backOf(UI_STATE_POWEROFF);
    if (isMainPage(back)) {
        winSetOpacity(getBackgroundWindow(), 255);
    }
    const int result = popOffActivityToNextState(UI_STATE_POWEROFF);
    if (back == UI_STATE_RCP) {
        removeRcpHeroIfAbsent(getUiControlObj());
    }
    return result;
}

int startTemperatureActivity(int)
{
    UI_LOG_ENTRY();
    return startWarningOverlay(UI_STATE_TEMPERATURE);
}

int stopTemperatureActivity(int)
{
    UI_LOG_ENTRY();
    return stopWarningOverlay(UI_STATE_TEMPERATURE);
}

int startBatteryLowActivity(int)
{
    UI_LOG_ENTRY();
    return startWarningOverlay(UI_STATE_BATTERYLOW);
}

int stopBatteryLowActivity(int)
{
    UI_LOG_ENTRY();
    return stopWarningOverlay(UI_STATE_BATTERYLOW);
}

int startPreconditionActivity(int)
{
    UI_LOG_ENTRY();
    return popUpActivityToNextState(UI_STATE_PRECONDITION);
}

int stopPreconditionActivity(int)
{
    UI_LOG_ENTRY();
    return popOffActivityToNextState(UI_STATE_PRECONDITION);
}

int startFeedbackActivity(int)
{
    UI_LOG_ENTRY();
    if (isAcknowledgeOfHardkey()) {
        // The vehicle only acknowledges a command of its own buttons: wake
        // the key, no overlay.
        if (statehandler_get_state() == STATEHANDLER_SOFT_SUSPEND) {
            statehandlerShortpress();
        }
        renewInactivityTimer();
        return 0;
    }
    // An open overlay is refreshed by an event, because a second pop-up of the same state would be
    // refused by the priority check.
    if (getCurrentUiState() == UI_STATE_FEEDBACK) {
        send(getFeedbackAct(), kEventFeedbackRefresh);
        return 0;
    }
    popUpActivityToNextState(UI_STATE_FEEDBACK);
    return 0;
}

int stopFeedbackActivity(int)
{
    UI_LOG_ENTRY();
    uiStateEntry_t* row = getUiStateRow(UI_STATE_FEEDBACK);
    // Keeps the original back state: the row may be changed just below, and the steps after the
    // pop-off still need to know where the overlay came from.
    const int back = row->back;
    // The overlay returns to the parking main page, never into its detail.
    if (back == UI_STATE_RCP_DETAIL) {
        row->back = UI_STATE_RCP;
    }
    LiteWindow* background = getBackgroundWindow();
    // A main page gets its background moved into place before it reappears. Coming from the
    // parking detail page this is skipped, and the background is placed and made opaque after the
    // pop-off instead.
    if (isMainPage(back)) {
        winMoveTo(background, backgroundParallaxX(back), -320);
    }
    const int result = popOffActivityToNextState(UI_STATE_FEEDBACK);
    if (back == UI_STATE_RCP_DETAIL) {
        winMoveTo(background, backgroundParallaxX(UI_STATE_RCP), -320);
        winSetOpacity(background, 255);
    }
    if (back == UI_STATE_RCP) {
        removeRcpHeroIfAbsent(getUiControlObj());
    }
    return result;
}

// Outside the climate pages the request is ignored, so a late vehicle answer cannot cover an
// unrelated page.
int startClimateFeedbackActivety(int)
{
    UI_LOG_ENTRY();
    const int current = getCurrentUiState();
    if (current < UI_STATE_CLIMATE_DETAIL || current > UI_STATE_CLIMATE_LAST_WAITABLE) {
        return 0;
    }
    return popUpActivityToNextState(UI_STATE_CLIMATE_WAITING);
}

int stopClimateFeedbackActivety(int)
{
    UI_LOG_ENTRY();
    // The waiting page may already have been closed, for instance by another pop-up that stops it
    // first.
    if (getCurrentUiState() != UI_STATE_CLIMATE_WAITING) {
        return 0;
    }
    return popOffActivityToNextState(UI_STATE_CLIMATE_WAITING);
}

int startUpperLevelActivity(int)
{
    UI_LOG_ENTRY();
    // The listed states ignore the request; any other state starts the fade-out of the main page.
    switch (getCurrentUiState()) {
    case UI_STATE_NONE:
    case UI_STATE_SECURITY:
    case UI_STATE_RCP_DETAIL:
    case UI_STATE_LOCKSCREEN:
    case UI_STATE_PRECONDITION:
    case UI_STATE_TEMPERATURE:
    case UI_STATE_BATTERYLOW:
    case UI_STATE_FEEDBACK:
        return 0;
    default:
        fadeOutMainHero(getUiControlObj());
        return 0;
    }
}

int startRcpSubFadeInActivity(int)
{
    UI_LOG_DEBUG("[%s][%d]:Enter, curstate:%d", getCurrentUiState());
    // Counts as activity even when the fade below is skipped because the detail page is already
    // open or no state is current.
    renewInactivityTimer();
    const int current = getCurrentUiState();
    if (current != UI_STATE_RCP_DETAIL && current != UI_STATE_NONE) {
        fadeInSubhero(getUiControlObj(), UI_STATE_RCP_DETAIL);
    }
    return 0;
}

int startRcpSubFadeOutActivity(int)
{
    UI_LOG_ENTRY();
    if (getCurrentUiState() == UI_STATE_RCP_DETAIL) {
        fadeOutSubhero(getUiControlObj());
    }
    return 0;
}

int startRcpPopupActivity(int)
{
    UI_LOG_ENTRY();
    // Goes straight to the parking detail page's record, whichever page is current.
    send(&hero51Act, kEventRcpPopup);
    return 0;
}

// The state argument is ignored; any non-zero on means fully opaque. The same holds for the
// vehicle image below.
int setBackgroundWindowVisibility(int, int on)
{
    UI_LOG_ENTRY();
    winSetOpacity(getBackgroundWindow(), on ? 255 : 0);
    return 0;
}

int setVehicleImgWindowVisibility(int, int on)
{
    UI_LOG_ENTRY();
    winSetOpacity(getVehicleImgWindow(), on ? 255 : 0);
    return 0;
}

int setDialogWindowVisibility(int keep)
{
    UI_LOG_ENTRY();
    // Only the exact value 1 keeps an open dialog; 0 or 2, for example, cancels it.
    if (is_dialog_active() && keep != 1) {
        cancel_dialog();
    }
    return 0;
}
