// The product's pages on the headless toolkit, brought up as keyapp brings
// them up, against floors of the same run: one full-screen blit, and the
// same window moves made with the toolkit alone.
#include "bench_board.h"
#include "blit_floor.h"
#include "im_init.h"
#include "lockScreen.h"
#include "lockscreen_entry.h"
#include "pages.h"
#include "rcp_popup.h"
#include "state.h"
#include "statehandler.h"
#include "ui_activity.h"
#include "ui_bringup.h"
#include "ui_services.h"
#include "window_ops.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

namespace {

// The slide's finger: down below the arrow, then between two points high
// enough to move the windows.
constexpr int kDownY = 250;
constexpr int kMoveA = 200;
constexpr int kMoveB = 180;

// Brings the UI up once, on the lock screen over the first page; false,
// with the benchmark skipped, when it does not come up.
bool uiUp(benchmark::State& state)
{
    static const bool up = [] {
        im_fill_slots_137_to_224();
        im_fill_slots_238_to_366();
        init_statehandler();
        if (bringUpUi() != 0) {
            return false;
        }
        while (getAllCreateStatus() == 0) {
            usleep(1000);
        }
        return get_current_ui_state() == UI_STATE_LOCKSCREEN;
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

// One move event of the slide, the finger alternating between two heights:
// the background, the lock window and the page beneath follow it.
void BM_LockScreenSlideStep(benchmark::State& state)
{
    if (!uiUp(state)) {
        return;
    }
    uiCtl_t* ctl = getUiControlObj();
    ctl->downY = kDownY;
    setUiFlag(ctl, UI_FLAG_FINGER_DOWN);
    onLockScrenTouchDown(ctl, kDownY);
    bool up = true;
    for (auto _ : state) {
        onLockScreenTouchMove(ctl, up ? kMoveB : kMoveA);
        litebench::waitIdle();
        up = !up;
    }
    clearUiFlag(ctl, UI_FLAG_FINGER_DOWN | UI_FLAG_DRAGGING);
    onLockScreenTouchUp(ctl, kDownY);
}
BENCHMARK(BM_LockScreenSlideStep);

// The step's three window moves with the toolkit alone.
void BM_LockScreenSlideStepMovesFloor(benchmark::State& state)
{
    if (!uiUp(state)) {
        return;
    }
    LiteWindow* background = getBackgroundWindow();
    LiteWindow* strip = getMainHeroWindow();
    const int backgroundX = background->x;
    const int stripX = strip->x;
    bool up = true;
    for (auto _ : state) {
        const int dy = kDownY - (up ? kMoveB : kMoveA);
        lite_set_window_position(background, backgroundX, -dy);
        lite_set_window_position(lockScreenWindow, 0, -10 - dy);
        lite_set_window_position(strip, stripX, -dy);
        litebench::waitIdle();
        up = !up;
    }
    setLockScreenPosition();
}
BENCHMARK(BM_LockScreenSlideStepMovesFloor);

// The parking page's first appearance: the page background, the parking
// context with the splash's widgets and the pop-up view with its list. It
// happens once in a process, so one iteration.
void BM_ParkingDetailFirstWillAppear(benchmark::State& state)
{
    if (!uiUp(state)) {
        return;
    }
    for (auto _ : state) {
        hero51Act.willAppear(&hero51Act);
        litebench::waitIdle();
    }
}
BENCHMARK(BM_ParkingDetailFirstWillAppear)->Iterations(1)->UseRealTime()->Unit(benchmark::kMicrosecond);

// One pop-up of a row with a triangle and OK whose texts do not fit above
// the button (the stand-in text of id 58 is long): the texts measured, laid
// out and put into the scrolling list.
void BM_ParkingPopupSetupScrolling(benchmark::State& state)
{
    if (!uiUp(state)) {
        return;
    }
    // The texts of the board's language, as the vehicle's coding brings them.
    if (set_current_lang_by_id(2) != 0) {
        state.SkipWithError("no language");
        return;
    }
    hero51Act.willAppear(&hero51Act);
    for (auto _ : state) {
        rcpPopupViewSetup(58, nullptr, nullptr, nullptr, 1);
        litebench::waitIdle();
    }
    if (getSimpleListItemCount(rcpOverlayList) == 0) {
        state.SkipWithError("the texts did not scroll");
    }
    disablePopup();
}
BENCHMARK(BM_ParkingPopupSetupScrolling);

}  // namespace
