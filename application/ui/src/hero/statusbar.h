// The status bar at the top of every page: the vehicle's lock state, the
// clock and the key's own battery over a background strip.
#pragma once

#include "activity.h"

#include <stdint.h>

extern activity_t statusAct;

int initStatusbarAct(activity_t* activity);

// Shows or hides the strip behind the bar (the lock screen shows it).
void statusbarHeadSwitch(int show);
// Shows or hides the clock and redraws the bar when that changes.
void showSystemTime(uint8_t show);
// Rebuilds the clock's text from the info manager's time and coding.
void update_current_time(void);
// Shows frame 0 to 4 of the charging icon.
void updateChargingIcon(int frame);
// The battery icon's level 0 to 11 for a capacity in percent.
int toBatteryLevel(int capacity);

void createChargingAnimation(void);
void destroyChargingAnimation(void);
void startChargingAnimation(void);
void stopChargingAnimation(void);
