// What the application core asks of the UI: the language, the clock as the
// UI formats and sets it, whether the windows exist, the overlay entry
// points it posts to the UI thread, and three readers of the UI's own
// records. Each function is defined once, by the UI module that owns it; the
// core only declares its use here and never links the UI itself.
//
// The UI's side of the contract: every function may be called from any
// thread, also before the UI exists. The core's checker timers start before
// the state handler, the windows and the UI state table are created, and a
// hard-key message can arrive between the windows and the state table.
// Until then the readers answer 0, a null window or UI state 37 (none), and
// no function calls through a pointer that is not yet set.
#pragma once

#include <stddef.h>
#include <time.h>

typedef struct LiteWindow LiteWindow;

// --- Language -----------------------------------------------------------------

// 1 when a language of this number exists (0 is never valid).
int is_lang_id_valid(unsigned int id);
// Switches the UI language and returns when the text table is loaded:
// 0 on success or when already current; -1 when the load failed.
int set_current_lang_by_id(unsigned int id);
// The number of the language in use, 0 when none.
unsigned int get_current_lang_id(void);
// Its name; "None" while no language is loaded.
const char* get_current_lang_str(void);

// --- Time ---------------------------------------------------------------------

// Sets the system clock to a local date and time (month 1 to 12, full year)
// and lets the real-time clock follow; the result of the RTC update.
int setSystemTime(int year, int month, int day, int hour, int minute, int second);
// The last-update sentence of a time stamp into out; the strftime length.
int formatTimeStr(time_t stamp, char* out, size_t size);
// The year of the real-time clock; 0 when it cannot be read.
int get_rtc_year(void);

// --- Windows ------------------------------------------------------------------

// 1 once the UI control and its single activities exist.
int isUIinitialised(void);
LiteWindow* getMainWindow(void);
LiteWindow* getFeedbackWindow(void);
LiteWindow* getBatteryLowWindow(void);
LiteWindow* getTemperatureWindow(void);

// --- Overlay entry points -----------------------------------------------------
// Run on the UI thread: the core posts them as window time-outs (0 ms,
// argument 0) and never calls them itself.

int startFeedbackActivity(int arg);
int startRcpSubFadeInActivity(int arg);
int startBatteryLowActivity(int arg);
int stopBatteryLowActivity(int arg);
int startTemperatureActivity(int arg);
int stopTemperatureActivity(int arg);

// --- Readers of the UI's records ----------------------------------------------

// The state handler's state: 1 run, 5 soft suspend, 6 suspend; 0 before the
// state handler exists.
int statehandler_get_state(void);
// Sets the state handler's feedback flag to 1 (a command button was used).
void statehandler_set_feedback_flag(void);
// The UI state of the current row of the state table; 37 when none.
int get_current_ui_state(void);
