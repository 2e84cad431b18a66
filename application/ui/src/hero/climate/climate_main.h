// The climate main page (UI state 3, fourth of the carousel): the large
// climate picture, animated while the vehicle reports climatisation on, and
// the next climate or departure timer that fires. A touch opens the climate
// detail page, or the hybrid climate page on a plug-in hybrid.
#pragma once

#include "climate_timer.h"

#include <time.h>

// The timer the page shows and its weekday (0 = Sunday, -1 none): which of
// timers 1 and 2 fires first, replaced by an active additional timer. Null
// when none fires. now is the local time of the key's clock.
const ClimateTimer* climate_main_next_timer(const ClimateTimer* timer1, const ClimateTimer* timer2,
                                            const ClimateTimer* additional, const struct tm& now, int* day);

// One step of the animation: frame i (0 to 4) of the set in use shown, the
// frame before it hidden.
void climate_main_show_frame(int i);
