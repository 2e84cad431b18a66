// The UI state machine: the current row of the state table, the switch of
// the visible activities and the overlays that come and go by priority.
// Everything here runs on the UI thread; other threads post the entry
// points as window time-outs. A pop-up or pop-off that finds a transition
// running is posted again 100 ms later until the way is clear.
#include "state.h"

#include "background.h"
#include "background_glow.h"
#include "fade.h"
#include "hero_creator.h"
#include "indicatorbar.h"
#include "info_manager_slots.h"
#include "pages.h"
#include "state_table.h"
#include "statusbar.h"
#include "swipe.h"
#include "ui_activity.h"
#include "ui_log.h"
#include "ui_services.h"
#include "ui_state_class.h"
#include "vehicle_predicates.h"
#include "window_ops.h"

#include <lite/event_loop.h>

// Indexed by state number. Filled from a template at start-up and then edited in place: pop-ups
// write the back fields, and the parking function's presence changes the left and right neighbours
// of two rows.
uiStateEntry_t uiStates[UI_STATE_COUNT];
uiCtl_t gUiCtl;
// Held during the whole switch of a pop-up or pop-off, so the pages' onStop, willAppear and
// onStart handlers run with it locked there. It is not recursive: a handler that locks it again
// blocks forever.
pthread_mutex_t uiTransitionMutex = PTHREAD_MUTEX_INITIALIZER;

namespace {

// Delay before a pop-up or pop-off that met a running transition is tried again.
constexpr int kRetryMs = 100;
// Events to the pages.
constexpr int kEventRow = 1;
constexpr int kEventRcpDetailRow = 3;
constexpr int kEventBackgroundRefresh = 7;
constexpr int kEventReleaseButton = 14;
constexpr int kEventLeaveParking = 31;
constexpr int kEventStopClimateCheck = 39;
constexpr int kEventRcpAvailable = 62;

// The parking coding bit seen last; -1 so that the first check applies.
int lastRcpCodingBit = -1;

// Packs a number into the pointer argument of an event; the receiver must not dereference it.
void* eventArg(intptr_t value)
{
    return reinterpret_cast<void*>(value);
}

void sendEvent(activity_t* activity, int id, void* arg)
{
    if (activity != nullptr && activity->onEvent != nullptr) {
        activity->onEvent(id, arg);
    }
}

int stateOf(const uiStateEntry_t* row)
{
    return row != nullptr ? row->state : UI_STATE_NONE;
}

// The release store pairs with the acquire load in currentRow, so a thread that sees the new row
// also sees what was written to it before.
void setCurrentRow(uiCtl_t* ctl, uiStateEntry_t* row)
{
    __atomic_store_n(&ctl->current, row, __ATOMIC_RELEASE);
}

uiStateEntry_t* currentRow(const uiCtl_t* ctl)
{
    return __atomic_load_n(&ctl->current, __ATOMIC_ACQUIRE);
}

// Both directions are cut, and state and activity pointer together: leaving one of them would let
// one path still lead to the missing page.
void cutParkingFromCarousel(void)
{
    uiStates[UI_STATE_CLIMATE].right = UI_STATE_NONE;
    uiStates[UI_STATE_CLIMATE].rightActivity = nullptr;
    uiStates[UI_STATE_RCP].left = UI_STATE_NONE;
    uiStates[UI_STATE_RCP].leftActivity = nullptr;
}

void restoreParkingInCarousel(void)
{
    uiStates[UI_STATE_CLIMATE].right = UI_STATE_RCP;
    uiStates[UI_STATE_CLIMATE].rightActivity = &hero5Act;
    uiStates[UI_STATE_RCP].left = UI_STATE_CLIMATE;
    uiStates[UI_STATE_RCP].leftActivity = &hero4Act;
}

// The carousel changed: the footer and the background follow.
void announceCarouselChange(uiCtl_t* ctl)
{
    uiStateEntry_t* row = currentRow(ctl);
    // The footer is told only while a main page is current; the background is refreshed in any
    // case.
    if (isMainHero(stateOf(row))) {
        sendEvent(getIndicatorAct(), kEventRow, row);
    }
    sendEvent(getBackgroundAct(), kEventBackgroundRefresh, eventArg(0));
}

// Reduced to 0 or 1 so that values can be compared between checks: answers of 1 and then 4 count
// as no change. Without a manager or a callback the parking function counts as absent.
int readRcpCodingBit(void)
{
    InfoManager* im = getInfoManager();
    if (im == nullptr || im_slot<334>(im) == nullptr) {
        return 0;
    }
    return im_slot<334>(im)() != 0 ? 1 : 0;
}

// Hides an activity of the old row unless the new row still shows it.
void keepOrRemoveAct(activity_t* activity, const uiStateEntry_t* to)
{
    // Nothing is hidden when the new state lies above the last sub-page, so an overlay can lie
    // over the old neighbours. The main pages share one strip window, and hiding it for one would
    // hide them all.
    if (activity == nullptr || activity == to->activity || activity == to->rightActivity ||
        activity == to->leftActivity || to->state > UI_STATE_LAST_SUBHERO ||
        activity->window == getMainHeroWindow()) {
        return;
    }
    winSetOpacity(activity->window, 0);
}

// The row whose back state is from, walking down from the current overlay;
// null when from lies in no back chain.
uiStateEntry_t* rowCoveringInBackChain(uiStateEntry_t* current, int from)
{
    // For example, 31 lies over 30 and 30 over page 4. Searching for 30 returns row 31, whose back
    // is 30. The step limit ends the walk should the back fields ever form a ring; a back state
    // outside the table ends it too.
    uiStateEntry_t* row = current;
    for (int steps = 0; row != nullptr && steps < UI_STATE_COUNT; ++steps) {
        if (row->back == from) {
            return row;
        }
        row = getUiStateRow(row->back);
    }
    return nullptr;
}

}  // namespace

uiCtl_t* getUiControlObj(void)
{
    return &gUiCtl;
}

uiStateEntry_t* getUiStateRow(int state)
{
    if (state < 0 || state >= UI_STATE_COUNT) {
        return nullptr;
    }
    return &uiStates[state];
}

int getCurrentUiState(void)
{
    return stateOf(currentRow(&gUiCtl));
}

int get_current_ui_state(void)
{
    return getCurrentUiState();
}

// Flags change by atomic read-modify-write because the lifecycle thread sets the refresh flag
// while the UI thread may be changing others; a plain write could lose one of the two changes.
void setUiFlag(uiCtl_t* ctl, uint32_t bits)
{
    __atomic_fetch_or(&ctl->flags, bits, __ATOMIC_ACQ_REL);
}

void clearUiFlag(uiCtl_t* ctl, uint32_t bits)
{
    __atomic_fetch_and(&ctl->flags, ~bits, __ATOMIC_ACQ_REL);
}

bool hasUiFlag(const uiCtl_t* ctl, uint32_t bits)
{
    return (__atomic_load_n(&ctl->flags, __ATOMIC_ACQUIRE) & bits) != 0;
}

// A finger that merely rests on the screen and a pending refresh do not count, so neither delays a
// pop-up or pop-off.
bool isDoingUiAction(const uiCtl_t* ctl)
{
    return hasUiFlag(ctl, UI_FLAG_SWIPING | UI_FLAG_FADE_IN | UI_FLAG_FADE_OUT | UI_FLAG_DRAGGING |
                              UI_FLAG_POP_UP | UI_FLAG_POP_OFF | UI_FLAG_TOUCH_BLOCKED);
}

int initUiStateMachine(uiCtl_t* ctl)
{
    initActivities();
    // The template has to be copied before the parking check, since copying it later would bring
    // back the neighbours that the check cut.
    copyUiStateTemplate(uiStates);
    if (is_rcp_assembled()) {
        sendEvent(&hero5Act, kEventRcpAvailable, eventArg(1));
        hideBackgroundRightGlow();
    } else {
        cutParkingFromCarousel();
        sendEvent(&hero5Act, kEventRcpAvailable, eventArg(0));
    }
    ctl->swipeRight = swipingRight;
    ctl->swipeLeft = swipingLeft;
    ctl->drag = drag;
    // The UI starts locked with the security page behind, so popping off the lock screen leads
    // there even though no pop-up has stored a back state yet.
    uiStates[UI_STATE_LOCKSCREEN].back = UI_STATE_SECURITY;
    setCurrentRow(ctl, &uiStates[UI_STATE_LOCKSCREEN]);
    ctl->touchState = &uiStates[UI_STATE_LOCKSCREEN];
    return 0;
}

int initUiControl(uiCtl_t* ctl)
{
    pthread_mutex_init(&ctl->mutex, nullptr);
    pthread_cond_init(&ctl->cond, nullptr);
    // The page behind the initial lock screen is built directly, before the creator thread starts
    // on the rest.
    createActivityForState(&uiStates[UI_STATE_SECURITY], 0, 0);
    if (hero1Act.willAppear != nullptr) {
        hero1Act.willAppear(&hero1Act);
    }
    startHeroCreator();
    createIndicatorbarActivity();
    createSingleActivity(&lockScreenAct);
    createDialogActivity();
    createStatusbarActivity();
    createClimateFeedbackAct();
    createPowerOffAct();
    setUIinitialised(1);
    return 0;
}

// Only moves the current row and the windows that go with it; onStop, willAppear and the new
// window's opacity are up to updateUIActivity.
void changeToNextState(uiCtl_t* ctl, int to)
{
    uiStateEntry_t* toRow = getUiStateRow(to);
    if (toRow == nullptr) {
        UI_LOG_DEBUG("[%s][%d]:End UI state, do nothing\n");
        return;
    }
    uiStateEntry_t* from = currentRow(ctl);
    if (from != nullptr) {
        keepOrRemoveAct(from->activity, toRow);
        keepOrRemoveAct(from->rightActivity, toRow);
        keepOrRemoveAct(from->leftActivity, toRow);
    }
    // Published before the events and onStart below, so handlers that ask for the current state
    // already get the new one.
    setCurrentRow(ctl, toRow);
    UI_LOG_DEBUG("[%s][%d]:Try to enter hero %d", to);
    sendEvent(getStatusAct(), to == UI_STATE_RCP_DETAIL ? kEventRcpDetailRow : kEventRow, toRow);
    sendEvent(getIndicatorAct(), kEventRow, toRow);
    // An overlay needs only its own activity built; a page is built through its row.
    if (to > UI_STATE_LAST_SUBHERO) {
        createSingleActivity(toRow->activity);
    } else {
        createActivityByState(toRow);
    }
    if (toRow->activity != nullptr && toRow->activity->onStart != nullptr) {
        toRow->activity->onStart(toRow->activity);
    }
}

void updateUIActivity(uiCtl_t* ctl, uiStateEntry_t* fromRow, uiStateEntry_t* toRow)
{
    if (fromRow == nullptr || toRow == nullptr) {
        return;
    }
    activity_t* fromAct = fromRow->activity;
    activity_t* toAct = toRow->activity;
    // Main pages get neither onStop here nor willAppear below; both are for sub-pages and overlays
    // that have been built.
    if (!isMainHero(fromRow->state) && isActivityCreated(fromAct) && fromAct->onStop != nullptr) {
        fromAct->onStop(fromAct);
    }
    const bool toSubPage = !isMainHero(toRow->state) && isActivityCreated(toAct) && toAct->willAppear != nullptr;
    if (fromRow->state == UI_STATE_LOCKSCREEN) {
        // The page behind the lock screen may have had willAppear already.
        if (toSubPage && !hasUiFlag(ctl, UI_FLAG_REFRESH_PENDING)) {
            toAct->willAppear(toAct);
        }
        // The flag is good for one departure from the lock screen; left set, it would suppress the
        // refresh of the next page too.
        clearUiFlag(ctl, UI_FLAG_REFRESH_PENDING);
    } else if (toSubPage) {
        toAct->willAppear(toAct);
    }
    if (toAct != nullptr) {
        winSetOpacity(toAct->window, 255);
    }
    changeToNextState(ctl, toRow->state);
    // States not named here, such as ordinary sub-pages, leave the background's opacity as it was.
    if (isMainHero(toRow->state) || toRow->state == UI_STATE_LOCKSCREEN) {
        winSetOpacity(getBackgroundWindow(), 255);
    } else if (toRow->state == UI_STATE_TEMPERATURE || toRow->state == UI_STATE_BATTERYLOW) {
        winSetOpacity(getBackgroundWindow(), 0);
    }
    // Comes last, when the new window is already opaque and the switch is done.
    if (isActivityCreated(fromAct)) {
        winSetOpacity(fromAct->window, 0);
    }
}

int popUpActivityToNextState(int to)
{
    uiCtl_t* ctl = &gUiCtl;
    UI_LOG_DEBUG("[%s][%d]:%s: toState = %d\n", __func__, to);
    uiStateEntry_t* toRow = getUiStateRow(to);
    if (toRow == nullptr) {
        return 0;
    }
    // Comes before the busy check, so the waiting page is stopped even when the pop-up itself has
    // to be put off.
    if (checkInFeedbackMode() != 0) {
        UI_LOG_DEBUG("[%s][%d]:Climate animation is still running, when enter other state, stop animation");
        stopWaitingPage();
        uiStateEntry_t* row = currentRow(ctl);
        sendEvent(row != nullptr ? row->activity : nullptr, kEventStopClimateCheck, eventArg(0));
    }
    // The repeat carries the same target state and goes through all the checks again. The 0
    // returned here looks the same as a finished pop-up.
    if (isDoingUiAction(ctl)) {
        UI_LOG_DEBUG("[%s][%d]:Ignore the popup activity because system is doing UI action.\n");
        lite_enqueue_window_timeout(kRetryMs, popUpActivityToNextState, to, nullptr);
        return 0;
    }
    // Set before the switch so that a handler asking for another pop-up during it is posted for
    // later instead of locking the held mutex again.
    setUiFlag(ctl, UI_FLAG_POP_UP);
    pthread_mutex_lock(&uiTransitionMutex);
    uiStateEntry_t* current = currentRow(ctl);
    // Higher state numbers win: with 31 current, a request for 30 or for 31 again is dropped for
    // good, not repeated. The flag has to be cleared on this path as well, or every later
    // transition would be put off.
    if (stateOf(current) >= to) {
        UI_LOG_DEBUG("[%s][%d]:Ignore the popup activity due to priority.\n");
        clearUiFlag(ctl, UI_FLAG_POP_UP);
        pthread_mutex_unlock(&uiTransitionMutex);
        return 0;
    }
    clear_button_pressed_state(current);
    // The lock screen never returns into the parking detail page.
    toRow->back = (to == UI_STATE_LOCKSCREEN && stateOf(current) == UI_STATE_RCP_DETAIL) ? UI_STATE_SECURITY
                                                                                         : stateOf(current);
    updateUIActivity(ctl, current, toRow);
    pthread_mutex_unlock(&uiTransitionMutex);
    clearUiFlag(ctl, UI_FLAG_POP_UP);
    return 0;
}

int popOffActivityToNextState(int from)
{
    uiCtl_t* ctl = &gUiCtl;
    uiStateEntry_t* fromRow = getUiStateRow(from);
    if (fromRow == nullptr) {
        return 0;
    }
    if (isDoingUiAction(ctl)) {
        UI_LOG_DEBUG("[%s][%d]:Ignore the popoff activity because system is doing UI action. flag:%8x\n",
                     __atomic_load_n(&ctl->flags, __ATOMIC_ACQUIRE));
        lite_enqueue_window_timeout(kRetryMs, popOffActivityToNextState, from, nullptr);
        return 0;
    }
    setUiFlag(ctl, UI_FLAG_POP_OFF);
    pthread_mutex_lock(&uiTransitionMutex);
    UI_LOG_DEBUG("[%s][%d]:From state:%d, to state:%d", from, fromRow->back);
    uiStateEntry_t* current = currentRow(ctl);
    // The back state is the one stored when the overlay opened, or the one passed on by an overlay
    // removed from under it. If it lies outside the table, updateUIActivity gets no row and
    // changes nothing.
    if (current == fromRow) {
        updateUIActivity(ctl, fromRow, getUiStateRow(fromRow->back));
    } else if (uiStateEntry_t* covering = rowCoveringInBackChain(current, from)) {
        // A covered overlay leaves from under the one above it: the one above
        // returns where the covered one would have, nothing on screen changes.
        covering->back = fromRow->back;
    } else {
        UI_LOG_DEBUG("[%s][%d]:State %d is not shown, nothing to pop off\n", from);
    }
    pthread_mutex_unlock(&uiTransitionMutex);
    clearUiFlag(ctl, UI_FLAG_POP_OFF);
    return 0;
}

void clear_button_pressed_state(uiStateEntry_t* row)
{
    if (row == nullptr) {
        return;
    }
    // Only these states receive the release event: 4, 6 to 14 and 30 to 33. State 5, for example,
    // is skipped, and so is a page that has not been built.
    const int s = row->state;
    const bool releases = s == 4 || (s >= 6 && s <= 14) || (s >= 30 && s <= 33);
    if (releases && isActivityCreated(row->activity)) {
        sendEvent(row->activity, kEventReleaseButton, eventArg(0));
    }
}

int updateUIStates(int)
{
    uiCtl_t* ctl = &gUiCtl;
    const int bit = readRcpCodingBit();
    // The work below runs only when the bit differs from the last check, so calling this
    // repeatedly costs little.
    if (bit == lastRcpCodingBit) {
        return 0;
    }
    bool changed = false;
    const int current = getCurrentUiState();
    if (bit != 0) {
        hideBackgroundRightGlow();
        restoreParkingInCarousel();
        sendEvent(&hero5Act, kEventRcpAvailable, eventArg(1));
        changed = true;
    } else {
        // With the parking page itself current, the fade-out starts before its links are cut. The
        // detail page is only asked to leave, and the carousel stays as it is for now.
        if (current == UI_STATE_RCP) {
            fadeOutMainHero(ctl);
            changed = true;
        } else if (current == UI_STATE_RCP_DETAIL) {
            sendEvent(currentRow(ctl)->activity, kEventLeaveParking, eventArg(0));
        } else {
            // When the strip still stands at the parking page, for instance under an overlay,
            // nothing is cut yet. Closing the overlay calls removeRcpHeroIfAbsent, which does it
            // then.
            changed = winX(getMainHeroWindow()) != heroStripX(UI_STATE_RCP);
        }
        if (changed) {
            cutParkingFromCarousel();
            sendEvent(&hero5Act, kEventRcpAvailable, eventArg(0));
        }
    }
    if (changed) {
        announceCarouselChange(ctl);
    }
    // Stored even when the cut was put off, so later checks with the same bit do not try again.
    lastRcpCodingBit = bit;
    return 0;
}

// For callers that have just returned to the parking page. The fade-out is requested while that
// page still has its left neighbour; only then are the links cut and the footer and background
// told.
void removeRcpHeroIfAbsent(uiCtl_t* ctl)
{
    if (is_rcp_assembled()) {
        return;
    }
    fadeOutMainHero(ctl);
    cutParkingFromCarousel();
    sendEvent(&hero5Act, kEventRcpAvailable, eventArg(0));
    announceCarouselChange(ctl);
}
