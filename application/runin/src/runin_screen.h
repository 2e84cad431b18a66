// The one way run-in code draws: the window's background and the texts of
// its labels. The program installs its screen over the toolkit; with none
// installed (tests, probes) every call does nothing.
#pragma once

#include <stdint.h>

enum runin_label {
    RUNIN_LABEL_RESULT,
    RUNIN_LABEL_FAILURE,
    RUNIN_LABEL_HEADING,
    RUNIN_LABEL_CURRENT_ITEM,
    RUNIN_LABEL_FAILED_TITLE,
    RUNIN_LABEL_ROW0,  // rows 0 to 8 follow in order
    RUNIN_LABEL_STATUS = RUNIN_LABEL_ROW0 + 9,
    RUNIN_LABEL_COUNT,
};

struct runin_screen_ops {
    void (*setBackground)(uint8_t r, uint8_t g, uint8_t b);
    void (*setText)(runin_label label, const char* text);
};

// Installs the screen (nullptr removes it); ops must outlive its use.
void runin_install_screen(const runin_screen_ops* ops);

void runin_screen_background(uint8_t r, uint8_t g, uint8_t b);
void runin_screen_text(runin_label label, const char* text);
// Row 0 to 8 of the failed items.
void runin_screen_row(int row, const char* text);
