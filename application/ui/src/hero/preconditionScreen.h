// The pre-conditioning overlay: why the vehicle cannot pre-condition now,
// with an OK button that closes it.
#pragma once

#include "activity.h"

extern activity_t preconditionAct;

int initPreconditionAct(activity_t* activity);
