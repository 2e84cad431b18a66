// Window moves and opacity changes of the transitions. A window that does
// not exist (null) is left alone.
#pragma once

#include <lite/types.h>

void winMoveTo(LiteWindow* window, int x, int y);
void winMoveBy(LiteWindow* window, int dx, int dy);
// The window's position on the screen; (0, 0) for no window.
void winGetPosition(LiteWindow* window, int* x, int* y);
int winX(LiteWindow* window);
// Puts window directly below other in the stacking order.
void winPutBelow(LiteWindow* window, LiteWindow* other);
void winSetOpacity(LiteWindow* window, uint8_t opacity);

// Where the strip stands for main page state (-40 - 240 × state), and the
// background's parallax position for it.
int heroStripX(int state);
int backgroundParallaxX(int state);
