// What the security pages (and the vehicle status page) build and dump
// alike, on the page base.
#pragma once

#include "page_base.h"

#include <lite/button.h>
#include <lite/label.h>
#include <lite/text_button.h>
#include <lite/types.h>

// A label at rect in the default font size, in colour (none: the
// toolkit's); null when the toolkit refuses it.
LiteLabel* newSecurityLabel(LiteBox* parent, const DFBRectangle& rect, const DFBColor* colour = nullptr);

// A button over a row of a page (its icon and label would take the taps
// otherwise) that opens what press opens; null when the toolkit refuses it.
LiteButton* newRowButton(LiteBox* parent, const DFBRectangle& rect, LiteButtonPressFunc press);

// Re-initialises a box that moved or changed size from before and redraws
// both places in its parent, so nothing of the old place stays on screen.
void redrawMovedBox(LiteBox* box, const DFBRectangle& before);

// Dump lines of the security pages: the button states in 50 bytes, a
// label's string identifier after a prefix such as "door:".
void dumpSecurityButton(const PageBase* page, LiteButton* button, const char* name);
void dumpSecurityTextButton(const PageBase* page, LiteTextButton* button, const char* name);
void dumpPrefixedLabel(const PageBase* page, const char* prefix, LiteLabel* label);
