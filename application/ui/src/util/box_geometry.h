// Moving and sizing boxes, window positions, the touch queue and the
// separators under the pages' titles.
#pragma once

#include "activity.h"

#include <lite/image.h>
#include <lite/types.h>

// Each sets the box's rectangle, re-initialises the box with its children
// and redraws its parent. A null box is ignored.
void utilSetLiteBoxPosition(LiteBox* box, int x, int y);
void utilSetLiteBoxSize(LiteBox* box, int width, int height);
void utilSetLiteBox(LiteBox* box, int x, int y, int width, int height);
// Moves the box by dx, dy, as above.
void boxShift(LiteBox* box, int dx, int dy);

// Position of a window on the screen.
int getXPos(LiteWindow* window);
int getYPos(LiteWindow* window);

// Drops every input event queued so far, without waiting for new ones.
void clear_touch_events(void);

// The 240 px wide headline image (56 px high) or separator (3 px high) at y
// in the activity's window.
LiteImage* add_hero_title_seperator(activity_t* activity, int y, bool headline);

// Redraws the box's rectangle within its parent and flips; a null box or one
// without a parent is ignored.
void redrawBoxInParent(LiteBox* box);
