// The plug-in hybrid's charge-mode page (UI state 10): charge at once or
// for the next departure, sent with the departure timer that fires soonest.
// Opened from the hybrid climate page's charge-mode row; UI thread only.
#pragma once

#include "pages.h"
