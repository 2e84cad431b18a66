// The timer setting pages: the climate timer setting page (UI state 7,
// timer 1 or 2 of the climate detail page) and the departure timer setting
// page (UI state 12, a plug-in hybrid's departure timer). One page edits the
// weekdays of its record, opens the time wheels on a tap on the time, and
// sends the timer as active on OK, following the vehicle's answer on the
// climate waiting page. One implementation; a table holds what differs.
#pragma once

#include <stdint.h>

// Whether a climate update still leaves the set of timer id unanswered: the
// update names another timer or the stored timer is not active. Asks the
// vehicle again unless the waiting page gave up; otherwise marks the answer
// taken (the waiting page's time-out flag). With departure, id 6 is judged
// by its stored record; the climate pages take it as inactive. eCurStatus
// only goes to the log.
bool climate_timer_set_pending(uint32_t id, bool departure, uint32_t eCurStatus);
