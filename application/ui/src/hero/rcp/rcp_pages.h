// The two parking pages: the main page of the carousel (UI state 4), whose
// one large button opens the detail page (UI state 14), which runs one
// parking run from its start to its stop.
#pragma once

#include "activity.h"

int initHero5Act(activity_t* activity);
int initHero51Act(activity_t* activity);

// The detail page has no information box: 0.
int is_in_info_box(void);
// Clears the information box's flag.
void rcp_info_tap_inout_softkey(void);
// Touches stop reaching the page (the splash takes them): the lift of a
// finger down now may never come, so the page forgets that finger.
void rcpTouchesBlocked(void);
// Whether a drag step at (x, y) holds the movement screen's car.
int isRcpButtonPress(int x, int y);
