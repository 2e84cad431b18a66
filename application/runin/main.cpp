// burnin: the run-in program. It shows the run-in screen, whose activity
// runs the run-in test list, and the power-off menu.
#include "runin_ui.h"

#include <lite/core.h>
#include <lite/event_loop.h>

#include <stdio.h>

int main(int argc, char** argv)
{
    // Prints reach whoever captures them at once.
    setvbuf(stdout, nullptr, _IONBF, 0);
    if (lite_open(&argc, &argv) != DFB_OK) {
        return 1;
    }
    if (runin_ui_start() == 0) {
        lite_window_event_loop(g_runinWindows.main, 0);
    }
    runin_ui_stop();
    lite_close();
    return 0;
}
