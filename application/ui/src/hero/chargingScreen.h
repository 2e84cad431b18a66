// The charging screen of a key started on its charger: a window of its own
// with a large key battery whose five frames turn once a second, and its
// own event-loop thread, since the UI thread does not run in the charging
// states. A release of the on/off key on it starts the key up.
#pragma once

#include <atomic>
#include <stdint.h>

class PageThread;

// The supervised thread that runs the window's event loop.
extern unsigned long liteThreadId;
// Set by the event-loop thread when the on/off key was released; read by
// the lifecycle thread.
extern std::atomic<uint8_t> powerOffButton;

// One pass of the window's event loop, for the supervised thread.
void* chargingScreenThread(void* argument);
// The animation: one frame a second until stopped.
void chargingscreen_AnimationThreadHandler(PageThread* self, void* argument);
