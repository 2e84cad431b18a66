// The floor of keyapp's start and memory: a program that opens the toolkit
// headless on the board and shows one full-screen window with a line of
// text, then ends (or, with "--stay", stays until it is killed, for its
// memory). The text makes DirectFB load the board's font modules as keyapp
// does, so that the floor pays the same module loading.
#include "board_display.h"

#include <lite/core.h>
#include <lite/label.h>
#include <lite/window.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    keyroot::useHeadlessDisplayOnBoard();
    setenv("LITE_NO_THEME", "1", 1);
    setenv("LITE_NO_CURSOR", "1", 1);
    if (lite_open(nullptr, nullptr) != DFB_OK) {
        fprintf(stderr, "toolkit_floor: cannot open the toolkit\n");
        return 1;
    }
    const DFBRectangle rect = {0, 0, 240, 320};
    LiteWindow* window = nullptr;
    if (lite_new_window(nullptr, &rect, DWCAPS_NONE, nullptr, "floor", &window) != DFB_OK) {
        return 1;
    }
    lite_set_window_background_color(window, 40, 40, 40, 255);
    const DFBRectangle line = {10, 140, 220, 24};
    LiteLabel* label = nullptr;
    if (lite_new_label(window->box, &line, nullptr, 16, &label) != DFB_OK ||
        lite_set_label_font(label, "NORVANEXRG_1_0_5_CID", LITE_FONT_PLAIN, 16, DFFA_NONE) != DFB_OK ||
        lite_set_label_text(label, "Floor") != DFB_OK) {
        fprintf(stderr, "toolkit_floor: cannot show the text\n");
        return 1;
    }
    lite_set_window_opacity(window, 255);
    lite_update_window(window);
    printf("shown\n");
    fflush(stdout);
    if (argc > 1 && strcmp(argv[1], "--stay") == 0) {
        for (;;) {
            pause();
        }
    }
    _exit(0);
}
