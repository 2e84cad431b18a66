// The run-in screen's two UI states. A state names its centre activity, a
// neighbour on each side and the state to go back to; state 0 (the run-in
// screen) has no neighbours, state 1 (the power-off menu) gets its back
// state when it pops up. A switch runs under the UI mutex; the busy flags
// keep a pop-up from starting while a swipe or fade runs.
#include "activity_list.h"
#include "activity_prepare.h"
#include "runin_clock.h"
#include "runin_log.h"
#include "runin_ui.h"

#include <lite/window.h>

#include <atomic>
#include <mutex>

// Switches the screen between the states in g_states, whose rows name the activities to show. The
// pop-up, pop-off, fade and swipe functions choose the target under g_uiMutex and leave the switch
// to updateUIActivity, which takes no lock itself. runin_create_activity and
// runin_destroy_activity keep the activity list and borrow and return hero windows. g_curState and
// g_flags are atomics, so the input code can read them without the mutex. runin_init_states has to
// fill the table before the first switch.
activity_t g_runinBackgroundAct;
activity_t g_runinAct;
activity_t g_runinPowerOffAct;
activity_t g_runinCoverAct;

namespace {

struct ui_state_row_t {
    int state;
    activity_t* centre;
    int leftState;
    activity_t* left;
    int rightState;
    activity_t* right;
    int backState;
};

// Indexed by state. RUNIN_STATE_NONE serves both as "no state" and as the end of the valid range,
// so a further state needs a value below it and a row of its own here.
ui_state_row_t g_states[2];
std::atomic<int> g_curState{RUNIN_STATE_RUNIN};
std::atomic<uint32_t> g_flags{0};
std::mutex g_uiMutex;

// Null is never a pool window, although hero slots whose window could not be created hold null
// too.
bool isPoolWindow(const LiteWindow* window)
{
    for (LiteWindow* w : g_runinWindows.hero) {
        if (w != nullptr && w == window) {
            return true;
        }
    }
    return false;
}

void setOpacity(activity_t* activity, uint8_t opacity)
{
    if (activity != nullptr && activity->window != nullptr) {
        lite_set_window_opacity(activity->window, opacity);
    }
}

// Call this without g_uiMutex: runin_fade_back raises its flag before it takes the mutex, so
// waiting for the flag with the mutex held would block both sides.
void waitWhileBusy()
{
    while (runin_ui_busy()) {
        runin_log_ui("[UI]Ignore the popup activity because system is doing UI action.\n");
        runin_sleep_ms(100);
    }
}

}  // namespace

int runin_current_state()
{
    return g_curState.load();
}

uint32_t runin_ui_flags()
{
    return g_flags.load();
}

bool runin_ui_busy()
{
    return (g_flags.load() & RUNIN_UI_BUSY) != 0;
}

// Bits are not counted: one clear drops a bit however many callers have set it. Each change is
// atomic, so threads that change different bits do not undo each other.
void runin_set_ui_flags(uint32_t bits)
{
    g_flags.fetch_or(bits);
}

void runin_clear_ui_flags(uint32_t bits)
{
    g_flags.fetch_and(~bits);
}

void initRuninActivity(activity_t* activity)
{
    prepareHeroActivity(activity);
    activity->onCreate = runinOnCreate;
    activity->onExit = runinOnDestroy;
}

void runin_init_states()
{
    g_states[RUNIN_STATE_RUNIN] = {RUNIN_STATE_RUNIN, &g_runinAct, RUNIN_STATE_NONE, nullptr,
                                   RUNIN_STATE_NONE, nullptr, RUNIN_STATE_NONE};
    // The menu's back state stays RUNIN_STATE_NONE until popUpActivityToNextState records where it
    // came from; until then a pop-off or a fade changes nothing.
    g_states[RUNIN_STATE_POWER_OFF] = {RUNIN_STATE_POWER_OFF, &g_runinPowerOffAct, RUNIN_STATE_NONE, nullptr,
                                       RUNIN_STATE_NONE, nullptr, RUNIN_STATE_NONE};
    g_curState.store(RUNIN_STATE_RUNIN);
    g_flags.store(0);
}

// The window goes back to the pool only after onExit, which may still need it. A callback that
// clears the window itself, as the background's does, leaves nothing to hand back. Null is
// accepted and ignored.
void runin_destroy_activity(activity_t* activity)
{
    if (activity == nullptr) {
        return;
    }
    unlinkActivity(activity);
    if (activity->onExit != nullptr) {
        activity->onExit(activity);
    }
    if (isPoolWindow(activity->window)) {
        freeHeroWin(activity->window);
        activity->window = nullptr;
    }
    clearActivityCreated(activity);
}

int runin_create_activity(activity_t* activity)
{
    if (activity == nullptr) {
        runin_log_err("[ERR]Acitity is null, can't create it\n");
        return -1;
    }
    // An activity that exists is only moved to the end of the list, away from the oldest entry
    // that is evicted first. This way a return from the menu does not call runinOnCreate, and so
    // start the run, a second time.
    if (isActivityCreated(activity)) {
        unlinkActivity(activity);
        appendActivity(activity);
        return 0;
    }
    // Room is made before a window is requested, since an activity destroyed here may return its
    // own to the pool.
    while (getActlistSize() >= RUNIN_ACTIVITY_LIST_MAX) {
        runin_destroy_activity(popOldestActivity());
    }
    if (activity->window == nullptr) {
        activity->window = getHeroWin();
        if (activity->window == nullptr) {
            runin_log_err("[ERR]Can't prepare hero window for activity:%p\n", static_cast<void*>(activity));
            return -1;
        }
    }
    // The created flag and the list entry stand for the window in use: a
    // create callback that fails keeps them, as its window shows what it
    // built (the run-in screen without a link).
    if (activity->onCreate != nullptr) {
        activity->onCreate(ACTIVITY_POSITION_CENTER, activity);
    }
    markActivityCreated(activity);
    appendActivity(activity);
    return 0;
}

// An origin outside the valid range is allowed and means that no old centre has to be stopped or
// hidden. A target outside it is logged and leaves the screen as it is.
void updateUIActivity(int from, int to)
{
    runin_log_ui("[UI]%s\n", __func__);
    if (to < 0 || to >= RUNIN_STATE_NONE) {
        runin_log_err("[ERR]Error, next state is NULL");
        return;
    }
    activity_t* oldCentre = from >= 0 && from < RUNIN_STATE_NONE ? g_states[from].centre : nullptr;
    const ui_state_row_t& row = g_states[to];
    if (row.centre == nullptr) {
        runin_log_err("[ERR]Error!! Center activity is NULL\n");
        return;
    }
    if (oldCentre != nullptr && isActivityCreated(oldCentre) && oldCentre->onStop != nullptr) {
        oldCentre->onStop(oldCentre);
    }
    g_curState.store(to);
    if (to > RUNIN_STATE_RUNIN) {
        if (row.centre->window == nullptr) {
            runin_log_err("[ERR]Acitity:%p window is null, can't create it\n", static_cast<void*>(row.centre));
        }
        createSingleActivity(row.centre);
    } else {
        if (from >= 0 && from < RUNIN_STATE_NONE && from != to) {
            const ui_state_row_t& old = g_states[from];
            for (activity_t* a : {old.centre, old.left, old.right}) {
                // An activity that the new state also uses is left alone, so it does not go dark
                // between the two states.
                if (a != nullptr && a != row.centre && a != row.left && a != row.right) {
                    setOpacity(a, 0);
                }
            }
        }
        // The neighbours' places lie one screen width of 240 to either side of the centre. Both
        // rows set by runin_init_states have null neighbours, so only the centre is handled with
        // that table.
        const struct {
            activity_t* activity;
            int x;
        } places[] = {{row.centre, 0}, {row.left, -240}, {row.right, 240}};
        for (const auto& p : places) {
            if (p.activity == nullptr) {
                continue;
            }
            p.activity->x = p.x;
            if (runin_create_activity(p.activity) == 0) {
                setOpacity(p.activity, 255);
            }
        }
    }
    if (row.centre->willAppear != nullptr) {
        row.centre->willAppear(row.centre);
    }
    if (row.centre->window == nullptr) {
        runin_log_err("[ERR]Error!! Center window is NULL");
        return;
    }
    // On a pop-up the menu becomes opaque before the run-in window goes to 0, so the background
    // does not show through in between. The old centre is hidden and not destroyed, so the run
    // keeps its labels while the menu is open.
    lite_set_window_opacity(row.centre->window, 255);
    if (oldCentre != nullptr && oldCentre != row.centre) {
        setOpacity(oldCentre, 0);
    }
}

// Returns 0 once the switch was passed to updateUIActivity, which reports no result of its own,
// and -1 if the target is refused. Only a higher state can pop up: with the menu on show, 1 < 1 is
// false and a second request does nothing.
int popUpActivityToNextState(int target)
{
    runin_log_ui("[UI]%s\n", __func__);
    waitWhileBusy();
    runin_set_ui_flags(RUNIN_UI_POPUP);
    int rc = -1;
    {
        std::lock_guard<std::mutex> lock(g_uiMutex);
        const int cur = g_curState.load();
        if (target >= 0 && target < RUNIN_STATE_NONE && cur < target) {
            g_states[target].backState = cur;
            updateUIActivity(cur, target);
            rc = 0;
        }
    }
    runin_clear_ui_flags(RUNIN_UI_POPUP);
    return rc;
}

// The state is checked again under the mutex, so a CANCEL that arrives after a fade has already
// gone back is ignored.
void popOffActivityToNextState(int state)
{
    waitWhileBusy();
    runin_set_ui_flags(RUNIN_UI_POPUP | RUNIN_UI_RELEASE);
    {
        std::lock_guard<std::mutex> lock(g_uiMutex);
        if (state >= 0 && state < RUNIN_STATE_NONE && g_curState.load() == state &&
            g_states[state].backState != RUNIN_STATE_NONE) {
            updateUIActivity(state, g_states[state].backState);
        }
    }
    runin_clear_ui_flags(RUNIN_UI_POPUP | RUNIN_UI_RELEASE);
}

void runin_fade_back()
{
    constexpr int kSteps = 10;
    constexpr int kStepOpacity = 25;
    constexpr int kStepMs = 10;
    runin_set_ui_flags(RUNIN_UI_FADE_OUT);
    {
        std::lock_guard<std::mutex> lock(g_uiMutex);
        const int cur = g_curState.load();
        if (cur > RUNIN_STATE_RUNIN && g_states[cur].backState != RUNIN_STATE_NONE) {
            activity_t* centre = g_states[cur].centre;
            for (int step = 1; step <= kSteps && centre != nullptr && centre->window != nullptr; ++step) {
                // Opacity runs from 255 - 25 = 230 in step 1 to 255 - 250 = 5 in step 10, so it
                // fits uint8_t; updateUIActivity then sets the final 0. The steps take about 100
                // ms in all, with the mutex held.
                lite_set_window_opacity(centre->window, static_cast<uint8_t>(255 - kStepOpacity * step));
                runin_sleep_ms(kStepMs);
            }
            updateUIActivity(cur, g_states[cur].backState);
        }
    }
    runin_clear_ui_flags(RUNIN_UI_FADE_OUT);
}

void runin_swipe(int side)
{
    if (side != 1 && side != -1) {
        runin_log_err("[ERR]Wrong swipe mode");
        return;
    }
    std::lock_guard<std::mutex> lock(g_uiMutex);
    const ui_state_row_t& row = g_states[g_curState.load()];
    const int next = side > 0 ? row.rightState : row.leftState;
    // With the rows that runin_init_states fills, a swipe to either side ends here.
    if (next == RUNIN_STATE_NONE) {
        return;
    }
    activity_t* target = side > 0 ? row.right : row.left;
    if (target == nullptr) {
        runin_log_err("[ERR]Error!! target activity is NULL\n");
        return;
    }
    // A neighbour is expected to have its window already, from the switch that placed it beside
    // the centre; a swipe does not begin by creating one.
    if (target->window == nullptr) {
        runin_log_err("[ERR]Error!! target window is NULL");
        return;
    }
    updateUIActivity(g_curState.load(), next);
}
