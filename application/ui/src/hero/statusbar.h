// The status bar at the top of every page.
#pragma once

#include "activity.h"

extern activity_t statusAct;

int initStatusbarAct(activity_t* activity);
