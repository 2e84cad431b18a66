// Reaching a widget's private record from its public one (lock held).
#pragma once

#include "box_tree.h"

namespace lite {

// The private record of type T behind box, or nullptr when box is not a
// widget of that type.
template <typename T>
T* widgetOf(LiteBox* box, LiteBoxType type)
{
    if (box == nullptr || box->type != type || box->priv == nullptr) {
        return nullptr;
    }
    return static_cast<T*>(implOf(box));
}

// Redraws box at once when its window is on show, so that a change made
// from any thread reaches the screen.
void redrawIfShown(LiteBox* box);

}  // namespace lite
