// Hands a function to the UI thread: a window time-out of 0 ms with
// argument 0. The caller never waits.
#pragma once

#include <lite/event_loop.h>

void im_post_to_ui(LiteTimeoutFunc function);
