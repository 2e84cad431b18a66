// The floor of keyapp's start: a program that opens the toolkit headless on
// the board and shows one full-screen window, then ends.
#include "board_display.h"

#include <lite/core.h>
#include <lite/window.h>

#include <stdio.h>
#include <stdlib.h>

int main()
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
    lite_set_window_opacity(window, 255);
    lite_update_window(window);
    printf("shown\n");
    fflush(stdout);
    _exit(0);
}
