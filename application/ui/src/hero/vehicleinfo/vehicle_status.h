// The vehicle-status page: main page 1, the second of the carousel. The
// overall service state of the vehicle (icon and message) and whether any
// parking or side light is on (icon and message); a tap on a row opens the
// service list (state 15) or the lights page (state 28).
#pragma once

#include <stdint.h>

// Page-relative y of the service message: one line, or more.
constexpr int SERVICELABEL_1LINE_Y = 85;
constexpr int SERVICELABEL_2LINES_Y = 75;

// The highest display status (0 to 3) over the service items the page
// shows; computed by each full refresh.
extern uint32_t worstServiceStatus;
