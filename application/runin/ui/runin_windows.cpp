/*
 * Hands out full-screen windows from a fixed pool, created on first demand and kept for reuse.
 * g_runinWindows pairs each pool pointer with a taken flag: getHeroWin() sets the flag, and
 * freeHeroWin() empties the window and clears it without destroying the window.
 */
#include "runin_log.h"
#include "runin_ui.h"

#include <lite/box.h>
#include <lite/window.h>

runin_windows_t g_runinWindows;

LiteWindow* runin_new_window(uint8_t opacity)
{
    const DFBRectangle rect{0, 0, 240, 320};
    LiteWindow* window = nullptr;
    if (lite_new_window(nullptr, &rect, DWCAPS_ALPHACHANNEL, nullptr, "burnin", &window) != DFB_OK) {
        return nullptr;
    }
    lite_set_window_background_color(window, 0, 0, 0, 0);
    lite_set_window_opacity(window, opacity);
    return window;
}

LiteWindow* getHeroWin()
{
    for (int i = 0; i < RUNIN_HERO_WINDOWS; ++i) {
        if (g_runinWindows.heroTaken[i]) {
            continue;
        }
        if (g_runinWindows.hero[i] == nullptr) {
            // Opacity 0 keeps a new window invisible. The slot is marked taken only after creation
            // succeeds, so a failed one is tried again on the next call.
            g_runinWindows.hero[i] = runin_new_window(0);
            if (g_runinWindows.hero[i] == nullptr) {
                runin_log_err("[ERR]Create hero window:%d\n", i);
                return nullptr;
            }
        }
        g_runinWindows.heroTaken[i] = true;
        return g_runinWindows.hero[i];
    }
    runin_log_err("[ERR]Can't find avaliable hero win?\n");
    return nullptr;
}

void freeHeroWin(LiteWindow* window)
{
    for (int i = 0; i < RUNIN_HERO_WINDOWS; ++i) {
        // Slots not yet created hold null, so a null argument would otherwise match one of them.
        if (window == nullptr || g_runinWindows.hero[i] != window) {
            continue;
        }
        LiteBox* root = window->box;
        while (root != nullptr && root->num_children > 0) {
            // Each destroyed box leaves its parent's list, which lowers num_children and ends the
            // loop.
            lite_destroy_box(root->children[root->num_children - 1]);
        }
        lite_set_window_background_color(window, 0, 0, 0, 0);
        g_runinWindows.heroTaken[i] = false;
        return;
    }
    runin_log_err("[ERR]Someone return a hero win:%p, but can't find where this win from!! What happen?\n",
                  static_cast<void*>(window));
}
