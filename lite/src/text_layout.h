// Wrapping of a label's texts into lines at a width, and their visual order
// for right-to-left languages.
#pragma once

#include <directfb.h>

#include <string>
#include <vector>

namespace lite {

struct TextRun {
    std::string text;
    int colour;  // 0 the first text's colour, 1 the second's
    int x;       // from the start of the line, in visual order
    int width;
};

struct TextLine {
    std::vector<TextRun> runs;
    int width = 0;
};

// Breaks text followed by text2 into lines no wider than width: at spaces,
// at '\n' (two in a row leave an empty line between), and inside a word
// that is wider than a line on its own. With rtl the words of a line run
// from right to left and right-to-left words are put into visual order.
std::vector<TextLine> layoutText(IDirectFBFont* font, const std::string& text, const std::string& text2, int width,
                                 bool rtl);

}  // namespace lite
