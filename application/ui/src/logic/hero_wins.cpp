// The pool of page windows and the strip of the main pages. Sub-pages
// borrow a pool window while they are built and give it back, emptied,
// when the list evicts them; the windows themselves live for the process.
#include "ui_activity.h"

#include "ui_log.h"

#include <lite/window.h>

#include <stdlib.h>

#include <mutex>

namespace {

LiteWindow* mainHeroWin;
LiteWindow* heroWins[HERO_WIN_COUNT];
uint8_t heroWinsStatus[HERO_WIN_COUNT];
// The pre-creation thread takes windows as the UI thread does.
std::mutex poolMutex;

}  // namespace

int initHeroWins(void)
{
    std::lock_guard<std::mutex> lock(poolMutex);
    int result = 0;
    for (int i = 0; i < HERO_WIN_COUNT; ++i) {
        heroWinsStatus[i] = 0;
        if (heroWins[i] == nullptr && createWindowWithAlphaBackgroud(&heroWins[i], 0, 0, 240, 320) != 0) {
            result = 1;
        }
    }
    LiteWindow* strip = nullptr;
    if (createWindowWithAlphaBackgroud(&strip, -40, 0, 1240, 839) != 0) {
        return 1;
    }
    __atomic_store_n(&mainHeroWin, strip, __ATOMIC_RELEASE);
    return result;
}

LiteWindow* getMainHeroWindow(void)
{
    return __atomic_load_n(&mainHeroWin, __ATOMIC_ACQUIRE);
}

LiteWindow* getHeroWin(void)
{
    std::lock_guard<std::mutex> lock(poolMutex);
    for (int i = 0; i < HERO_WIN_COUNT; ++i) {
        if (heroWinsStatus[i] != 0) {
            continue;
        }
        if (heroWins[i] == nullptr && createWindowWithAlphaBackgroud(&heroWins[i], 0, 0, 240, 320) != 0) {
            return nullptr;
        }
        heroWinsStatus[i] = 1;
        return heroWins[i];
    }
    return nullptr;
}

int heroWinSlot(const LiteWindow* window)
{
    if (window == nullptr) {
        return -1;
    }
    for (int i = 0; i < HERO_WIN_COUNT; ++i) {
        if (heroWins[i] == window) {
            return i;
        }
    }
    return -1;
}

bool isHeroWinInUse(int slot)
{
    std::lock_guard<std::mutex> lock(poolMutex);
    return slot >= 0 && slot < HERO_WIN_COUNT && heroWinsStatus[slot] != 0;
}

void freeHeroWin(LiteWindow* window)
{
    std::lock_guard<std::mutex> lock(poolMutex);
    const int slot = heroWinSlot(window);
    if (slot < 0) {
        return;
    }
    destroyWindowContent(window);
    heroWinsStatus[slot] = 0;
}

void destroyWindowContent(LiteWindow* window)
{
    if (window == nullptr || window->box == nullptr) {
        return;
    }
    LiteBox* root = window->box;
    // Each child's destroy frees its own subtree but leaves the array to us.
    for (int i = 0; i < root->num_children; ++i) {
        LiteBox* child = root->children[i];
        if (child != nullptr && child->Destroy != nullptr) {
            child->Destroy(child);
        }
    }
    free(root->children);
    root->children = nullptr;
    root->num_children = 0;
    if (window->surface != nullptr) {
        window->surface->Clear(window->surface, 0, 0, 0, 0);
    }
    lite_set_window_background_color(window, 0, 0, 0, 0);
}
