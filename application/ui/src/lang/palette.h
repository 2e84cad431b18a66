// Positions in the UI's colour table (Colors): pages pick their text and
// line colours by these names.
#pragma once

enum PaletteIndex {
    PALETTE_TRANSPARENT = 0,
    PALETTE_WHITE = 1,
    PALETTE_BLACK = 2,
    PALETTE_DARK_BLUE = 3,
    PALETTE_BLUE_GREEN = 4,
    PALETTE_BLUE = 5,
    PALETTE_SHADE = 6,
    PALETTE_RED = 7,
    PALETTE_YELLOW = 8,
    PALETTE_GREY = 9,
    PALETTE_BLUE_GREY = 10,
    PALETTE_COUNT = 11,
};
