// A list that follows the finger, tells a drag from a press and flings on release.
#include "list_drag.h"

#include "activity.h"
#include "state.h"

#include <stdlib.h>

#include <algorithm>

namespace {

constexpr int kDragThreshold = 6;
constexpr int kMaxFlingSpeed = 320;

}  // namespace

void listDragOnMouse(simpleList_t* list, ListDrag* drag, int action)
{
    const uiCtl_t* ctl = getUiControlObj();
    // Cleared ahead of the field check, so a touch that goes down elsewhere, or with no list, does
    // not keep the last drag's mark.
    if (action == ACTIVITY_MOUSE_DOWN) {
        drag->dragging = false;
    }
    // The point tested is where the touch went down, so a finger that leaves the list still
    // scrolls and releases it.
    if (list == nullptr || !checkIsInListField(list, ctl->downX, ctl->downY)) {
        return;
    }
    switch (action) {
    case ACTIVITY_MOUSE_DOWN:
        dragStart(list);
        drag->lastDy = 0;
        break;
    case ACTIVITY_MOUSE_MOVE:
        if (abs(ctl->dy) > kDragThreshold) {
            drag->dragging = true;
            // Only the change since the last move is passed on: offsets 4, 9, 12 move the list by
            // nothing, 9, then 3.
            draging(list, ctl->dy - drag->lastDy);
            drag->lastDy = ctl->dy;
        }
        break;
    case ACTIVITY_MOUSE_UP:
        dragEnd(list, std::max(-kMaxFlingSpeed, std::min(kMaxFlingSpeed, ctl->speedY)));
        break;
    default:
        break;
    }
}
