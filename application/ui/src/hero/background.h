// The background window behind all pages: the wide parallax picture of the
// main pages, the start screen (also the lock screen's background) and the
// start animation that runs at boot until every page is built.
#pragma once

#include "activity.h"

extern activity_t backAct;

int initBackgroundAct(activity_t* activity);
