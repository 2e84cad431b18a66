// The firmware dialog.
#pragma once

#include "activity.h"

extern activity_t dialogAct;

int initDialogAct(activity_t* activity);
