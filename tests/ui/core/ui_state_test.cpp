// The UI state table and its state changes, on a real UI thread with the
// work posted from the test's thread.
#include "background.h"
#include "indicatorbar.h"
#include "pages.h"
#include "recording_pages.h"
#include "state.h"
#include "ui_activity.h"
#include "ui_core_rig.h"
#include "ui_harness.h"
#include "ui_services.h"

#include <lite/event_loop.h>

#include <gtest/gtest.h>

using namespace keytest;

namespace {

// Posts pop-ups, pop-offs, swipes and parking changes to the UI thread and checks the state table,
// the current state and the recorded page events afterwards. Carousel pages are linked by their
// left and right neighbours, while overlays remember in `back` the state they return to, which
// forms a chain when one covers another. Each test that changes states first brings the UI up with
// or without parking, which leaves it on the lock screen, state 29. The last test needs no UI, as
// it checks flags on a control object of its own.
uint8_t opacityOf(LiteWindow* w)
{
    u8 opacity = 0;
    w->window->GetOpacity(w->window, &opacity);
    return opacity;
}

void onUi(const std::function<void()>& fn)
{
    ASSERT_TRUE(uicore::onUi(fn));
}

// Runs the pop-up directly on the UI thread. The transition test queues the same function as a
// timeout instead, since its pop-up has to wait.
void popUp(int to)
{
    onUi([to] { popUpActivityToNextState(to); });
}

void popOff(int from)
{
    onUi([from] { popOffActivityToNextState(from); });
}

class UiState : public ::testing::Test {
protected:
    // Called by the tests rather than from `SetUp`, because parking has to be chosen before
    // start-up links the carousel.
    void bringUp(bool parking)
    {
        uicore::BringUp how;
        how.parking = parking;
        ASSERT_TRUE(uicore::bringUp(how));
        ASSERT_TRUE(uicore::waitCreatorDone());
    }
    // Fetched when the fixture is built, before `bringUp`, so the tests rely on the control object
    // keeping its address.
    uiCtl_t* ctl = getUiControlObj();
};

TEST_F(UiState, StartsOnTheLockScreenWithParkingInTheCarousel)
{
    bringUp(true);
    // The link is held twice on each side, as a state number and as an activity pointer, and the
    // four entries have to agree.
    EXPECT_EQ(4, uiStates[3].right);
    EXPECT_EQ(&hero5Act, uiStates[3].rightActivity);
    EXPECT_EQ(3, uiStates[4].left);
    EXPECT_EQ(&hero4Act, uiStates[4].leftActivity);
    ASSERT_EQ(1u, pages::countOf(4, "onEvent"));
    // Page 4 is told of the parking setting once at start-up: event 62 with 1 when fitted, with 0
    // when not.
    EXPECT_EQ((std::vector<long long>{62, 1}), pages::callsOf(4, "onEvent")[0].args);
    EXPECT_EQ(29, get_current_ui_state());
    EXPECT_EQ(0, uiStates[29].back);
    EXPECT_EQ(&uiStates[29], ctl->touchState);
}

TEST_F(UiState, StartsWithoutParkingAndTheCarouselEndsAtClimate)
{
    bringUp(false);
    EXPECT_EQ(UI_STATE_NONE, uiStates[3].right);
    EXPECT_EQ(nullptr, uiStates[3].rightActivity);
    EXPECT_EQ(UI_STATE_NONE, uiStates[4].left);
    EXPECT_EQ(nullptr, uiStates[4].leftActivity);
    ASSERT_EQ(1u, pages::countOf(4, "onEvent"));
    EXPECT_EQ((std::vector<long long>{62, 0}), pages::callsOf(4, "onEvent")[0].args);
    EXPECT_EQ(29, get_current_ui_state());
}

TEST_F(UiState, OverlaysCoverByPriority)
{
    bringUp(true);
    popUp(31);
    EXPECT_EQ(31, get_current_ui_state());
    EXPECT_EQ(29, uiStates[31].back);
    popUp(33);
    EXPECT_EQ(33, get_current_ui_state());
    // The chain is now 33 to 31 to 29, and the two pop-offs below walk it back one step at a time.
    EXPECT_EQ(31, uiStates[33].back);
    popUp(31);
    EXPECT_EQ(33, get_current_ui_state()) << "a lower overlay never covers a higher one";
    popOff(33);
    EXPECT_EQ(31, get_current_ui_state());
    popOff(31);
    EXPECT_EQ(29, get_current_ui_state());

    // The lock screen never returns into the parking detail page.
    onUi([this] { changeToNextState(ctl, 14); });
    popUp(29);
    EXPECT_EQ(29, get_current_ui_state());
    EXPECT_EQ(0, uiStates[29].back);
    onUi([this] { changeToNextState(ctl, 37); });
    EXPECT_EQ(29, get_current_ui_state()) << "state 37 changes nothing";
}

TEST_F(UiState, PopUpDuringATransitionWaitsUntilItEnds)
{
    bringUp(true);
    setUiFlag(ctl, UI_FLAG_SWIPING);
    lite_enqueue_window_timeout(0, popUpActivityToNextState, 31, nullptr);
    // Two retries have come and gone while the swipe runs.
    ui::waitUntil([] { return false; }, 250);
    EXPECT_EQ(29, get_current_ui_state());
    // The finger flag is set before the swipe flag goes, so the next retry meets a finger on the
    // glass. The pop-up must go through all the same, as only the transition holds it back.
    setUiFlag(ctl, UI_FLAG_FINGER_DOWN);
    clearUiFlag(ctl, UI_FLAG_SWIPING);
    EXPECT_TRUE(ui::waitUntil([] { return get_current_ui_state() == 31; }));
    clearUiFlag(ctl, UI_FLAG_FINGER_DOWN);
}

TEST_F(UiState, PopUpClosesTheClimateWaitingPageFirst)
{
    bringUp(true);
    // With the waiting page marked as open, the pop-up must stop it once and send event 39 to the
    // page showing, here 29, before the overlay becomes current.
    pages::setFeedbackMode(true);
    popUp(31);
    EXPECT_EQ(1u, pages::serviceCalls("stopWaitingPage"));
    ASSERT_FALSE(pages::callsOf(29, "onEvent").empty());
    EXPECT_EQ(39, pages::callsOf(29, "onEvent").front().args[0]);
    EXPECT_EQ(31, get_current_ui_state());
}

// Regression: popping off an overlay that another covers made its back
// state current while the covering window stayed up.
TEST_F(UiState, PopOffOfACoveredOverlayOnlyLeavesTheBackChain)
{
    bringUp(true);
    popUp(31);
    popUp(33);
    popOff(31);
    EXPECT_EQ(33, get_current_ui_state());
    // The back link skips the removed overlay: it pointed to 31 and now points to 29. Without
    // this, closing 33 would bring back a warning that had ended.
    EXPECT_EQ(29, uiStates[33].back) << "the covering overlay returns where the covered one would have";
    EXPECT_EQ(255, opacityOf(getPowerOffWindow()));
    // State 32 is not in the chain at all, so neither the current state nor a link may change.
    popOff(32);
    EXPECT_EQ(33, get_current_ui_state()) << "an overlay that is not shown changes nothing";
    popOff(33);
    EXPECT_EQ(29, get_current_ui_state());
}

TEST_F(UiState, BackgroundHidesBehindTheWarningsOnly)
{
    bringUp(true);
    LiteWindow* back = getBackgroundWindow();
    popUp(31);
    EXPECT_EQ(0, opacityOf(back));
    popOff(31);
    EXPECT_EQ(255, opacityOf(back));
    popUp(32);
    EXPECT_EQ(0, opacityOf(back));
    popOff(32);
    EXPECT_EQ(255, opacityOf(back));
    popUp(33);
    EXPECT_EQ(255, opacityOf(back)) << "other overlays leave it";
    popOff(33);
    // Start-up gave the lock screen 0 as its back state, so this lands on the first page.
    popOff(29);
    EXPECT_EQ(0, get_current_ui_state());
    EXPECT_EQ(255, opacityOf(back));
}

TEST_F(UiState, LeavingTheLockScreenWithARefreshPendingSkipsWillAppear)
{
    bringUp(true);
    // Set by hand so that unlocking lands on a sub-page whose callbacks can be told apart from
    // those of the first page.
    uiStates[29].back = 16;
    setUiFlag(ctl, UI_FLAG_REFRESH_PENDING);
    pages::clearCalls();
    popOff(29);
    EXPECT_EQ(16, get_current_ui_state());
    EXPECT_EQ(0u, pages::countOf(16, "willAppear"));
    // The flag is used up by one unlock, which is why the second round below calls `willAppear`
    // again.
    EXPECT_FALSE(hasUiFlag(ctl, UI_FLAG_REFRESH_PENDING));
    EXPECT_EQ(1u, pages::countOf(16, "onStart"));
    EXPECT_EQ(1u, pages::countOf(29, "onStop"));

    popUp(29);
    popOff(29);
    // The recorder was not cleared in between, so this total covers both rounds: 0 from the first
    // and 1 from the second.
    EXPECT_EQ(1u, pages::countOf(16, "willAppear")) << "without the flag the page is refreshed";
    EXPECT_EQ(1u, pages::countOf(16, "onStop"));
}

TEST_F(UiState, ParkingCodingTurnsOnAndOff)
{
    bringUp(false);
    // Run once with parking unchanged before the recorders are cleared, so what a first run may
    // send is not counted below.
    onUi([] { updateUIStates(0); });
    popOff(29);
    ASSERT_EQ(0, get_current_ui_state());
    pages::clearCalls();
    uicore::clearBarEvents();

    uicore::setParkingFitted(true);
    onUi([] { updateUIStates(0); });
    EXPECT_EQ(4, uiStates[3].right);
    EXPECT_EQ(&hero5Act, uiStates[3].rightActivity);
    EXPECT_EQ(3, uiStates[4].left);
    ASSERT_EQ(1u, pages::countOf(4, "onEvent"));
    EXPECT_EQ((std::vector<long long>{62, 1}), pages::callsOf(4, "onEvent")[0].args);
    // A change of the bit is passed on to both bars, one event each, besides the page itself.
    EXPECT_EQ(1u, uicore::countBarEvents(&backAct, 7));
    EXPECT_EQ(1u, uicore::countBarEvents(&indicatorAct, 1));

    pages::clearCalls();
    uicore::clearBarEvents();
    onUi([] { updateUIStates(0); });
    EXPECT_TRUE(pages::calls().empty()) << "the same bit again does nothing";
    EXPECT_TRUE(uicore::barEvents().empty());

    // Off while the parking page shows: back to the first page.
    for (int i = 0; i < 4; ++i) {
        // The swipes go from state 0 through 1, 2 and 3 to 4. The last one works only because
        // parking was linked in above.
        onUi([this] { ctl->swipeLeft(); });
    }
    ASSERT_EQ(4, get_current_ui_state());
    uicore::setParkingFitted(false);
    onUi([] { updateUIStates(0); });
    EXPECT_EQ(0, get_current_ui_state());
    EXPECT_EQ(UI_STATE_NONE, uiStates[3].right);
    EXPECT_EQ(UI_STATE_NONE, uiStates[4].left);
}

TEST_F(UiState, ParkingCodingOffOnTheDetailPageAsksItToLeave)
{
    bringUp(true);
    onUi([] { updateUIStates(0); });
    onUi([this] { changeToNextState(ctl, 14); });
    pages::clearCalls();
    uicore::setParkingFitted(false);
    onUi([] { updateUIStates(0); });
    ASSERT_EQ(1u, pages::countOf(14, "onEvent"));
    // Page 14 is asked to leave with event 31, and the links and page 4 are left alone for now,
    // unlike the case where page 4 itself shows.
    EXPECT_EQ(31, pages::callsOf(14, "onEvent")[0].args[0]);
    EXPECT_EQ(4, uiStates[3].right) << "the carousel stays until the page is left";
    EXPECT_EQ(0u, pages::countOf(4, "onEvent"));
}

TEST_F(UiState, ButtonsAreReleasedOnTheStatesThatHaveThem)
{
    bringUp(true);
    struct Case {
        int state;
        bool released;
    };
    const Case cases[] = {{4, true}, {6, true}, {14, true}, {30, true}, {33, true},
                          {0, false}, {5, false}, {15, false}, {29, false}, {34, false}};
    // The creator's queue ends at page 28, so these two overlays are built by hand before they can
    // take an event.
    onUi([] { createSingleActivity(pages::page(30)); createSingleActivity(pages::page(33)); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        pages::clearCalls();
        // The row is passed in directly, so none of these states has to be the current one.
        onUi([&c] { clear_button_pressed_state(getUiStateRow(c.state)); });
        EXPECT_EQ(c.released ? 1u : 0u, pages::countOf(c.state, "onEvent"));
    }
}

TEST_F(UiState, UiActionFlags)
{
    bringUp(true);
    struct Case {
        uint32_t flag;
        bool doing;
    };
    // Each bit is tried alone. Those that count as an action add up to 0xF7; 0x8, 0x200 and 0x400
    // may be set without blocking anything that asks `isDoingUiAction`.
    const Case cases[] = {{0x1, true}, {0x2, true}, {0x4, true}, {0x8, false}, {0x10, true}, {0x20, true},
                          {0x40, true}, {0x80, true}, {0x200, false}, {0x400, false}};
    for (const Case& c : cases) {
        uiCtl_t probe{};
        probe.flags = c.flag;
        EXPECT_EQ(c.doing, isDoingUiAction(&probe)) << std::hex << c.flag;
    }
}

}  // namespace
