// Hit-testing of a window's box tree.
#pragma once

#include <lite/types.h>

// Descends from box to the deepest visible child under (*x, *y), looking at
// the children from the topmost (last added) down and stopping at a box
// that catches all events itself. The point is relative to box on entry and
// to the returned box on return. Null box gives null. The tree is read
// under the toolkit's lock (animation threads show and hide pictures while
// the UI thread hit-tests), and active, when given, gets the hit box's
// is_active read with it; not to be called from inside a toolkit call.
LiteBox* getBoxAtPoint(LiteBox* box, int* x, int* y, int* active = nullptr);
