// The page indicator footer at the bottom of the main pages: one dot per
// main page with the current one highlighted, and a line saying how fresh
// the vehicle data are.
#pragma once

#include "activity.h"

extern activity_t indicatorAct;

int initIndicatorbarAct(activity_t* activity);

// Makes the footer line visible.
void showFooter(void);
// Shows (1) or hides (0) the footer line through the footer's events.
void showLastUpdateTime(int show);
// Refreshes the footer line: loading, connected, or the last update's time.
void setLastUpdateTime(void);
