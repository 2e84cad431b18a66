// Labels set up from a tag: text, string identifier, font, size, position,
// width and alignment come from the tag's record in the language in use. A
// tag the language lacks leaves the label as it is.
//
// Width: the setup_label_by_tag family ends the box at the width given, or
// at 220 for a right-aligned text and 240 otherwise, and subtracts the
// record's x (also when the label is not moved); the vek_ family makes the
// box the width given, or 240. The box is always 64 high. The _noPos
// variants leave the label where it is.
#pragma once

#include <lite/label.h>

void setup_label_by_tag(LiteLabel* label, const char* tag);
void setup_label_by_tag_noPos(LiteLabel* label, const char* tag);
void setup_label_by_tag_color(LiteLabel* label, const char* tag, const DFBColor* colour);
void setup_label_by_tag_color_noPos(LiteLabel* label, const char* tag, const DFBColor* colour);
// A second text in a second colour after the first; colour2 as Colors[0]
// (or nullptr) sets no second colour, a null text2 no second text.
void setup_label_by_tag_color2(LiteLabel* label, const char* tag, const DFBColor* colour, const DFBColor* colour2,
                               const char* text2);
void setup_label_by_tag_width(LiteLabel* label, const char* tag, int width);
void setup_label_by_tag_width_noPos(LiteLabel* label, const char* tag, int width);
void setup_label_by_tag_color_width(LiteLabel* label, const char* tag, const DFBColor* colour, int width);
void setup_label_by_tag_color_style(LiteLabel* label, const char* tag, const DFBColor* colour, LiteFontStyle style);
void vek_setup_label_by_tag_width(LiteLabel* label, const char* tag, int width);
void vek_setup_label_by_tag_width_noPos(LiteLabel* label, const char* tag, int width);
void vek_setup_label_by_tag_color_width(LiteLabel* label, const char* tag, const DFBColor* colour, int width);
void vek_setup_label_by_tag_color_width_noPos(LiteLabel* label, const char* tag, const DFBColor* colour, int width);

// A one-line headline in the default colour, not moved.
void setup_label_as_headline(LiteLabel* label, const char* tag);
// Moves the label's box to (x, y) and redraws its parent.
void set_label_position(LiteLabel* label, int x, int y);
