// Drawing of the box tree into its window surface (lock held).
#pragma once

#include <lite/types.h>

namespace lite {

// Redraws everything of the window that lies in area (window coordinates):
// the background, then every visible box in tree order. Shows it when flip.
void redrawWindowArea(LiteWindow* window, const DFBRegion& area, bool flip);

// Redraws the whole window and shows it.
void redrawWindow(LiteWindow* window);

// Waits (lock held) until no other thread runs a user draw function on a
// box of root's subtree, so that a placement never renews, nor a
// destruction frees, what such a function draws into. From inside a draw
// function it does not wait.
void waitForUserDraws(LiteBox* root);

// Forgets the user draws in progress on box, which is being destroyed.
void forgetUserDraws(LiteBox* box);

// Redraws the part of box given by region (box coordinates, NULL = whole),
// with whatever lies beneath it.
DFBResult drawBox(LiteBox* box, const DFBRegion* region, bool flip);

}  // namespace lite
