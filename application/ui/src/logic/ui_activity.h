// The UI's windows and the building of its pages: the fixed windows of the
// overlays and bars, the strip that carries the five main pages, the pool
// of page windows the sub-pages borrow, and the list of built pages that
// keeps at most 36 of them.
#pragma once

#include "activity.h"
#include "activity_list.h"
#include "activity_prepare.h"

#include <lite/types.h>

struct uiStateEntry_t;

constexpr int HERO_WIN_COUNT = 37;

// Window kinds: with an alpha channel (scaled content on resize) or plain;
// both start transparent and hidden. 0, or 1 when no window was made.
int createWindowWithAlphaBackgroud(LiteWindow** window, int x, int y, int w, int h);
int createWindowNone(LiteWindow** window, int x, int y, int w, int h);

// The fixed windows, in the order the bring-up creates them (later ones lie
// above earlier ones). Each returns 0, or 1 when its window failed.
int createBackgroundWindow(void);
int createVehicleImgWindow(void);
int initHeroWins(void);
int createLockScreenWindow(void);
int createStatusWindow(void);
int createIndicatorWindow(void);
int createPreconditionWindow(void);
int createTemperatureWindow(void);
int createBatteryLowWindow(void);
int createPowerOffWindow(void);
int createFeedbackWindow(void);
int createClimateFeedBackWindow(void);
int createDialogWindow(void);
int createFadeWindow(void);
int createMainWindow(void);
// The hero window pool, then the fixed windows from the lock screen up to
// the main window, each in turn; 0, or 1 when any of them failed.
int createHeroAndFixedWindows(void);

// Null until created. Any thread.
LiteWindow* getBackgroundWindow(void);
LiteWindow* getMainHeroWindow(void);
LiteWindow* getLockScreenWindow(void);
LiteWindow* getStatusWindow(void);
LiteWindow* getIndicatorWindow(void);
LiteWindow* getPreconditionWindow(void);
LiteWindow* getTemperatureWindow(void);
LiteWindow* getBatteryLowWindow(void);
LiteWindow* getPowerOffWindow(void);
LiteWindow* getFeedbackWindow(void);
LiteWindow* getClimateFeedBackWindow(void);
LiteWindow* getDialogWindow(void);
LiteWindow* getFadeWindow(void);
LiteWindow* getMainWindow(void);
LiteWindow* getVehicleImgWindow(void);

// The pool of page windows.
LiteWindow* getHeroWin(void);
void freeHeroWin(LiteWindow* window);
void destroyWindowContent(LiteWindow* window);
// Slot of a pool window, -1 for another window. For tests and tools.
int heroWinSlot(const LiteWindow* window);
bool isHeroWinInUse(int slot);

// Moves the activity to the list's tail; a new one evicts the least
// recently used page when 36 are built.
void addActToList(activity_t* activity);

int prepareActivityHeroWin(int position, activity_t* activity);
void updateActivityAllUiPosition(activity_t* activity);
int updateActivityBasePosition(int position, activity_t* activity);
int updateActivityPosition(int position, activity_t* activity);

void createActivityByState(struct uiStateEntry_t* row);
void createActivityForState(struct uiStateEntry_t* row, int x, int y);
// Builds the activity once, also when two threads ask for it together: one
// of them runs build (which must not set the created flag itself), the
// other waits until it is done. True when this call built it.
bool buildActivityOnce(activity_t* activity, void (*build)(activity_t* activity, void* data), void* data);

void createBackgroundActivity(void);
void startBackgroundActivity(void);
void createVehicleImgActivity(void);
void startVehicleImgActivity(void);
void startStatusActivity(void);
void startIndicatorActivity(void);
void createStatusbarActivity(void);
void createIndicatorbarActivity(void);
void createDialogActivity(void);
void createClimateFeedbackAct(void);
void createPowerOffAct(void);

// Every page's init function, once, in the order of the pages.
void initActivities(void);

activity_t* getStatusAct(void);
activity_t* getIndicatorAct(void);
activity_t* getDialogAct(void);
activity_t* getPowerOffAct(void);
activity_t* getTemperatureAct(void);
activity_t* getBatteryLowAct(void);
activity_t* getPreconditionAct(void);
activity_t* getFeedbackAct(void);
activity_t* getVehicleImgAct(void);
activity_t* getClimateDetailAct(void);
activity_t* getClimatePHEVViewAct(void);
activity_t* getClimatePHEVDetailAct(void);
activity_t* getClimatePHEV421Act(void);
activity_t* getClimatePHEV4221Act(void);
activity_t* getClimate412Act(void);
activity_t* getTimerSettingAct(void);
activity_t* getRcpDetailAct(void);
activity_t* getClimateFeedBackAct(void);
activity_t* getBackgroundAct(void);

int isUIinitialised(void);
void setUIinitialised(int on);
void setAllCreateStatus(uint8_t flag);
uint8_t getAllCreateStatus(void);
