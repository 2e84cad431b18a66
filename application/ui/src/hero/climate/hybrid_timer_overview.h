// The hybrid timer overview page (UI state 11): a plug-in hybrid's
// departure timers 1 to 3 with their check boxes and the rows that open
// their setting page, and the additional timer 4, listed only while it is
// active and only to be deleted here. Switching or deleting opens the
// climate waiting page; the page judges the vehicle's answer on the next
// climate data. UI thread only.
#pragma once

#include "climate_timer.h"

#include <stddef.h>

// The timer's repeat text: the short names of its days, Monday first,
// joined by ", "; the once or daily text for a valid timer with no day or
// every day; empty for an invalid once or daily timer. At most size bytes
// with the terminator: a day name that does not fit ends the text there.
// The length written.
size_t formatWeekdayText(const ClimateTimer* timer, char* text, size_t size);
