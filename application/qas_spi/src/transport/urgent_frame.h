// The safety stop's way onto the wire: a frame armed in advance
// (ISendingDispatcher::armUrgentFrame) that a crashing or supervising
// thread hands to the send thread without a lock or an allocation. The
// hand-over cuts short the acknowledgement wait or the pause in progress
// and gives up a parking move in its attempts; the frame goes out ahead of
// the queued frames and, unacknowledged, is kept like any stop.
#pragma once

namespace spi {

enum UrgentFrameState { kUrgentIdle = 0, kUrgentHanded = 1, kUrgentSent = 2, kUrgentFailed = 3 };

// Async-signal-safe. Hands the armed frame to the send thread; 0, or -1
// when no frame is armed or no send thread runs.
int handUrgentFrame();
// Async-signal-safe. The handed frame's UrgentFrameState.
int urgentFrameState();
// Async-signal-safe. 1 while a parking move code went onto the link and no
// stop was acknowledged since (nor the run ended), else 0.
int linkMoveOpen();

}  // namespace spi
