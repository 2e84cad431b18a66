// Drawing of the box tree into its window surface (lock held).
#pragma once

#include <lite/types.h>

namespace lite {

// Redraws everything of the window that lies in area (window coordinates):
// the background, then every visible box in tree order. Shows it when flip.
void redrawWindowArea(LiteWindow* window, const DFBRegion& area, bool flip);

// Redraws the whole window and shows it.
void redrawWindow(LiteWindow* window);

// Redraws the part of box given by region (box coordinates, NULL = whole),
// with whatever lies beneath it.
DFBResult drawBox(LiteBox* box, const DFBRegion* region, bool flip);

}  // namespace lite
