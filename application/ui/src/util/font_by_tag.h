// Fonts and text widths by text tag: the font and size the language in use
// gives a tag.
#pragma once

#include <lite/label.h>
#include <lite/types.h>

// The label takes the tag's font and size.
void updateFontTypeByTag(LiteLabel* label, const char* tag);
// The same for a label or a text button; other boxes are left alone.
void updateTextFontTypeByTag(LiteBox* box, const char* tag);
// The pixel width of text in the tag's font and size into *width; 0, or the
// toolkit's failure code. With a null argument nothing is measured.
int getTextWidthBytag(const char* tag, const char* text, int* width);
