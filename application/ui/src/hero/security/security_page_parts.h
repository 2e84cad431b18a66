// What the security, vehicle information and range pages build and dump
// alike, on the page base.
#pragma once

#include "page_base.h"
#include "palette.h"
#include "simple_list.h"

#include <lite/button.h>
#include <lite/image.h>
#include <lite/label.h>
#include <lite/types.h>

// The palette's colour at entry.
const DFBColor* pageColour(PaletteIndex entry);

// A label at rect in the default font size, in colour (none: the
// toolkit's); null when the toolkit refuses it.
LiteLabel* newPageLabel(LiteBox* parent, const DFBRectangle& rect, const DFBColor* colour = nullptr);

// A button over a row of a page (its icon and label would take the taps
// otherwise) that opens what press opens; null when the toolkit refuses it.
LiteButton* newRowButton(LiteBox* parent, const DFBRectangle& rect, LiteButtonPressFunc press);

// Loads path into the image, lays it out again and redraws it; nothing
// without an image.
void reloadImage(LiteImage* image, const char* path);

// Destroys the box and its children; nothing without a box.
void destroyBox(LiteBox* box);

// Re-initialises a box that moved or changed size from before and redraws
// both places in its parent, so nothing of the old place stays on screen.
void redrawMovedBox(LiteBox* box, const DFBRectangle& before);

// The sub-pages' scroll bar beside list: top, middle and bottom pictures
// 4 px wide.
void setPageScrollBar(simpleList_t* list);

// A dump line of a label's string identifier after a prefix such as
// "door:".
void dumpPrefixedLabel(const PageBase* page, const char* prefix, LiteLabel* label);
