// Every page image of the product with its size. Add the pictures of a page
// in a block of their own; a numbered series is one row with its range.
#include "standin_images.h"

namespace standin {

namespace {

constexpr StandinImage kRows[] = {
    // Headline and separator of the pages, the simple list's edges and the
    // scroll bars.
    {"headline_mainhero.png", 240, 56, 0, 0},
    {"separator.png", 240, 3, 0, 0},
    {"scroll_top_01.png", 240, 16, 0, 0},
    {"scroll_top_02.png", 240, 16, 0, 0},
    {"scroll_bottom.png", 240, 16, 0, 0},
    {"scrollbar_middle.png", 4, 56, 0, 0},
    {"key_scrollbar_2.png", 4, 40, 0, 0},
    {"key_scrollbar_1.png", 4, 24, 0, 0},
    // The goodbye screen while the key powers off: the start screen and the
    // frames of its donut.
    {"start_screen_normal.png", 240, 320, 0, 0},
    {"overlay_donut_grey_%02d.png", 240, 70, 0, 13},
};

}  // namespace

const StandinImageTable kImages = {kRows, sizeof kRows / sizeof kRows[0]};

}  // namespace standin
