// A simple list that follows the finger: a move of more than 6 px scrolls
// it and makes the touch a drag, so the press it ends opens nothing; the
// release flings the list at the finger's speed, at most 320 px/s either
// way. Only touches that went down inside the list move it.
#pragma once

#include "simple_list.h"

struct ListDrag {
    // The touch moved the list since it went down.
    bool dragging;
    // The finger's offset the list was last moved to.
    int lastDy;
};

// onMouse's body for the list (null: nothing but the drag's reset).
void listDragOnMouse(simpleList_t* list, ListDrag* drag, int action);
