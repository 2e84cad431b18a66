// Texts by tag: the record of a tag in the language in use and its fields,
// with the defaults a page gets for a tag the language lacks. Any thread.
//
// A text or record handed out stays valid while the page uses it: a
// language change keeps the old table for a while (multi_lang_api.h).
#pragma once

#include "palette.h"

#include "multi_lang_api.h"

#include <lite/label.h>

// The toolkit's font name of each font index of a record; entry 1 is the
// default font.
extern const char* const FONTS[13];
constexpr int kDefaultFontIndex = 1;
constexpr int kDefaultFontSize = 16;

// Record alignment code (0 left, 1 center, 2 right) to the label's.
extern const LiteLabelAlignment ALIGNMENTS[3];

// The UI's colours, picked by position: 0 transparent (no second colour),
// 1 white (the default text colour), 2 black, 7 red, 9 grey.
extern const DFBColor Colors[PALETTE_COUNT];

// The record of tag, or nullptr for no tag or a tag the language lacks
// (logged once per tag and language).
const langTextRecord_t* get_lang_struct_by_tag(const char* tag);
// The text; "" when unknown.
const char* get_lang_str_by_tag(const char* tag);
// The size in pixels; 16 when unknown.
int get_lang_font_size_by_tag(const char* tag);
int get_lang_font_size(const langTextRecord_t* record);
// The toolkit font name; the default font when unknown.
const char* get_lang_font_by_tag(const char* tag);
const char* get_lang_font(const langTextRecord_t* record);
// Position; 0 when unknown.
int get_lang_Xpos_by_tag(const char* tag);
int get_lang_Ypos_by_tag(const char* tag);
// The label alignment; left when unknown.
LiteLabelAlignment get_lang_alignment(const langTextRecord_t* record);
LiteLabelAlignment get_lang_alignment_by_tag(const char* tag);
// The string identifier; nullptr for no tag or an unknown one.
const char* get_sid_by_tag(const char* tag);
