// Binding a page to its window by kind, and building the pages that own a
// window of their own. The program fills the table of windows by kind once
// it has created them; a preparer takes the window of its kind from there.
#pragma once

#include "activity.h"

typedef enum {
    ACTIVITY_TYPE_BACKGROUND = 1,
    // Main pages: they share the strip, set when the page is built.
    ACTIVITY_TYPE_HERO = 2,
    // Sub-pages: a pooled window, taken when the page is built.
    ACTIVITY_TYPE_SUBHERO = 3,
    ACTIVITY_TYPE_LOCKSCREEN = 4,
    ACTIVITY_TYPE_STATUSBAR = 5,
    ACTIVITY_TYPE_INDICATORBAR = 6,
    ACTIVITY_TYPE_POWEROFF = 7,
    ACTIVITY_TYPE_TEMPERATURE = 8,
    ACTIVITY_TYPE_BATTERYLOW = 9,
    ACTIVITY_TYPE_PRECONDITION = 10,
    ACTIVITY_TYPE_FEEDBACK = 11,
    ACTIVITY_TYPE_VEHICLEIMG = 12,
    ACTIVITY_TYPE_DIALOG = 13,
    ACTIVITY_TYPE_CLIMATEFEEDBACK = 14,
} ActivityType;

// Records the window of a kind (null to forget it). Kinds outside 1 to 14,
// and the two kinds without a fixed window, are ignored.
void setActivityTypeWindow(int type, LiteWindow* window);
LiteWindow* getActivityTypeWindow(int type);

// Stores the window of the kind (none for main pages and sub-pages) and
// returns 0; a kind outside 1 to 14 changes nothing.
int prepareActivity(activity_t* activity, int type);
int prepareBackgroundActivity(activity_t* activity);
int prepareHeroActivity(activity_t* activity);
int prepareSubheroActivity(activity_t* activity);
int prepareLockScreenActivity(activity_t* activity);
int prepareStatusbarActivity(activity_t* activity);
int prepareIndicatorbarActivity(activity_t* activity);
int preparePowerOffActivity(activity_t* activity);
int prepareTemperatureActivity(activity_t* activity);
int prepareBatteryLowActivity(activity_t* activity);
int preparePreconditionActivity(activity_t* activity);
int prepareFeedbackActivity(activity_t* activity);
int prepareVehicleImgActivity(activity_t* activity);
int prepareDialogActivity(activity_t* activity);
int prepareClimateFeedBackActivity(activity_t* activity);

// 1 when onCreate has run; 0 (and a log line) for no activity. Safe to ask
// from any thread.
int isActivityCreated(const activity_t* activity);
void markActivityCreated(activity_t* activity);
void clearActivityCreated(activity_t* activity);
// 1 when the activity or its window is missing: onCreate must not build.
int onCreateSanityCheck(const activity_t* activity);
// Builds a page with a window of its own once: onCreate(centre) and the
// created flag, when the window exists and the page is not built yet.
void createSingleActivity(activity_t* activity);
