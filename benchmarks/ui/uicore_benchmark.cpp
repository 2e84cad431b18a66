// The UI framework's transitions on the headless toolkit, pages of 20 boxes
// each (the recording test pages), against floors of the same run: one
// full-screen ARGB blit, and the same window moves made with the toolkit
// alone.
#include "bench_board.h"
#include "blit_floor.h"
#include "fade.h"
#include "im_init.h"
#include "recording_pages.h"
#include "state.h"
#include "swipe.h"
#include "ui_activity.h"
#include "ui_bringup.h"
#include "ui_services.h"
#include "window_ops.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

namespace {

constexpr int kBoxes = 20;

std::vector<keytest::pages::ScriptedBox> twentyBoxes()
{
    std::vector<keytest::pages::ScriptedBox> boxes;
    for (int i = 0; i < kBoxes; ++i) {
        boxes.push_back({LITE_TYPE_BOX, (i % 4) * 60, 40 + (i / 4) * 50, 50, 40, i, 0xC0FFFFFFu});
    }
    return boxes;
}

// Brings the UI up once, on the lock screen's first page; false, with the
// benchmark skipped, when it does not come up.
bool uiUp(benchmark::State& state)
{
    static const bool up = [] {
        im_fill_slots_137_to_224();
        im_fill_slots_238_to_366();
        for (int s = 0; s <= 28; ++s) {
            keytest::pages::setBoxes(s, twentyBoxes());
        }
        if (bringUpUi() != 0) {
            return false;
        }
        while (getAllCreateStatus() == 0) {
            usleep(1000);
        }
        popOffActivityToNextState(UI_STATE_LOCKSCREEN);
        return get_current_ui_state() == 0;
    }();
    if (!up) {
        state.SkipWithError("no UI");
    }
    return up;
}

void BM_FullScreenBlitFloor(benchmark::State& state)
{
    litebench::runFullScreenBlit(state, litebench::BlitFloor::Copy);
}
BENCHMARK(BM_FullScreenBlitFloor);

// One carousel swipe between the first two main pages, alternating
// directions.
void BM_CarouselSwipe(benchmark::State& state)
{
    if (!uiUp(state)) {
        return;
    }
    uiCtl_t* ctl = getUiControlObj();
    for (auto _ : state) {
        if (get_current_ui_state() == 0) {
            swipingLeft();
        } else {
            swipingRight();
        }
        litebench::waitIdle();
    }
    if (get_current_ui_state() != 0) {
        ctl->swipeRight();
    }
}
BENCHMARK(BM_CarouselSwipe);

// The swipe's window moves with the toolkit alone: five strip steps, two
// background steps and the two final placements.
void BM_CarouselSwipeMovesFloor(benchmark::State& state)
{
    if (!uiUp(state)) {
        return;
    }
    LiteWindow* strip = getMainHeroWindow();
    LiteWindow* background = getBackgroundWindow();
    bool right = true;
    for (auto _ : state) {
        const int stripTo = right ? -280 : -40;
        const int stripStep = right ? -40 : 40;
        for (int i = 1; i <= 5; ++i) {
            lite_set_window_position(strip, strip->x + stripStep, -320);
        }
        lite_set_window_position(strip, stripTo, -320);
        lite_set_window_position(background, -40, -320);
        litebench::waitIdle();
        right = !right;
    }
    lite_set_window_position(strip, -40, -320);
}
BENCHMARK(BM_CarouselSwipeMovesFloor);

// One sub-page slide up (mode 1) over the first main page, its eight 500 µs
// pauses included.
void BM_SubPageSlideUp(benchmark::State& state)
{
    if (!uiUp(state)) {
        return;
    }
    LiteWindow* strip = getMainHeroWindow();
    LiteWindow* page = keytest::pages::page(16)->window;
    for (auto _ : state) {
        newfadeInImpl(strip, page, FADE_MODE_SLIDE_UP);
        litebench::waitIdle();
        state.PauseTiming();
        winSetOpacity(page, 0);
        winSetOpacity(strip, 255);
        litebench::waitIdle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SubPageSlideUp)->Unit(benchmark::kMicrosecond);

// The slide's moves, opacity changes and pauses with the toolkit alone.
void BM_SubPageSlideUpMovesFloor(benchmark::State& state)
{
    if (!uiUp(state)) {
        return;
    }
    LiteWindow* strip = getMainHeroWindow();
    LiteWindow* page = keytest::pages::page(16)->window;
    for (auto _ : state) {
        lite_set_window_opacity(strip, 255);
        lite_set_window_position(page, 0, 280);
        lite_set_window_opacity(page, 255);
        for (int k = 1; k <= 8; ++k) {
            lite_set_window_position(page, 0, 320 - 40 * k);
            usleep(500);
        }
        lite_set_window_opacity(strip, 0);
        litebench::waitIdle();
        state.PauseTiming();
        lite_set_window_opacity(page, 0);
        lite_set_window_opacity(strip, 255);
        litebench::waitIdle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SubPageSlideUpMovesFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
