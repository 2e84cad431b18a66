// Wakes a loop that waits for events, so that a time-out or idle callback
// queued from another thread is not held up until the next event.
#pragma once

namespace lite {

void wakeLoop();

// Marks the calling loop as waiting (or not) for wakeLoop().
void setLoopWaiting(bool waiting);

}  // namespace lite
