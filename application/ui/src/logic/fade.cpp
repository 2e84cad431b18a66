/*
 * Moves between pages by sliding a window vertically in small steps, or by running the strip of
 * main pages sideways back to the security page. The three fade functions share one sequence:
 * refuse if a UI action is running, take uiTransitionMutex, set a fade flag, slide, drop stale
 * touches, change the state, then clear the flag and release the mutex. newfadeInImpl does the
 * vertical movement alone and knows nothing of states. Pages not yet built are obtained through
 * waitForStateBuilt on the way in and buildActivityOnce on the way back.
 */
#include "fade.h"

#include "background.h"
#include "hero_creator.h"
#include "pages.h"
#include "box_geometry.h"
#include "ui_activity.h"
#include "ui_log.h"
#include "ui_state_class.h"
#include "window_ops.h"

#include <lite/box.h>
#include <lite/window.h>

#include <unistd.h>

namespace {

// Eight steps of 40 make up the full 320 of a slide, and the pauses add at least 8 * 500 us = 4
// ms.
constexpr int kSlideSteps = 8;
constexpr int kSlideStepPx = 40;
constexpr useconds_t kSlidePauseUs = 500;
constexpr int kStripSteps = 6;

constexpr int kEventFeedbackCovered = 29;
constexpr int kEventParkingStarts = 59;
constexpr int kEventSubPageOpens = 61;
constexpr int kEventSlideDone = 23;

void sendEvent(activity_t* activity, int id)
{
    if (activity != nullptr && activity->onEvent != nullptr) {
        activity->onEvent(id, nullptr);
    }
}

LiteWindow* windowOf(const uiStateEntry_t* row)
{
    return row != nullptr && row->activity != nullptr ? row->activity->window : nullptr;
}

// A transition that finds another running is dropped.
bool lockTransition(void)
{
    // Does not wait. On true the caller holds the mutex and has to unlock it on every way out.
    return pthread_mutex_trylock(&uiTransitionMutex) == 0;
}

void slideDown(LiteWindow* from, LiteWindow* to)
{
    newfadeInImpl(from, to, FADE_MODE_SLIDE_DOWN);
    sendEvent(getBackgroundAct(), kEventSlideDone);
}

// Runs inside buildActivityOnce, which keeps other callers for the same page waiting meanwhile.
// data points at the local back state of fadeOutSubhero, which stays valid because the build ends
// before that call returns.
void buildBackPage(activity_t* activity, void* data)
{
    const int state = *static_cast<const int*>(data);
    // Main pages share the strip window, so one that has no window yet is given the strip before
    // the window is prepared.
    if (isMainHero(state) && activity->window == nullptr) {
        activity->window = getMainHeroWindow();
    }
    prepareActivityHeroWin(ACTIVITY_POSITION_CENTER, activity);
    winSetOpacity(activity->window, 1);
    if (activity->onCreate != nullptr) {
        activity->onCreate(ACTIVITY_POSITION_CENTER, activity);
    }
    if (activity->window != nullptr) {
        // Drawn now, at opacity 1 of 255, so that the slide later uncovers finished content.
        lite_reinit_box_and_children(activity->window->box);
        lite_draw_box(activity->window->box, nullptr, DFB_TRUE);
    }
}

}  // namespace

int newfadeInImpl(LiteWindow* from, LiteWindow* to, int mode)
{
    if (from == nullptr || to == nullptr || (mode != FADE_MODE_SLIDE_UP && mode != FADE_MODE_SLIDE_DOWN)) {
        return 1;
    }
    winSetOpacity(from, 255);
    // The old page travels through y 40, 80 and so on to 320. The new one lies still and must be
    // opaque before the first step, as it is uncovered from then on.
    if (mode == FADE_MODE_SLIDE_DOWN) {
        winSetOpacity(to, 255);
        for (int k = 1; k <= kSlideSteps; ++k) {
            winMoveTo(from, 0, kSlideStepPx * k);
            usleep(kSlidePauseUs);
        }
    } else {
        // Placed at y 280 first and made visible after that, so it does not show at its old
        // position. The last step, 320 - 40 * 8, leaves it at 0.
        winMoveTo(to, 0, 320 - kSlideStepPx);
        winSetOpacity(to, 255);
        winPutBelow(to, getStatusWindow());
        for (int k = 1; k <= kSlideSteps; ++k) {
            winMoveTo(to, 0, 320 - kSlideStepPx * k);
            usleep(kSlidePauseUs);
        }
    }
    winSetOpacity(from, 0);
    return 0;
}

void waitForStateBuilt(int state)
{
    uiStateEntry_t* row = getUiStateRow(state);
    if (row == nullptr || row->activity == nullptr) {
        return;
    }
    // Puts the page at the front of the creator's queue, so the loop below need not sit through
    // the whole backlog.
    requestNewHero(state);
    while (!isActivityCreated(row->activity)) {
        if (isHeroCreatorDone()) {
            // Nobody else builds it any more (the list evicted it later).
            createActivityForState(row, 0, 0);
            break;
        }
        usleep(1);
    }
}

void fadeInSubhero(uiCtl_t* ctl, int to)
{
    uiStateEntry_t* toRow = getUiStateRow(to);
    if (toRow == nullptr) {
        UI_LOG_DEBUG("[%s][%d]:End UI state, do nothing\n");
        return;
    }
    // The flag is tested first, so a refusal there never takes the mutex, and a failed trylock
    // leaves nothing to release.
    if (isDoingUiAction(ctl) || !lockTransition()) {
        UI_LOG_DEBUG("[%s][%d]:System is already doing UI action, can't handle fade in action\n");
        return;
    }
    uiStateEntry_t* current = ctl->current;
    const int from = current->state;
    UI_LOG_DEBUG("[%s][%d]:Fade in from state %d to state %d", from, to);
    // The state stays as it is, but the mutex is already held by now and has to be given back.
    if (from == UI_STATE_LOCKSCREEN || from == UI_STATE_RCP_DETAIL) {
        UI_LOG_DEBUG("[%s][%d]:State %d does not need fade in, do nothing\n", from);
        pthread_mutex_unlock(&uiTransitionMutex);
        return;
    }
    if (from == UI_STATE_FEEDBACK) {
        sendEvent(getFeedbackAct(), kEventFeedbackCovered);
    }
    if (to == UI_STATE_RCP_DETAIL) {
        sendEvent(getRcpDetailAct(), kEventParkingStarts);
    }
    setUiFlag(ctl, UI_FLAG_FADE_IN);
    if (isMainHero(from)) {
        sendEvent(getIndicatorAct(), kEventSubPageOpens);
    }
    activity_t* target = toRow->activity;
    // The wait happens with the fade flag set and the mutex held, so other transitions are dropped
    // until the page exists.
    if (!isActivityCreated(target)) {
        waitForStateBuilt(to);
    }
    addActToList(target);
    // A sub-page is stopped when another covers it; a main page is not.
    if (!isMainHero(from) && current->activity != nullptr && current->activity->onStop != nullptr) {
        current->activity->onStop(current->activity);
    }
    if (target != nullptr && target->willAppear != nullptr) {
        target->willAppear(target);
    }
    newfadeInImpl(windowOf(current), windowOf(toRow), FADE_MODE_SLIDE_UP);
    // Hidden only after the slide, once the target covers them.
    winSetOpacity(getBackgroundWindow(), 0);
    winSetOpacity(getVehicleImgWindow(), 0);
    // Touches made while the pages moved go; those made once the target
    // shows (it says so from its start, within the state change) count.
    clear_touch_events();
    // The state changes while flag and mutex are still held. Releasing them earlier would let
    // another transition start from the old state.
    changeToNextState(ctl, to);
    clearUiFlag(ctl, UI_FLAG_FADE_IN);
    pthread_mutex_unlock(&uiTransitionMutex);
}

void fadeOutSubhero(uiCtl_t* ctl)
{
    uiStateEntry_t* current = ctl->current;
    int back = current->back;
    // With isAdditionalTimerSetting set, the timer wheels return to state 6 instead of the back
    // state in their row.
    if (isAdditionalTimerSetting != 0 && current->state == UI_STATE_TIMER_WHEELS) {
        back = 6;
        isAdditionalTimerSetting = 0;
        UI_LOG_DEBUG("[%s][%d]:%s: set additional timer back heroState = %d\n", __func__, back);
    }
    uiStateEntry_t* backRow = getUiStateRow(back);
    if (backRow == nullptr) {
        UI_LOG_DEBUG("[%s][%d]:End UI state, do nothing\n");
        return;
    }
    if (isDoingUiAction(ctl) || !lockTransition()) {
        UI_LOG_DEBUG("[%s][%d]:System is already doing UI action 0x%x, can't handle fade in action\n",
                     __atomic_load_n(&ctl->flags, __ATOMIC_ACQUIRE));
        return;
    }
    setUiFlag(ctl, UI_FLAG_FADE_OUT);
    activity_t* backAct = backRow->activity;
    // Does nothing if the page exists already, and waits if another thread is in the middle of
    // building it.
    buildActivityOnce(backAct, buildBackPage, &back);
    addActToList(backAct);
    LiteWindow* backWindow = windowOf(backRow);
    winPutBelow(windowOf(current), getStatusWindow());
    // The back page is positioned while invisible, and slideDown makes it opaque. For a main page
    // the whole strip is shifted to the x that heroStripX gives; a sub-page sits at the origin.
    winSetOpacity(backWindow, 0);
    if (isMainHero(back)) {
        winMoveTo(backWindow, heroStripX(back), -320);
    } else {
        winMoveTo(backWindow, 0, 0);
    }
    if (current->activity != nullptr && current->activity->onStop != nullptr) {
        current->activity->onStop(current->activity);
    }
    if (!isMainHero(back) && backAct != nullptr && backAct->willAppear != nullptr) {
        backAct->willAppear(backAct);
    }
    slideDown(windowOf(current), backWindow);
    if (isMainHero(back)) {
        winMoveTo(getBackgroundWindow(), backgroundParallaxX(back), -320);
        winSetOpacity(getBackgroundWindow(), 255);
    }
    // Touches made while the pages moved go; those made once the target
    // shows (it says so from its start, within the state change) count.
    clear_touch_events();
    changeToNextState(ctl, back);
    clearUiFlag(ctl, UI_FLAG_FADE_OUT);
    pthread_mutex_unlock(&uiTransitionMutex);
    if (back == UI_STATE_RCP) {
        removeRcpHeroIfAbsent(ctl);
    }
}

void fadeOutMainHero(uiCtl_t* ctl)
{
    if (isDoingUiAction(ctl) || !lockTransition()) {
        UI_LOG_DEBUG("[%s][%d]:System is already doing UI action, can't handle fade in action\n");
        return;
    }
    setUiFlag(ctl, UI_FLAG_FADE_OUT);
    winSetOpacity(getBackgroundWindow(), 255);
    winSetOpacity(getVehicleImgWindow(), 255);
    addActToList(&hero1Act);
    uiStateEntry_t* current = ctl->current;
    const int s = current->state;
    // Going home abandons the additional timer, so a later fadeOutSubhero from the wheels uses the
    // back state in their row again.
    if (s == UI_STATE_TIMER_WHEELS) {
        isAdditionalTimerSetting = 0;
    }
    LiteWindow* strip = getMainHeroWindow();
    if (isMainHero(s)) {
        // From main page s the strip moves 240 * s along x in six steps: for s = 3 that is 120 a
        // step and 720 in all. 240 divides by 6, so nothing is lost to rounding.
        for (int i = 0; i < kStripSteps; ++i) {
            winMoveBy(strip, 240 * s / kStripSteps, 0);
        }
        winMoveTo(strip, heroStripX(UI_STATE_SECURITY), -320);
    } else {
        winPutBelow(windowOf(current), getStatusWindow());
        winSetOpacity(strip, 0);
        winMoveTo(strip, 0, 0);
        if (current->activity != nullptr && current->activity->onStop != nullptr) {
            current->activity->onStop(current->activity);
        }
        slideDown(windowOf(current), strip);
    }
    winMoveTo(getBackgroundWindow(), backgroundParallaxX(UI_STATE_SECURITY), -320);
    // Touches made while the pages moved go; those made once the target
    // shows (it says so from its start, within the state change) count.
    clear_touch_events();
    changeToNextState(ctl, UI_STATE_SECURITY);
    clearUiFlag(ctl, UI_FLAG_FADE_OUT);
    pthread_mutex_unlock(&uiTransitionMutex);
}
