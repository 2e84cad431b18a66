// The carousel of the main pages: the swipe to a neighbour and the strip
// following the finger. The background moves slower than the strip.
#pragma once

#include "state.h"

enum {
    SWIPE_TO_LEFT_NEIGHBOUR = 1,
    SWIPE_TO_RIGHT_NEIGHBOUR = 2,
};

void swipingImpl(activity_t* from, activity_t* to, int direction);
// Swipe to the left neighbour.
void swipingRight(void);
// Swipe to the right neighbour.
void swipingLeft(void);
void drag(uiStateEntry_t* row, int dx);
