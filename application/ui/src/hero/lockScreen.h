// The lock screen: the overlay of the key's first UI state and of every
// wake, left by an upward slide from its lower part. For a plug-in hybrid it
// also shows the charging ring and a two-line charging message and switches
// the lock-screen background on while the vehicle charges.
#pragma once

#include "activity.h"

#include <lite/window.h>

#include <pthread.h>

extern activity_t lockScreenAct;
// The activity's window.
extern LiteWindow* lockScreenWindow;
// The y below which a slide may start: the unlock arrow's top.
extern int drag_axis_start_threshold;

int initLockScreenAct(activity_t* activity);
