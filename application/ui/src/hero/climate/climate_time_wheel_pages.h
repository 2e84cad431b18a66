// The time wheel pages: the climate time wheel page (UI state 8) and the
// departure time wheel page (UI state 13). An hour and a minute wheel, with
// an AM/PM column on the 12-hour clock; Done writes the centre values into
// the edited timer. For the additional timer the climate page sends it at
// once and follows the vehicle's answer. One implementation; a table holds
// what differs.
#pragma once

struct TimeWheel;

// The page's wheels (0 the climate page, 1 the departure page), for tests
// and the benchmark; null before the page was first shown.
TimeWheel* climate_time_wheel(int page, bool hour);
