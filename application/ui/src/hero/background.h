// The wide background behind the main pages.
#pragma once

#include "activity.h"

extern activity_t backAct;

int initBackgroundAct(activity_t* activity);
