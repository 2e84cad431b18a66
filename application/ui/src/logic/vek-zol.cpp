/*
 * Turns the power key, the back key and touches into actions of the UI. A key press starts a
 * timeout; a release that can still remove it counts as a short press, otherwise the timeout's own
 * action has already run. Short presses of the power key are counted and handed to a check thread,
 * which passes them to the state handler. Touches arrive from the main window as down, move and
 * up: the down point is kept in the UI control record, moves are measured against it, and the
 * release decides between swipe, drag back and tap. The current row's state selects which of these
 * steps apply.
 */
#include "vek-zol.h"

#include "box_at_point.h"
#include "devctrl.h"
#include "dialog.h"
#include "info_manager_slots.h"
#include "overlay_requests.h"
#include "pages.h"
#include "state.h"
#include "statehandler.h"
#include "thread_alive.h"
#include "time_stamp.h"
#include "ui_activity.h"
#include "ui_log.h"
#include "ui_services.h"

#include <lite/box.h>
#include <lite/event_loop.h>

#include <pthread.h>
#include <semaphore.h>
#include <stdlib.h>

#include <atomic>

namespace {

constexpr int kOnOffLongPressMs = 4000;
constexpr int kBackLongPressMs = 2000;
// Both markers for "no timeout" are negative, because removeTimeout takes only ids from 0 up as
// real.
constexpr int kNoOnOffTimeout = -1;
constexpr int kNoBackTimeout = -2;
constexpr int kDragMin = 21;
constexpr int kSwipeMin = 20;
constexpr int kListDragThreshold = 6;
constexpr int kTapSlop = 8;
constexpr int kTapMaxMs = 200;
constexpr int kRestMs = 199;
constexpr int kScreenCentreX = 120;
constexpr int kRcpMoveButtonMarker = 12345;


constexpr int kEventReleaseButton = 14;
constexpr int kEventFeedbackClose = 13;
constexpr int kEventListDrag = 19;
constexpr int kEventInfoBox = 30;
constexpr int kEventWheels = 32;
constexpr int kEventPhevWheels = 33;

// --- Short presses of the power key ----------------------------------------
// The key callback only counts a press and posts the semaphore; the check
// thread takes the presses one by one and hands each to the state handler.

pthread_mutex_t pressMutex = PTHREAD_MUTEX_INITIALIZER;
// Guarded by pressMutex. The semaphore only wakes the check thread; this count decides whether
// there is a press to handle.
int pendingPresses;
sem_t pressSem;
pthread_t checkThread;
std::atomic<uint8_t> checkStop{0};

void postShortPress(void)
{
    pthread_mutex_lock(&pressMutex);
    // Counted before the semaphore is posted, so the woken thread finds the press.
    ++pendingPresses;
    pthread_mutex_unlock(&pressMutex);
    sem_post(&pressSem);
}

void* checkLoop(void*)
{
    while (checkStop.load() != 1) {
        // sem_wait can return early when a signal interrupts it; the wait is then simply repeated.
        while (sem_wait(&pressSem) != 0) {
        }
        // destroy_check_thread posts the semaphore just to wake this thread, so the stop flag is
        // looked at again before any press is taken.
        if (checkStop.load() == 1) {
            break;
        }
        // A wake-up may find nothing: clean_presslist resets the count but leaves the posts. After
        // two presses and a clean, the loop wakes twice and hands on neither.
        if (is_pending_and_remove_first() == 1) {
            statehandlerShortpress();
        }
    }
    return nullptr;
}

// --- Keys --------------------------------------------------------------------
// Only the key callback touches these, on the UI thread.

uint8_t keyPressed;
int onOffTimeoutId = kNoOnOffTimeout;
int backTimeoutId = kNoBackTimeout;

// True means that the timeout was still waiting, so the key was held for less than the long-press
// time.
bool removeTimeout(int id)
{
    return id >= 0 && lite_remove_window_timeout(id) == DFB_OK;
}

void onOffKey(Event event)
{
    const int state = getCurrentUiState();
    if (state == UI_STATE_RCP_DETAIL) {
        UI_LOG_DEBUG("[%s][%d]:Power off button is ignored for RCP state:%d", state);
        renewInactivityTimer();
        return;
    }
    // The press that woke the key from suspend is swallowed with its release.
    if (pswitch_queue.load() != 0) {
        // The press only sets the flag and starts no timeout. The next event with the flag set
        // ends the wake-up: it drops the counted presses and resets pswitch_queue, so later
        // presses work normally.
        if (!keyPressed && event == EVENT_PRESS) {
            keyPressed = 1;
            return;
        }
        if (keyPressed) {
            keyPressed = 0;
            removeTimeout(onOffTimeoutId);
            onOffTimeoutId = kNoOnOffTimeout;
            clean_presslist();
            pswitch_queue.store(0);
            return;
        }
    }
    if (event == EVENT_PRESS) {
        if (keyPressed) {
            return;
        }
        keyPressed = 1;
        // The lock screen has no long press, so no timeout is started there. That is why the
        // release below checks the state as well as the removed timeout.
        if (state != UI_STATE_LOCKSCREEN) {
            lite_enqueue_window_timeout(kOnOffLongPressMs, startPowerOffActivity, 0, &onOffTimeoutId);
        }
        renewInactivityTimer();
        return;
    }
    keyPressed = 0;
    const bool removed = removeTimeout(onOffTimeoutId);
    // Released after 1500 ms, the timeout of 4000 ms is still waiting, its removal succeeds and a
    // short press is posted. Released after 5000 ms, startPowerOffActivity has already been
    // called, the removal fails and nothing is posted. On the lock screen the release counts
    // however long the key was held.
    if (removed || state == UI_STATE_LOCKSCREEN) {
        postShortPress();
        onOffTimeoutId = kNoOnOffTimeout;
    }
    renewInactivityTimer();
}

void backKey(Event event)
{
    // While this flag is set the key does nothing at all, not even renew the inactivity timer.
    if (hasUiFlag(getUiControlObj(), UI_FLAG_BACK_KEY_IGNORED)) {
        return;
    }
    renewInactivityTimer();
    if (event == EVENT_PRESS) {
        if (keyPressed) {
            return;
        }
        keyPressed = 1;
        lite_enqueue_window_timeout(kBackLongPressMs, startUpperLevelActivity, 0, &backTimeoutId);
        return;
    }
    keyPressed = 0;
    // Released within 2000 ms the key acts as a softkey: the state handler's own hook if it has
    // one, else the default handler. After that time startUpperLevelActivity has run and the
    // release does nothing more.
    if (removeTimeout(backTimeoutId)) {
        statehandler_t* sh = get_statehandler();
        if (sh->softkey != nullptr) {
            sh->softkey();
        } else {
            softkey_handler();
        }
        backTimeoutId = kNoBackTimeout;
    }
}

// --- Touch -------------------------------------------------------------------

uiStateEntry_t* currentRow(void)
{
    return getUiControlObj()->current;
}

// A missing row gives UI_STATE_NONE, so callers can compare states without a null check and may
// use the row once a certain page's state has matched.
int stateOf(const uiStateEntry_t* row)
{
    return row != nullptr ? row->state : UI_STATE_NONE;
}

void sendEvent(activity_t* activity, int id, void* arg)
{
    if (activity != nullptr && activity->onEvent != nullptr) {
        activity->onEvent(id, arg);
    }
}

void mouse(uiStateEntry_t* row, int action, int x, int y)
{
    if (row != nullptr && row->activity != nullptr && row->activity->onMouse != nullptr) {
        row->activity->onMouse(action, x, y);
    }
}

// A missing manager or slot counts as not charging, so touches then renew the timer as usual.
bool onWirelessCharger(void)
{
    InfoManager* im = getInfoManager();
    return im != nullptr && im_slot<148>(im) != nullptr && im_slot<148>(im)() != 0;
}

// Renews the inactivity timer for a touch and answers the milliseconds since
// the previous renewal; 0 when nothing was renewed. A key lying on the
// wireless charger keeps its lock screen from holding the key awake.
int renewForTouch(void)
{
    if (getCurrentUiState() == UI_STATE_LOCKSCREEN && onWirelessCharger()) {
        return 0;
    }
    statehandler_t* sh = get_statehandler();
    if (statehandler_get_state() == 0) {
        return 0;
    }
    // The old start time has to be read before the renewal overwrites it; the difference of the
    // two is the answer.
    const struct timespec before = timer_start_time(&sh->timer);
    renewInactivityTimer();
    return diff_ms(timer_start_time(&sh->timer), before);
}

bool transitionRuns(const uiCtl_t* ctl)
{
    return hasUiFlag(ctl, UI_FLAG_SWIPING | UI_FLAG_FADE_IN | UI_FLAG_FADE_OUT | UI_FLAG_POP_UP | UI_FLAG_POP_OFF);
}

bool isPressable(const LiteBox* box)
{
    return box != nullptr && (box->type == LITE_TYPE_BUTTON || box->type == LITE_TYPE_TEXT_BUTTON);
}

// An active dialog takes the touches in place of the page below it.
LiteWindow* targetWindow(void)
{
    if (is_dialog_active()) {
        return getDialogWindow();
    }
    uiStateEntry_t* row = currentRow();
    return row != nullptr && row->activity != nullptr ? row->activity->window : nullptr;
}

// A screen point made relative to the window; the main pages' strip stands
// at -40 - 240 x state, 320 above the screen.
void windowRelative(LiteWindow* window, int* x, int* y)
{
    // The strip's offset is computed from the state, not read from the window, so a drag in
    // progress does not enter into it. In state 2 the screen point 100,50 becomes 240 x 2 + 40 +
    // 100 = 620 and 50 + 320 = 370.
    if (window == getMainHeroWindow()) {
        *x = 240 * getCurrentUiState() + 40 + *x;
        *y = *y + 320;
    } else {
        *x -= window->x;
        *y -= window->y;
    }
}

// Works on its own copies of the coordinates, so the caller keeps its screen point.
LiteBox* boxUnder(LiteWindow* window, int x, int y)
{
    if (window == nullptr) {
        return nullptr;
    }
    windowRelative(window, &x, &y);
    return getBoxAtPoint(window->box, &x, &y);
}

// Releases a pressed button's look once the finger has moved off it. The
// overlays look in their own window, the others where the dispatch looks.
void cancelPressOnMove(uiStateEntry_t* row, int x, int y, bool anyPressable)
{
    uiCtl_t* ctl = getUiControlObj();
    LiteWindow* window = anyPressable ? targetWindow() : (row->activity != nullptr ? row->activity->window : nullptr);
    // The pressed box is not remembered at the press but looked up again from the down point, then
    // compared with the box now under the finger.
    LiteBox* pressed = boxUnder(window, ctl->downX, ctl->downY);
    if (pressed == nullptr) {
        return;
    }
    // For the overlays only text buttons count, elsewhere plain buttons as well.
    const bool kind = anyPressable ? isPressable(pressed) : pressed->type == LITE_TYPE_TEXT_BUTTON;
    if (kind && pressed != boxUnder(window, x, y)) {
        clear_button_pressed_state(row);
    }
}

}  // namespace

// --- Check thread ------------------------------------------------------------

void create_check_thread(void)
{
    if (isThreadAlive(checkThread)) {
        return;
    }
    // The new thread reads the stop flag and the semaphore at once, so both are set up before it
    // starts.
    checkStop.store(0);
    sem_init(&pressSem, 0, 0);
    if (pthread_create(&checkThread, nullptr, checkLoop, nullptr) != 0) {
        // After a failed pthread_create the handle's content is undefined, so it is reset before
        // isThreadAlive is asked about it again.
        checkThread = pthread_t{};
    }
}

void destroy_check_thread(void)
{
    if (!isThreadAlive(checkThread)) {
        return;
    }
    // The flag has to be set before the post. The other way round the thread could wake, see no
    // stop and wait again, and the join would never return.
    checkStop.store(1);
    sem_post(&pressSem);
    pthread_join(checkThread, nullptr);
    checkThread = pthread_t{};
    // Presses the thread did not get to are dropped after the join, so a thread started later does
    // not inherit them.
    clean_presslist();
}

void clean_presslist(void)
{
    pthread_mutex_lock(&pressMutex);
    pendingPresses = 0;
    pthread_mutex_unlock(&pressMutex);
}

// Test and decrement happen under one lock, so a press is handed out once and the count does not
// fall below 0.
int is_pending_and_remove_first(void)
{
    pthread_mutex_lock(&pressMutex);
    const int pending = pendingPresses > 0 ? 1 : 0;
    if (pending) {
        --pendingPresses;
    }
    pthread_mutex_unlock(&pressMutex);
    return pending;
}

void handler(int)
{
    exit(1);
}

// --- Keys ----------------------------------------------------------------------

int zolKeyEventCallback(Key key, Event event)
{
    // Long presses come from the key manager's own timers and the vehicle's
    // buttons from its decoder; both are handled elsewhere.
    if (event != EVENT_PRESS && event != EVENT_RELEASE) {
        return 0;
    }
    if (key == KEY_ON_OFF) {
        onOffKey(event);
    } else if (key == KEY_BACK) {
        backKey(event);
    }
    return 0;
}

// --- Touch ---------------------------------------------------------------------

bool isSwipe(int x1, int y1, int x2, int y2, int direction)
{
    // Such points are only logged; the gesture is still judged by them.
    if (x1 == 1 || x2 == 1) {
        log_warn(LOG_MODULE_VEK_UI, "inplausibel touch panel coodinates detected: %d, %d, %d, %d", x1, y1, x2, y2);
    }
    const int dx = abs(x2 - x1);
    const int dy = abs(y2 - y1);
    switch (direction) {
    case SWIPE_LEFTWARD:
        // A stroke across the centre at x = 120 needs only 20 pixels sideways, whatever its
        // height: from 130,50 to 100,200 counts. A stroke on one side, such as from 230 to 200,
        // must also stay within 29 pixels vertically. A point at exactly 120 lies on neither side.
        if (x1 > kScreenCentreX && x2 < kScreenCentreX && dx >= kSwipeMin) {
            return true;
        }
        return x1 > x2 && dx >= kSwipeMin && dy <= 29;
    case SWIPE_RIGHTWARD:
        if (x1 < kScreenCentreX && x2 > kScreenCentreX && dx >= kSwipeMin) {
            return true;
        }
        return x1 < x2 && dx >= kSwipeMin && dy <= 29;
    case SWIPE_UPWARD:
        // Vertical strokes need 31 pixels and take no account of sideways movement. As the
        // horizontal rule allows at most 29 vertically, only a stroke across the centre can
        // satisfy both.
        return y1 > y2 && dy >= 31;
    case SWIPE_DOWNWARD:
        return y1 < y2 && dy >= 31;
    default:
        return false;
    }
}

void dispatchTouchToBox(int type, int x, int y, DFBInputDeviceButtonIdentifier button)
{
    if (type != TOUCH_DISPATCH_DOWN && type != TOUCH_DISPATCH_UP) {
        return;
    }
    uiCtl_t* ctl = getUiControlObj();
    if (transitionRuns(ctl)) {
        UI_LOG_DEBUG("[%s][%d]:System is doing UI action, can't handle UI event\n");
        return;
    }
    uiStateEntry_t* row = currentRow();
    // The page must have its window even when a dialog is the target.
    if (row == nullptr || row->activity == nullptr || row->activity->window == nullptr) {
        return;
    }
    LiteWindow* window = targetWindow();
    if (window == nullptr || (window->flags & LITE_WINDOW_CLOSED) != 0) {
        return;
    }
    // Compared in screen coordinates, before the point is made relative. The right and bottom
    // edges lie outside: a window at 0 with width 240 takes x from 0 to 239.
    if (x < window->x || y < window->y || x >= window->x + window->width || y >= window->y + window->height) {
        return;
    }
    int keyX = x, keyY = y;
    windowRelative(window, &keyX, &keyY);
    int active = 0;
    LiteBox* box = getBoxAtPoint(window->box, &keyX, &keyY, &active);
    if (box == nullptr || !active || !isPressable(box)) {
        UI_LOG_DEBUG("[%s][%d]:box->is_active = %d, box->type = %x x:%d, y:%d, keyX:%d, keyY:%d\n",
                     active, box != nullptr ? static_cast<unsigned>(box->type) : 0u, x, y,
                     keyX, keyY);
        return;
    }
    if (type == TOUCH_DISPATCH_DOWN) {
        if (box->OnButtonDown != nullptr) {
            box->OnButtonDown(box, keyX, keyY, button);
        }
        if (box->type == LITE_TYPE_TEXT_BUTTON) {
            // A text button is redrawn here after its handler has run; for a plain button no
            // redraw is requested.
            lite_update_box(box, nullptr);
        }
        if (row->state == UI_STATE_RCP_DETAIL && box->marker == kRcpMoveButtonMarker) {
            rcpMoveButtonPressed();
        }
    } else if (box->OnButtonUp != nullptr) {
        box->OnButtonUp(box, keyX, keyY, button);
    }
}

// Notes where and on which page the touch began; moves and the release rely on both. The page
// hears of the press before a box does.
int onMouseButtonDown(LiteBox*, int x, int y, DFBInputDeviceButtonIdentifier button)
{
    uiCtl_t* ctl = getUiControlObj();
    if (hasUiFlag(ctl, UI_FLAG_TOUCH_BLOCKED)) {
        UI_LOG_DEBUG("[%s][%d]:touch blocked\n");
        return 0;
    }
    // The answer is not needed, but the renewal sets the time from which the first move or the
    // release is measured.
    renewForTouch();
    uiStateEntry_t* row = currentRow();
    ctl->downX = x;
    ctl->downY = y;
    // Later events go to the lock screen only if the touch also began there, so a finger already
    // down when it appears does not operate it.
    ctl->touchState = row;
    setUiFlag(ctl, UI_FLAG_FINGER_DOWN);
    mouse(row, ACTIVITY_MOUSE_DOWN, x, y);
    // The wheel pages tell the phases apart by this argument: 2 for down, a null pointer for a
    // move and 1 for up.
    int down = 2;
    const int state = stateOf(row);
    if (state == UI_STATE_TIMER_WHEELS) {
        sendEvent(row->activity, kEventWheels, &down);
    } else if (state == UI_STATE_DEPARTURE_WHEELS) {
        sendEvent(row->activity, kEventPhevWheels, &down);
    } else if (state == UI_STATE_LOCKSCREEN) {
        if (stateOf(ctl->touchState) == UI_STATE_LOCKSCREEN) {
            onLockScrenTouchDown(ctl, y);
        }
        return 0;
    }
    dispatchTouchToBox(TOUCH_DISPATCH_DOWN, x, y, button);
    return 0;
}

int onMouseMove(LiteBox*, int x, int y, DFBInputDeviceButtonIdentifier)
{
    uiCtl_t* ctl = getUiControlObj();
    if (hasUiFlag(ctl, UI_FLAG_TOUCH_BLOCKED)) {
        return 0;
    }
    const int elapsed = renewForTouch();
    uiStateEntry_t* row = currentRow();
    const int state = stateOf(row);
    if (state == UI_STATE_LOCKSCREEN) {
        if (stateOf(ctl->touchState) == UI_STATE_LOCKSCREEN) {
            onLockScreenTouchMove(ctl, y);
        }
        return 0;
    }
    // The overlays neither drag nor swipe; a move can only take back the pressed look of a button.
    if (state >= UI_STATE_PRECONDITION && state <= UI_STATE_FEEDBACK) {
        cancelPressOnMove(row, x, y, false);
        return 0;
    }
    if (!hasUiFlag(ctl, UI_FLAG_FINGER_DOWN)) {
        return 0;
    }
    const int dx = x - ctl->downX;
    const int dy = y - ctl->downY;
    // Nothing was renewed or no full millisecond has passed when this is 0, so the last speed
    // stays and the division is avoided. Otherwise the speed is in pixels per second: dx going
    // from 30 to 45 within 10 ms gives 15 x 1000 / 10 = 1500.
    if (elapsed != 0) {
        ctl->speedX = (dx - ctl->dx) * 1000 / elapsed;
        ctl->speedY = (dy - ctl->dy) * 1000 / elapsed;
        UI_LOG_DEBUG("[%s][%d]:speedY:%d  deltaY:%d", ctl->speedY, dy);
    }
    ctl->dx = dx;
    ctl->dy = dy;
    mouse(row, ACTIVITY_MOUSE_MOVE, x, y);
    if (state == UI_STATE_TIMER_WHEELS) {
        sendEvent(row->activity, kEventWheels, nullptr);
    } else if (state == UI_STATE_DEPARTURE_WHEELS) {
        sendEvent(row->activity, kEventPhevWheels, nullptr);
    } else if (state == UI_STATE_SERVICE_LIST && abs(dy) >= kListDragThreshold) {
        // The vertical coordinate comes first; the receiving page has to read it in this order.
        int point[2] = {y, x};
        sendEvent(row->activity, kEventListDrag, point);
    } else if (state == UI_STATE_SECURITY_DETAIL && abs(dy) >= kListDragThreshold) {
        // The page reads dy, speedX and speedY, which follow it in the record.
        sendEvent(row->activity, kEventListDrag, &ctl->dy);
    } else if (abs(dx) >= kDragMin) {
        // The strip starts to follow only after 21 pixels, and not while a swipe is already moving
        // it.
        if (state <= UI_STATE_LAST_MAIN && !hasUiFlag(ctl, UI_FLAG_SWIPING)) {
            setUiFlag(ctl, UI_FLAG_DRAGGING);
            if (ctl->drag != nullptr) {
                ctl->drag(row, dx);
            }
        }
    } else if (hasUiFlag(ctl, UI_FLAG_DRAGGING) && ctl->drag != nullptr) {
        // Once a drag has begun, shorter distances count too. A finger that goes 50 pixels out and
        // comes back to 5 takes the strip back with it.
        ctl->drag(row, dx);
    }
    if (abs(dx) >= kDragMin || abs(dy) >= kDragMin) {
        cancelPressOnMove(row, x, y, true);
    }
    return 0;
}

int onMouseButtonUp(LiteBox*, int x, int y, DFBInputDeviceButtonIdentifier button)
{
    uiCtl_t* ctl = getUiControlObj();
    if (hasUiFlag(ctl, UI_FLAG_TOUCH_BLOCKED)) {
        return 0;
    }
    const int elapsed = renewForTouch();
    // Cleared ahead of the early returns below, so no path leaves the finger marked as down.
    clearUiFlag(ctl, UI_FLAG_FINGER_DOWN | UI_FLAG_DRAGGING);
    uiStateEntry_t* row = currentRow();
    const int state = stateOf(row);
    // Any release closes the feedback page, wherever the finger is.
    if (state == UI_STATE_FEEDBACK) {
        sendEvent(getFeedbackAct(), kEventFeedbackClose, nullptr);
        return 0;
    }
    if (state == UI_STATE_LOCKSCREEN) {
        if (stateOf(ctl->touchState) == UI_STATE_LOCKSCREEN) {
            onLockScreenTouchUp(ctl, y);
        }
        return 0;
    }
    if (state >= UI_STATE_PRECONDITION && state <= UI_STATE_POWEROFF) {
        dispatchTouchToBox(TOUCH_DISPATCH_UP, x, y, button);
        return 0;
    }
    ctl->upX = x;
    ctl->upY = y;
    // A finger that rested for 200 ms or more before lifting has no momentum left. The speeds are
    // cleared before the page hears of the release, so it does not find those of an earlier move.
    if (elapsed > kRestMs) {
        ctl->speedX = 0;
        ctl->speedY = 0;
    }
    if (transitionRuns(ctl)) {
        UI_LOG_DEBUG("[%s][%d]:System is doing swiping, can't handle other event\n");
    } else {
        mouse(row, ACTIVITY_MOUSE_UP, x, y);
        // Sub-pages get their button release whatever the distance moved; main pages get it
        // further down, and only for a tap.
        if (state >= UI_STATE_FIRST_SUBHERO && state < UI_STATE_COUNT) {
            dispatchTouchToBox(TOUCH_DISPATCH_UP, x, y, button);
        }
        int up = 1;
        if (state == UI_STATE_RCP_DETAIL && is_in_info_box()) {
            sendEvent(row->activity, kEventInfoBox, nullptr);
        } else if (state == UI_STATE_TIMER_WHEELS) {
            sendEvent(row->activity, kEventWheels, &up);
        } else if (state == UI_STATE_DEPARTURE_WHEELS) {
            sendEvent(row->activity, kEventPhevWheels, &up);
        }
        // The names follow the finger: a stroke to the right calls swipeRight, which brings in the
        // left neighbour. This is checked on sub-pages too, after their button release.
        if (isSwipe(ctl->downX, ctl->downY, x, y, SWIPE_RIGHTWARD)) {
            if (ctl->swipeRight != nullptr) {
                ctl->swipeRight();
            }
        } else if (isSwipe(ctl->downX, ctl->downY, x, y, SWIPE_LEFTWARD)) {
            if (ctl->swipeLeft != nullptr) {
                ctl->swipeLeft();
            }
        } else if (state <= UI_STATE_LAST_MAIN) {
            // Too short for a swipe, so a distance of 0 puts the strip back in its place before
            // the tap is judged.
            if (ctl->drag != nullptr) {
                ctl->drag(row, 0);
            }
            // A tap may stray up to 8 pixels on each axis and needs less than 200 ms since the
            // last renewal. Moves renew too, so a finger that has moved is timed from its last
            // move, not from the press.
            if (abs(x - ctl->downX) <= kTapSlop && abs(y - ctl->downY) <= kTapSlop) {
                if (elapsed < kTapMaxMs) {
                    dispatchTouchToBox(TOUCH_DISPATCH_UP, x, y, button);
                } else {
                    UI_LOG_DEBUG("[%s][%d]:released %d ms after the press, too late for a tap\n", elapsed);
                }
            }
        }
        clear_button_pressed_state(row);
    }
    // The record is reset also when a transition suppressed the actions above, so the next touch
    // does not start from old distances or speeds.
    ctl->downX = 0;
    ctl->downY = 0;
    ctl->speedX = 0;
    ctl->speedY = 0;
    ctl->dx = 0;
    ctl->dy = 0;
    return 0;
}
