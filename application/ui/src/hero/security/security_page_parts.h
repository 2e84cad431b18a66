// What the security pages build and dump alike, on the page base.
#pragma once

#include "page_base.h"

#include <lite/button.h>
#include <lite/label.h>
#include <lite/text_button.h>
#include <lite/types.h>

// A label at rect in the default font size, in colour (none: the
// toolkit's); null when the toolkit refuses it.
LiteLabel* newSecurityLabel(LiteBox* parent, const DFBRectangle& rect, const DFBColor* colour = nullptr);

// onCreate of a sub-page that builds its widgets on its first willAppear:
// the window's content goes with the activity, so a new onCreate builds
// anew.
int createBuiltOnAppear(PageBase* page, activity_t* activity);

// Re-initialises a box that moved or changed size from before and redraws
// both places in its parent, so nothing of the old place stays on screen.
void redrawMovedBox(LiteBox* box, const DFBRectangle& before);

// Dump lines of the security pages: the button states in 50 bytes, a
// label's string identifier after a prefix such as "door:".
void dumpSecurityButton(const PageBase* page, LiteButton* button, const char* name);
void dumpSecurityTextButton(const PageBase* page, LiteTextButton* button, const char* name);
void dumpPrefixedLabel(const PageBase* page, const char* prefix, LiteLabel* label);
