/*
 * Positions, stacks and sets the opacity of toolkit windows, and computes x positions for a main
 * page state. Moves go through the toolkit, while positions are read from the DirectFB window
 * inside the LiteWindow.
 */
#include "window_ops.h"

#include <lite/window.h>

void winMoveTo(LiteWindow* window, int x, int y)
{
    if (window != nullptr) {
        lite_set_window_position(window, x, y);
    }
}

void winGetPosition(LiteWindow* window, int* x, int* y)
{
    int wx = 0;
    int wy = 0;
    if (window != nullptr && window->window != nullptr) {
        window->window->GetPosition(window->window, &wx, &wy);
    }
    *x = wx;
    *y = wy;
}

int winX(LiteWindow* window)
{
    int x = 0;
    int y = 0;
    winGetPosition(window, &x, &y);
    return x;
}

// Reads the current position first, since the toolkit call takes absolute coordinates.
void winMoveBy(LiteWindow* window, int dx, int dy)
{
    if (window == nullptr) {
        return;
    }
    int x = 0;
    int y = 0;
    winGetPosition(window, &x, &y);
    lite_set_window_position(window, x + dx, y + dy);
}

void winPutBelow(LiteWindow* window, LiteWindow* other)
{
    if (window != nullptr && other != nullptr && window != other) {
        window->window->PutBelow(window->window, other->window);
    }
}

void winSetOpacity(LiteWindow* window, uint8_t opacity)
{
    if (window != nullptr) {
        lite_set_window_opacity(window, opacity);
    }
}

int heroStripX(int state)
{
    // State 2 gives -40 - 480 = -520.
    return -40 - 240 * state;
}

// States below 2 share -40. State 2 gives -280, and state 3 gives -160.008 - 280, which the cast
// truncates to -440.
int backgroundParallaxX(int state)
{
    if (state < 2) {
        return -40;
    }
    // The background moves two thirds of the strip's way.
    return static_cast<int>((-240 * (state - 2)) * 0.6667 - 280);
}
