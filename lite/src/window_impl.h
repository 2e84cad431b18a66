// The private record of a window (lock held for every access).
#pragma once

#include <lite/types.h>

#include "zero_clear.h"

#include <stdint.h>

namespace lite {

struct WindowImpl {
    LiteWindow pub{};
    bool everShown = false;
    bool focusRequested = false;
    int64_t nextFocusTryMs = 0;
    SurfaceMemory surfaceMemory;
};

inline WindowImpl* implOf(LiteWindow* w)
{
    return w != nullptr ? static_cast<WindowImpl*>(w->priv) : nullptr;
}

// The window of that DirectFB id among the open ones, or nullptr.
LiteWindow* findWindow(DFBWindowID id);

// Frees a window and its boxes (lock held); it leaves the window list.
void destroyWindow(LiteWindow* window);

}  // namespace lite
