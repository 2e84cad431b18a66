// Hit test of a window's box tree.
#pragma once

#include <lite/types.h>

// From box down: the deepest box under the point, descending each time into
// the last-added visible child that holds it; x and y (relative to box on
// entry) come back relative to the box found. A box that catches all events
// ends the descent. Null for a null box.
LiteBox* getBoxAtPoint(LiteBox* box, int* x, int* y);
