// The plug-in hybrid's climate page (UI state 9): the next departure of the
// four departure timers, climatisation at departure, the charge mode, and
// climatisation at once after a confirmation. Every request opens the
// climate waiting page; the page judges the vehicle's answer and tells the
// waiting page which result to show. UI thread only, but for the answer
// timer.
#pragma once

#include "pages.h"
