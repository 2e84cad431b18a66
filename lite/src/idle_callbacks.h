// Idle callbacks: run once by the next pass of the loop.
#pragma once

#include <lite/event_loop.h>

namespace lite {

// Callbacks queued before this mark may run in the current pass.
int markIdleCallbacks();

// Takes the oldest pending callback queued before the mark.
bool takeIdleCallback(int mark, LiteIdleFunc* func, void** data);

bool idleCallbacksPending();

}  // namespace lite
