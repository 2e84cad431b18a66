// Widget calls that also store what the page-content dump reads back: the
// image's base name, the label's or caption's string identifier. Each
// returns 0.
#pragma once

#include <lite/button.h>
#include <lite/image.h>
#include <lite/label.h>
#include <lite/text_button.h>

// The part of path after its last "/"; the whole path without one; nullptr
// for nullptr.
const char* get_image_name(const char* path);

int vek_lite_load_image(LiteImage* image, const char* path);
// A new image in parent at rect showing path (loaded as vek_lite_load_image
// does); null when the toolkit refuses the image.
LiteImage* vek_lite_new_image(LiteBox* parent, const DFBRectangle& rect, const char* path);
// The tag's text and string identifier; a tag the language lacks shows as
// itself and is stored as the identifier.
int vek_lite_set_label_text_by_id(LiteLabel* label, const char* tag);
int vek_lite_set_label_text_by_str(LiteLabel* label, const char* text);
int vek_lite_set_text_button_caption_by_id(LiteTextButton* button, const char* tag);
int vek_lite_set_text_button_caption_by_str(LiteTextButton* button, const char* text);
int vek_lite_set_text_button_image(LiteTextButton* button, int state, const char* path);
int vek_lite_set_button_image(LiteButton* button, LiteButtonState state, const char* path);
