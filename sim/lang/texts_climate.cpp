// Stand-in texts of the climate screens: the climate main page, the climate
// detail page with its confirmation, and the waiting page's wait, success
// and error texts. Placed texts land inside the boxes that use their place:
// the start-now caption at (x - 81, y - 68) of its button, the waiting
// page's Done caption at (x - 30, y - 241), the detail title below the
// status bar.
#include "standin_texts.h"

namespace {

// The font style of every row below, which ends up in the language file as the fontstyle
// attribute. The pointer is constexpr so that the constexpr table can be built from it. Changing
// the string here changes the whole climate area at once, but no other one: the range and security
// tables, for example, define a kFont of their own, and all of these stay apart because they sit
// in unnamed namespaces.
constexpr const char* kFont = "NorvaneX";

// A row is tag, text, font style, size, x, y and alignment. A place of 0, 0 stands for no
// placement; the other places count in the pages' layout, so a changed number can push a caption
// out of its box. The start-now caption at 161, 88 lands at 161 - 81 = 80 and 88 - 68 = 20 in its
// button; by the same sum Stop at 181, 88 starts 20 further right. The pre-conditioning headlines
// share 20, 40, with their texts at y 100 and 150. Tags are compared with strcmp, so a misspelt
// one finds no text.
constexpr standin::StandinText kRows[] = {
    // Climate main page.
    {"LS_AC_LABEL_CLIMATE", "Climate", kFont, 22, 0, 0, "left"},
    {"LS_AC_LABEL_CLIMATE_SETTIMER", "Set a timer", kFont, 18, 0, 0, "left"},
    {"LS_AC_LABEL_CLIMATE_WEEKDAY", "Mo.", kFont, 20, 0, 0, "left"},
    {"LS_AC_LABEL_CLIMATE_TIME", "00:00", kFont, 28, 0, 0, "left"},
    {"LS_AC_LABEL_CLIMATE_NEXT_DEPARTURE_TIME", "Next departure time", kFont, 14, 0, 0, "left"},
    // Climate detail page and its confirmation.
    {"LS_AC_LABEL_SUBHERO_CLIMATE", "Climate timers", kFont, 20, 20, 34, "left"},
    {"LS_AC_LABEL_ADDITIONAL", "Additional timer", kFont, 16, 0, 0, "left"},
    {"LS_AC_LABEL_SPEC_DAILY", "Daily", kFont, 16, 0, 0, "left"},
    {"LS_AC_LABEL_SPEC_ONCE", "Once", kFont, 16, 0, 0, "left"},
    {"LS_AC_LABEL_WEEK_TUE", "Tue", kFont, 16, 0, 0, "left"},
    {"LS_AC_LABEL_WEEK_WED", "Wed", kFont, 16, 0, 0, "left"},
    {"LS_AC_LABEL_WEEK_THU", "Thu", kFont, 16, 0, 0, "left"},
    {"LS_AC_LABEL_WEEK_FRI", "Fri", kFont, 16, 0, 0, "left"},
    {"LS_AC_LABEL_WEEK_SAT", "Sat", kFont, 16, 0, 0, "left"},
    {"LS_AC_LABEL_WEEK_SUN", "Sun", kFont, 16, 0, 0, "left"},
    {"LS_AC_LABEL_TIMEOVERVIEW_PM", "PM", kFont, 14, 140, 17, "left"},
    {"LS_AC_LABEL_STARTNOW_BUTTON", "Start now", kFont, 20, 161, 88, "left"},
    {"LS_AC_LABEL_STOP_BUTTON", "Stop", kFont, 20, 181, 88, "left"},
    {"LS_AC_LABEL_STARTNOW", "Start climatisation now?", kFont, 22, 0, 0, "left"},
    {"LS_AC_LABEL_STARTNOW_INFO", "The vehicle climatises for 30 minutes.", kFont, 16, 0, 0, "left"},
    {"LS_AC_LABEL_STOP", "Stop climatisation?", kFont, 22, 0, 0, "left"},
    {"LS_AC_LABEL_STOP_INFO", "The vehicle stops climatising.", kFont, 16, 0, 0, "left"},
    {"LS_AC_LABEL_START_BUTTON", "Start", kFont, 20, 0, 0, "left"},
    {"LS_AC_LABEL_STOP_BUTTON_CHECK", "Stop", kFont, 20, 0, 0, "left"},
    {"LS_AC_LABEL_CANCEL_BUTTON", "Cancel", kFont, 20, 0, 0, "left"},
    // Waiting page.
    {"LS_AC_LABEL_PROCESSING_WAIT", "Please wait", kFont, 16, 0, 0, "left"},
    {"LS_AC_LABEL_TIMER_SET_WAIT", "Setting the timer", kFont, 20, 0, 0, "left"},
    {"LS_AC_LABEL_TIMER_SET_SUCCESS", "Timer set", kFont, 20, 0, 0, "left"},
    {"LS_AC_LABEL_TIMER_UNSET_WAIT", "Clearing the timer", kFont, 20, 0, 0, "left"},
    {"LS_AC_LABEL_TIMER_UNSET_SUCCESS", "Timer cleared", kFont, 20, 0, 0, "left"},
    {"LS_AC_LABEL_TIMER_START_WAIT", "Starting climatisation", kFont, 20, 0, 0, "left"},
    {"LS_AC_LABEL_TIMER_START_SUCCESS", "Climatisation started", kFont, 20, 0, 0, "left"},
    {"LS_AC_LABEL_TIMER_STOP_WAIT", "Stopping climatisation", kFont, 20, 0, 0, "left"},
    {"LS_AC_LABEL_TIMER_STOP_SUCCESS", "Climatisation stopped", kFont, 20, 0, 0, "left"},
    {"LS_AC_LABEL_TIMER_ACTIVATE_WAIT", "Activating the timer", kFont, 20, 0, 0, "left"},
    {"LS_AC_LABEL_TIMER_ACTIVATE_SUCCESS", "Timer activated", kFont, 20, 0, 0, "left"},
    {"LS_AC_LABEL_TIMER_DEACTIVATE_WAIT", "Deactivating the timer", kFont, 20, 0, 0, "left"},
    {"LS_AC_LABEL_TIMER_DEACTIVATE_SUCCESS", "Timer deactivated", kFont, 20, 0, 0, "left"},
    {"LS_AC_LABEL_TIMER_DELETE_WAIT", "Deleting the timer", kFont, 20, 0, 0, "left"},
    {"LS_AC_LABEL_TIMER_DELETE_SUCCESS", "Timer deleted", kFont, 20, 0, 0, "left"},
    {"LS_AC_LABEL_SET_CHARGEMODE_WAIT", "Setting the charge mode", kFont, 20, 0, 0, "left"},
    {"LS_AC_LABEL_SET_CHARGEMODE_SUCCESS", "Charge mode set", kFont, 20, 0, 0, "left"},
    {"LS_AC_LABEL_CLIMATIZE_START_WAIT", "Starting climatisation", kFont, 20, 0, 0, "left"},
    {"LS_AC_LABEL_CLIMATIZE_START_SUCCESS", "Climatisation started", kFont, 20, 0, 0, "left"},
    {"LS_AC_LABEL_CLIMATIZE_STOP_WAIT", "Stopping climatisation", kFont, 20, 0, 0, "left"},
    {"LS_AC_LABEL_CLIMATIZE_STOP_SUCCESS", "Climatisation stopped", kFont, 20, 0, 0, "left"},
    {"LS_AC_LABEL_CLIMATIZEDEPARTURE_ACTIVATE_WAIT", "Activating climatisation at departure", kFont, 20, 0, 0,
     "left"},
    {"LS_AC_LABEL_CLIMATIZEDEPARTURE_ACTIVATE_SUCCESS", "Climatisation at departure activated", kFont, 20, 0, 0,
     "left"},
    {"LS_AC_LABEL_CLIMATIZEDEPARTURE_DEACTIVATE_WAIT", "Deactivating climatisation at departure", kFont, 20, 0, 0,
     "left"},
    {"LS_AC_LABEL_CLIMATIZEDEPARTURE_DEACTIVATE_SUCCESS", "Climatisation at departure deactivated", kFont, 20, 0, 0,
     "left"},
    {"LS_AC_LABEL_TIMER_ERROR", "The vehicle did not answer. Please try again.", kFont, 20, 0, 0, "left"},
    {"LS_AC_LABEL_ERROR_HEADLINE_HINT", "Note", kFont, 20, 0, 0, "left"},
    {"LS_AC_LABEL_ERROR_HEADLINE_ERROR", "Error", kFont, 20, 0, 0, "left"},
    {"LS_AC_LABEL_ERROR_01", "The vehicle's battery is too low.", kFont, 16, 0, 0, "left"},
    {"LS_AC_LABEL_ERROR_02", "The fuel level is too low.", kFont, 16, 0, 0, "left"},
    {"LS_AC_LABEL_ERROR_03", "Climatisation is not possible now.", kFont, 16, 0, 0, "left"},
    {"LS_AC_LABEL_ERROR_04", "Climatisation failed.", kFont, 16, 0, 0, "left"},
    {"LS_AC_LABEL_ERROR_05", "Climatisation was interrupted.", kFont, 16, 0, 0, "left"},
    {"LS_AC_LABEL_ERROR_UNKNOWN", "Unknown error.", kFont, 16, 0, 0, "left"},
    {"LS_AC_LABEL_ERROR_ST_PWF", "Not possible in the vehicle's current power state.", kFont, 16, 0, 0, "left"},
    {"LS_AC_LABEL_DONE_BUTTON", "Done", kFont, 20, 0, 0, "left"},
    {"LS_RCP_BUTTON_OK", "OK", kFont, 20, 125, 261, "left"},
    // Timer setting and time wheel pages: titles below the status bar.
    {"LS_AC_LABEL_SUBSETTIMER", "Timer", kFont, 20, 12, 34, "left"},
    {"LS_AC_LABEL_OK", "OK", kFont, 20, 0, 0, "left"},
    {"LS_AC_LABEL_SETTIME", "Set the time", kFont, 20, 12, 34, "left"},
    // The pre-conditioning screen: headline and two texts one under the
    // other, the OK caption's size.
    {"LS_AIR_COND_HINT", "Note", kFont, 22, 20, 40, "left"},
    {"LS_AIR_COND_ENERGY", "Not enough energy", kFont, 22, 20, 40, "left"},
    {"LS_AIR_COND_ERROR", "Error", kFont, 22, 20, 40, "left"},
    {"LS_AIR_COND_TEXT_HINT_FL_1", "The fuel level is low.", kFont, 16, 20, 100, "left"},
    {"LS_AIR_COND_TEXT_HINT_FL_2", "Pre-conditioning is off.", kFont, 16, 20, 150, "left"},
    {"LS_AIR_COND_TEXT_HINT_SOC_1", "The battery charge is low.", kFont, 16, 20, 100, "left"},
    {"LS_AIR_COND_TEXT_HINT_SOC_2", "Pre-conditioning is off.", kFont, 16, 20, 150, "left"},
    {"LS_AIR_COND_TEXT_HINT_ENERGY_1", "Not enough energy to pre-condition.", kFont, 16, 20, 100, "left"},
    {"LS_AIR_COND_TEXT_HINT_ENERGY_2", "Charge the vehicle.", kFont, 16, 20, 150, "left"},
    {"LS_AIR_COND_TEXT_ERROR_1", "Pre-conditioning failed.", kFont, 16, 20, 100, "left"},
    {"LS_AIR_COND_TEXT_ERROR_2", "Please try again later.", kFont, 16, 20, 150, "left"},
    {"LS_AIR_COND_OK", "OK", kFont, 24, 0, 0, "left"},
    // The hybrid timer overview: title below the status bar, the timer-4
    // row's texts, the delete confirmation.
    {"LS_AC_LABEL_PHEV_CLIMATE", "Departure timers", kFont, 18, 20, 34, "left"},
    {"LS_AC_LABEL_NEXT_DEPATURE", "Next departure", kFont, 16, 0, 0, "left"},
    {"LS_AC_LABEL_TIMER_DELETE", "Delete timer", kFont, 16, 0, 0, "left"},
    {"LS_AC_LABEL_DELETE_CONFIRM", "Delete timer 4?", kFont, 22, 0, 0, "left"},
    {"LS_AC_LABEL_DELETE", "Delete", kFont, 20, 0, 0, "left"},
    // The plug-in hybrid's climate page: the title below the status bar, the
    // rows' texts right of their pictures, the start/stop captions; the
    // charge-mode page's options right of their plugs.
    {"LS_AC_LABEL_PHEV_TITLE", "Climate and charging", kFont, 16, 20, 36, "left"},
    {"LS_AC_LABEL_PHEV_NEXT_DEPARTURE", "Next departure", kFont, 16, 72, 10, "left"},
    {"LS_AC_LABEL_PHEV_NO_TIMER", "No timer active", kFont, 18, 72, 30, "left"},
    {"LS_AC_LABEL_PHEV_CLIMATIZE", "Pre-climatise", kFont, 16, 72, 20, "left"},
    {"LS_AC_LABEL_PHEV_CLIMATIZE_START_BUTTON", "Climatise now", kFont, 20, 0, 0, "left"},
    {"LS_AC_LABEL_PHEV_CLIMATIZE_STOP_BUTTON", "Stop climatising", kFont, 20, 0, 0, "left"},
    {"LS_AC_LABEL_CLIMATIZE", "Climatise now?", kFont, 22, 0, 0, "left"},
    {"LS_AC_LABEL_PHEV_CHARGEMODE_TITLE", "Charge mode", kFont, 16, 20, 36, "left"},
    {"LS_AC_LABEL_PHEV_CHARGEMODE_CHARGENOW", "Charge now", kFont, 16, 112, 96, "left"},
    {"LS_AC_LABEL_PHEV_CHARGEMODE_CHARGEFORDEPARTURE", "Departure", kFont, 16, 112, 178, "left"},
    {"LS_AC_LABEL_PHEV_CHARGEMODE_OK", "OK", kFont, 20, 0, 0, "left"},
};

}  // namespace

// In C++ a const object at namespace scope is private to its source file unless it has been
// declared extern first. This declaration gives the table external linkage; without it
// standin_texts.cpp, which declares the same name and puts its address into kTables, would not
// link. It stands outside both the unnamed namespace and standin because the declaration over
// there is at global scope too: inside a namespace it would name a different object. A renamed
// table has to be renamed in both files, in the declaration and in the list.
extern const standin::StandinTextTable kTextsClimate;
// Only a pointer to the rows and their number leave this file. The count is the array's size in
// bytes divided by that of one row, so a row added or removed above needs no change here; this
// works on the array itself, not on a pointer to it. The rows have static storage, so the pointer
// stays good for the whole run. Both values are constants, so the table is filled before any
// dynamic initialiser runs and can be used from one.
const standin::StandinTextTable kTextsClimate = {kRows, sizeof kRows / sizeof kRows[0]};
