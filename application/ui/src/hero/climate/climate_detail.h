// The climate detail page (UI state 6): the two climate timers and the
// additional timer of a vehicle without plug-in-hybrid drive, their check
// boxes, the rows that open the timer pages, and starting or stopping
// climatisation after a confirmation. Every request opens the climate
// waiting page; the page judges the vehicle's answer and tells the waiting
// page which result to show. UI thread only, but for the answer timer.
#pragma once

#include "climate_timer.h"

#include <stddef.h>

// The row's weekday text: the short names of the set days, Monday first,
// joined by ", " into text (at most size bytes with the terminator). The
// length written.
size_t climate_weekday_list(const ClimateTimer* timer, char* text, size_t size);
