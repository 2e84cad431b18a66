// The page indicator footer at the bottom of the main pages.
#pragma once

#include "activity.h"

extern activity_t indicatorAct;

int initIndicatorbarAct(activity_t* activity);
