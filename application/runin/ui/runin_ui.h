// The run-in program's screen: its windows, the four activities, the two UI
// states with their switches, the input of the main window and the power-off
// menu. The program builds it all with runin_ui_start() and runs the main
// window's event loop; tests do the same and pump the loop themselves.
#pragma once

#include "activity.h"
#include "runin_screen.h"

#include <lite/lite.h>
#include <lite/text_button.h>

#include <stdint.h>

#include <string>

// --- Windows -----------------------------------------------------------------

constexpr int RUNIN_HERO_WINDOWS = 20;

struct runin_windows_t {
    LiteWindow* background;
    LiteWindow* hero[RUNIN_HERO_WINDOWS];
    bool heroTaken[RUNIN_HERO_WINDOWS];
    LiteWindow* cover;
    LiteWindow* powerOff;
    LiteWindow* main;
};

extern runin_windows_t g_runinWindows;

// A 240 x 320 window at (0,0) with an alpha channel, a transparent
// background and the given opacity; null after "[ERR]" text on failure.
LiteWindow* runin_new_window(uint8_t opacity);
// The first free pool window, created when missing; null when all are taken.
LiteWindow* getHeroWin();
// Empties a pool window and frees its slot.
void freeHeroWin(LiteWindow* window);

// --- Activities and states ----------------------------------------------------

extern activity_t g_runinBackgroundAct;
extern activity_t g_runinAct;
extern activity_t g_runinPowerOffAct;
extern activity_t g_runinCoverAct;

// Created activities kept at one time at most.
constexpr int RUNIN_ACTIVITY_LIST_MAX = 19;

// Busy flags of the UI.
enum : uint32_t {
    RUNIN_UI_SWIPE = 0x01,
    RUNIN_UI_FADE_IN = 0x02,
    RUNIN_UI_FADE_OUT = 0x04,
    RUNIN_UI_FINGER_DOWN = 0x08,
    RUNIN_UI_RELEASE = 0x10,
    RUNIN_UI_POPUP = 0x20,
};
constexpr uint32_t RUNIN_UI_BUSY =
    RUNIN_UI_SWIPE | RUNIN_UI_FADE_IN | RUNIN_UI_FADE_OUT | RUNIN_UI_RELEASE | RUNIN_UI_POPUP;

constexpr int RUNIN_STATE_RUNIN = 0;
constexpr int RUNIN_STATE_POWER_OFF = 1;
// "No state" in the table.
constexpr int RUNIN_STATE_NONE = 2;

void initRuninActivity(activity_t* activity);
// The state table's activities, state 0 current, nothing shown.
void runin_init_states();
int runin_current_state();
uint32_t runin_ui_flags();
bool runin_ui_busy();
void runin_set_ui_flags(uint32_t bits);
void runin_clear_ui_flags(uint32_t bits);

// Builds an activity on a pool window (or its own) and enters it in the
// created-activity list, destroying the oldest one at the limit; an
// activity already built moves to the end of the list. 0, or -1.
int runin_create_activity(activity_t* activity);
// Runs the destroy callback, gives the window back to the pool and clears
// the created flag.
void runin_destroy_activity(activity_t* activity);

void updateUIActivity(int from, int to);
int popUpActivityToNextState(int target);
void popOffActivityToNextState(int state);
// Fade from the current state to its back state (an upward drag).
void runin_fade_back();
// Swipe to the neighbour on one side (+1 right, -1 left); nothing without one.
void runin_swipe(int side);

// --- Input ---------------------------------------------------------------------

int intercept_key(LiteWindow* window, DFBWindowEvent* event);
int runin_on_window_event(LiteWindow* window, DFBWindowEvent* event);
int wakeupPowerOffMenu(int arg);
void startPowerOffActivity();
void stopPowerOffActivity();
// Joins a power-off thread that has ended (for the program's exit and tests).
void runin_join_power_off_thread();

// --- The run-in activity ------------------------------------------------------

int runinOnCreate(int position, activity_t* activity);
void runinOnDestroy(activity_t* activity);
void initRuninLabels(activity_t* activity);
// The text a label of the run-in screen shows now ("" for none).
std::string runin_ui_label_text(runin_label label);

// --- The power-off menu ---------------------------------------------------------

void loadWindow(LiteWindow* window);
void power_menu_ok(LiteTextButton* button, void* data);
void power_menu_cancel(LiteTextButton* button, void* data);
void showStartScreen();
int powerOffHandler(int arg);
void do_poweroff_thread_handler();

// --- The program ------------------------------------------------------------------

// After lite_open: the windows, the activities, state 0 shown (which starts
// the run) and the menu built. 0, or -1 when a window is missing.
int runin_ui_start();
// Destroys the activities and the windows, as at the end of the loop.
void runin_ui_stop();
