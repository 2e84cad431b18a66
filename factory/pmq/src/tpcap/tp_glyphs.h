// The 8 x 16 glyphs of the result words and the report rate's digits: one
// byte a row, the most significant bit at the left, in the shapes of the
// standard VGA text font.
#pragma once

#include <stdint.h>

constexpr int TP_GLYPH_WIDTH = 8;
constexpr int TP_GLYPH_HEIGHT = 16;

enum tp_font_set {
    TP_FONT_PASS = 0,    // P, A, S, S
    TP_FONT_FAIL = 1,    // F, A, I, L
    TP_FONT_DIGITS = 2,  // 0 to 9, the point as glyph 10
};

constexpr int TP_GLYPH_POINT = 10;

// The rows of a glyph of a set, or null when there is none.
const uint8_t* tp_glyph(int set, int index);
