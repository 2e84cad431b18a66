// Dispatch of one window event to the window's hooks and boxes.
#pragma once

#include "toolkit.h"

namespace lite {

// Called with the lock held (through lock); releases it around every user
// callback and holds it again on return.
void dispatchWindowEvent(CallLock& lock, LiteWindow* window, DFBWindowEvent& event);

// Reads the position and size of every window from DirectFB again.
void refreshWindowRects();

}  // namespace lite
