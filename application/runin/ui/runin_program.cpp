// The order the program builds its screen in: windows, activities, the
// input callbacks, the state table, then state 0 shown (which starts the
// run) and the menu built on its hidden window.
#include "activity_list.h"
#include "activity_prepare.h"
#include "layout_list.h"
#include "runin_log.h"
#include "runin_ui.h"

#include <lite/box.h>
#include <lite/window.h>

namespace {

// Builds the whole screen in runin_ui_start and takes it apart in runin_ui_stop. The start creates
// the windows, ties them to activity types, fills the global activities with their callbacks, and
// then has updateUIActivity create the run-in activity, whose create callback starts the run. The
// stop ends the listed activities while their windows still exist and destroys the windows
// afterwards. The activities are reset at the end of the stop, and g_runinWindows at the next
// start.
int backgroundOnCreate(int, activity_t* activity)
{
    if (onCreateSanityCheck(activity) != 0) {
        return 1;
    }
    lite_set_window_background_color(activity->window, 0, 0, 0, 255);
    return 0;
}

// The pointer is cleared after the window is destroyed, so a second call does nothing.
void backgroundOnDestroy(activity_t* activity)
{
    if (activity->window != nullptr) {
        lite_destroy_window(activity->window);
        activity->window = nullptr;
    }
}

int powerOffOnCreate(int, activity_t* activity)
{
    if (onCreateSanityCheck(activity) != 0) {
        return 1;
    }
    loadWindow(activity->window);
    return 0;
}

void coverOnDestroy(activity_t* activity)
{
    clearUiLayoutList(activity);
}

void resetActivity(activity_t* activity)
{
    *activity = activity_t{};
}

}  // namespace

// Returns -1 only when the background or the main window is missing; without a hero, cover or
// power-off window the start goes on. Windows made before a failure stay in g_runinWindows for
// runin_ui_stop, which skips null entries.
int runin_ui_start()
{
    g_runinWindows = runin_windows_t{};
    g_runinWindows.background = runin_new_window(255);
    if (g_runinWindows.background == nullptr) {
        runin_log_err("[ERR]Create background window failed\n");
        return -1;
    }
    setActivityTypeWindow(ACTIVITY_TYPE_BACKGROUND, g_runinWindows.background);
    resetActivity(&g_runinBackgroundAct);
    prepareBackgroundActivity(&g_runinBackgroundAct);
    g_runinBackgroundAct.onCreate = backgroundOnCreate;
    g_runinBackgroundAct.onExit = backgroundOnDestroy;
    createSingleActivity(&g_runinBackgroundAct);

    initActivityList();
    for (int i = 0; i < RUNIN_HERO_WINDOWS; ++i) {
        g_runinWindows.hero[i] = runin_new_window(0);
        if (g_runinWindows.hero[i] == nullptr) {
            runin_log_err("[ERR]Create hero window:%d\n", i);
        }
    }
    g_runinWindows.cover = runin_new_window(255);
    g_runinWindows.powerOff = runin_new_window(0);
    g_runinWindows.main = runin_new_window(255);
    if (g_runinWindows.main == nullptr) {
        runin_log_err("[ERR]Create main window failed\n");
        return -1;
    }
    setActivityTypeWindow(ACTIVITY_TYPE_LOCKSCREEN, g_runinWindows.cover);
    setActivityTypeWindow(ACTIVITY_TYPE_STATUSBAR, g_runinWindows.powerOff);

    LiteWindow* main = g_runinWindows.main;
    main->handle_keys = 1;
    main->box->catches_all_events = 1;
    lite_on_window_keys(main, intercept_key);
    lite_on_window_event(main, runin_on_window_event);

    resetActivity(&g_runinAct);
    initRuninActivity(&g_runinAct);
    resetActivity(&g_runinPowerOffAct);
    prepareStatusbarActivity(&g_runinPowerOffAct);
    g_runinPowerOffAct.onCreate = powerOffOnCreate;
    resetActivity(&g_runinCoverAct);
    prepareLockScreenActivity(&g_runinCoverAct);
    g_runinCoverAct.onExit = coverOnDestroy;
    runin_init_states();

    // RUNIN_STATE_NONE as the origin means that there is no old centre to stop or hide. Windows,
    // callbacks and states must be in place by now, because the run starts inside this call.
    updateUIActivity(RUNIN_STATE_NONE, RUNIN_STATE_RUNIN);
    createSingleActivity(&g_runinPowerOffAct);
    createSingleActivity(&g_runinCoverAct);
    return 0;
}

void runin_ui_stop()
{
    // The menu's thread may still be in a pop-up that uses these windows, so it is joined before
    // they go.
    runin_join_power_off_thread();
    // The hero windows must outlive this loop: runin_destroy_activity recognises a pool window by
    // comparing it with g_runinWindows.hero and hands it back to the pool.
    while (activity_t* a = popOldestActivity()) {
        runin_destroy_activity(a);
    }
    coverOnDestroy(&g_runinCoverAct);
    for (LiteWindow** w : {&g_runinWindows.main, &g_runinWindows.powerOff, &g_runinWindows.cover}) {
        if (*w != nullptr) {
            lite_destroy_window(*w);
            *w = nullptr;
        }
    }
    for (LiteWindow*& w : g_runinWindows.hero) {
        if (w != nullptr) {
            lite_destroy_window(w);
            w = nullptr;
        }
    }
    backgroundOnDestroy(&g_runinBackgroundAct);
    for (int type : {ACTIVITY_TYPE_BACKGROUND, ACTIVITY_TYPE_LOCKSCREEN, ACTIVITY_TYPE_STATUSBAR}) {
        setActivityTypeWindow(type, nullptr);
    }
    for (activity_t* a : {&g_runinBackgroundAct, &g_runinAct, &g_runinPowerOffAct, &g_runinCoverAct}) {
        resetActivity(a);
    }
}
