// What the UI framework knows of the pages: their records, their init
// functions and the few services of the climate, parking, lock-screen,
// power-off and charging screens it calls. The pages themselves live in a
// library of their own; a program links exactly one that defines all of
// these.
#pragma once

#include "activity.h"

#include <pthread.h>
#include <stdint.h>

struct uiCtl_t;

// Vehicle status, security, range, climate and parking pages.
extern activity_t hero1Act, hero2Act, hero3Act, hero4Act, hero5Act;
extern activity_t hero11Act, hero12Act, hero111Act;
extern activity_t hero21Act, hero22Act, hero211Act, hero212Act, hero213Act, hero214Act, hero215Act,
    hero216Act, hero217Act, hero218Act, hero219Act;
extern activity_t hero31Act;
extern activity_t hero41Act, hero411Act, hero412Act, hero42Act, hero421Act, hero422Act, hero4221Act,
    hero4222Act;
extern activity_t hero51Act;
// Overlays.
extern activity_t lockScreenAct, preconditionAct, batterylowAct, poweroffAct, feedbackAct, temperatureAct,
    climatefeedbackAct, vehicleimgAct;

int initHero1Act(activity_t* activity);
int initHero2Act(activity_t* activity);
int initHero3Act(activity_t* activity);
int initHero4Act(activity_t* activity);
int initHero5Act(activity_t* activity);
int initHero11Act(activity_t* activity);
int initHero12Act(activity_t* activity);
int initHero111Act(activity_t* activity);
int initHero21Act(activity_t* activity);
int initHero211Act(activity_t* activity);
int initHero212Act(activity_t* activity);
int initHero213Act(activity_t* activity);
int initHero214Act(activity_t* activity);
int initHero215Act(activity_t* activity);
int initHero216Act(activity_t* activity);
int initHero217Act(activity_t* activity);
int initHero218Act(activity_t* activity);
int initHero219Act(activity_t* activity);
int initHero22Act(activity_t* activity);
int initHero31Act(activity_t* activity);
int initHero41Act(activity_t* activity);
int initHero411Act(activity_t* activity);
int initHero412Act(activity_t* activity);
int initHero42Act(activity_t* activity);
int initHero421Act(activity_t* activity);
int initHero422Act(activity_t* activity);
int initHero4221Act(activity_t* activity);
int initHero4222Act(activity_t* activity);
int initHero51Act(activity_t* activity);
int initLockScreenAct(activity_t* activity);
int initPreconditionAct(activity_t* activity);
int initBatteryLowAct(activity_t* activity);
int initPowerOffAct(activity_t* activity);
int initFeedbackAct(activity_t* activity);
int initTemperatureAct(activity_t* activity);
int initClimateFeedbackAct(activity_t* activity);
int initVehicleImgAct(activity_t* activity);

// Climate screens.
// The UI state current when the climate waiting page opened.
unsigned int getStateBeforeClimate(void);
// Non-zero while the waiting page shows its OK button.
uint8_t hasOKButton(void);
// Non-zero while the waiting page is active.
uint8_t checkInFeedbackMode(void);
void stopWaitingPage(void);
// Set by the timer pages while an additional timer is being set.
extern uint8_t isAdditionalTimerSetting;

// Remote control parking.
int is_in_info_box(void);
void rcp_info_tap_inout_softkey(void);
// 1 when a parking move button was pressed and handled; the framework
// ignores it.
int rcpMoveButtonPressed(void);

// Lock screen: the touch handlers while it is current.
void onLockScrenTouchDown(struct uiCtl_t* ctl, int y);
void onLockScreenTouchMove(struct uiCtl_t* ctl, int y);
void onLockScreenTouchUp(struct uiCtl_t* ctl, int y);

// Power-off overlay: draw the goodbye screen on its next start.
void setShowGoodbey(int flag);

// Charging screen.
int initChargingScreen(void);
void deinitChargingScreen(void);
int startChargingscreenAnimation(void);
void stopChargingscreenAnimation(void);
void setPowerOffButton(uint8_t flag);
uint8_t getPowerOffButton(void);
