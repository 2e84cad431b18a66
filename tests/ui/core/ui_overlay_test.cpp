// The overlay entry points and the climate result relays, run on the UI
// thread as their callers queue them.
#include "dialog.h"
#include "overlay_requests.h"
#include "pages.h"
#include "recording_pages.h"
#include "state.h"
#include "statehandler.h"
#include "ui_activity.h"
#include "ui_core_rig.h"
#include "ui_harness.h"
#include "ui_services.h"
#include "window_ops.h"

#include <gtest/gtest.h>

using namespace keytest;

namespace {

// Runs the overlay entry points, event relays and window setters on the UI thread and checks the
// page events, state changes and opacities they cause. The fixture brings the UI up and waits for
// the page creator before it clears the recorder, so late page builds don't mix with the calls
// under test. A test then puts the UI in a known state, queues one entry point and reads the
// recorded calls or the state table. Where a change may settle later, the tests poll until the
// state is reached and no transition runs.
uint8_t opacityOf(LiteWindow* w)
{
    u8 opacity = 0;
    w->window->GetOpacity(w->window, &opacity);
    return opacity;
}

class Overlays : public ::testing::Test {
protected:
    void SetUp() override
    {
        uicore::BringUp how;
        ASSERT_TRUE(uicore::bringUp(how));
        ASSERT_TRUE(uicore::waitCreatorDone());
        pages::clearCalls();
    }

    // Clears the recorder last, so the callbacks of the state change itself are not counted. A
    // failed ASSERT in here leaves this helper, not the calling test.
    void toState(int state)
    {
        run([this, state] { changeToNextState(ctl, state); });
        ASSERT_EQ(state, get_current_ui_state());
        pages::clearCalls();
    }

    // Callers read state and recorded calls straight after this, so they count on `fn` having run
    // to its end on the UI thread.
    void run(const std::function<void()>& fn) { ASSERT_TRUE(uicore::onUi(fn)); }

    void call(int (*entry)(int), int arg = 0)
    {
        run([entry, arg] { entry(arg); });
    }

    // The state number alone is not enough: the predicate also needs `isDoingUiAction` to be
    // false, so that the next entry point does not meet a running transition.
    bool stateBecomes(int state)
    {
        return ui::waitUntil([state] { return get_current_ui_state() == state && !isDoingUiAction(&gUiCtl); });
    }

    uiCtl_t* ctl = getUiControlObj();
};

TEST_F(Overlays, EachRelaySendsItsEventToItsPage)
{
    struct Relay {
        int (*fn)(int);
        int arg;
        int page;
        int event;
    };
    // The argument picks the page of a shared relay: `showStartSuccess` sends event 36 to page 9
    // when given 1 and to page 6 when given 0. Event 51 occurs for each of the pages 6 to 12, so
    // both page and event are needed to tell the relays apart.
    const Relay relays[] = {
        {showStartSuccess, 1, 9, 36},           {showStartSuccess, 0, 6, 36},
        {showStopSuccess, 0, 6, 37},            {showStartError, 1, 9, 38},
        {disableACErrorChecking, 0, 6, 39},     {showActiveSuccess, 1, 9, 40},
        {showDeactiveSuccess, 0, 6, 41},        {showActiveError, 1, 9, 44},
        {stopACDeleteTimerActivity, 0, 6, 45},  {errorACDeleteTimerActivity, 1, 9, 46},
        {ShowDepartureActive, 0, 9, 42},        {ShowDepartureDeActive, 0, 9, 43},
        {stopHero41Overlay, 0, 6, 51},          {stopHero42Overlay, 0, 9, 51},
        {showHero411Success, 0, 7, 48},         {showHero411Error, 0, 7, 49},
        {hideHero411Overlay, 0, 7, 51},         {showHero412Success, 0, 8, 47},
        {showHero412Error, 0, 8, 49},           {hideHero412Overlay, 0, 8, 51},
        {showHero422ActiveSuccess, 0, 11, 40},  {showHero422DeActiveSuccess, 0, 11, 41},
        {showHero422DeleteSuccess, 0, 11, 45},  {showHero422ActiveError, 0, 11, 44},
        {hideHero422Overlay, 0, 11, 51},        {showHero4221Success, 0, 12, 48},
        {showHero4221Error, 0, 12, 49},         {hideHero4221Overlay, 0, 12, 51},
        {showHero421Success, 0, 10, 50},        {hideHero421Overlay, 0, 10, 51},
        {startRcpPopupActivity, 0, 14, 58},
    };
    for (const Relay& r : relays) {
        SCOPED_TRACE(testing::Message() << "page " << r.page << " event " << r.event);
        // Each relay starts with an empty record, so the count of 1 below also proves that no
        // second page was told.
        pages::clearCalls();
        call(r.fn, r.arg);
        const auto calls = pages::calls();
        ASSERT_EQ(1u, calls.size());
        EXPECT_EQ(r.page, calls[0].page);
        EXPECT_EQ("onEvent", calls[0].callback);
        EXPECT_EQ(r.event, calls[0].args[0]);
        EXPECT_EQ(uicore::uiThread(), calls[0].thread);
    }
}

TEST_F(Overlays, WaitingPageTimeOutsGoToThePageThatOpenedIt)
{
    // Stands in for opening the waiting page from page 11. The error must then reach page 36 first
    // with event 54 and page 11 second with event 39.
    pages::setStateBeforeClimate(11);
    call(preconditionErrorOverlay);
    auto calls = pages::calls();
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ(36, calls[0].page);
    EXPECT_EQ(54, calls[0].args[0]);
    EXPECT_EQ(11, calls[1].page);
    EXPECT_EQ(39, calls[1].args[0]);

    struct Case {
        unsigned state;
        int page;
        int event;
    };
    // The opener decides the event: pages 6 and 9 get 53, pages 7, 8 and 10 to 12 get 52. State 3
    // has no page to tell, which the -1 marks.
    const Case cases[] = {{6, 6, 53}, {9, 9, 53}, {7, 7, 52}, {8, 8, 52}, {10, 10, 52}, {11, 11, 52}, {12, 12, 52},
                          {3, -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        pages::clearCalls();
        pages::setStateBeforeClimate(c.state);
        call(preconditionErrorOverlayTimeout);
        calls = pages::calls();
        if (c.page < 0) {
            EXPECT_TRUE(calls.empty());
            continue;
        }
        // Unlike `preconditionErrorOverlay`, the timeout sends nothing to page 36; its one event
        // goes to the opener.
        ASSERT_EQ(1u, calls.size());
        EXPECT_EQ(c.page, calls[0].page);
        EXPECT_EQ(c.event, calls[0].args[0]);
    }
}

TEST_F(Overlays, WarningsNeverCoverTheParkingDetailPowerOffDoes)
{
    toState(14);
    call(startTemperatureActivity);
    call(startBatteryLowActivity);
    // Both warnings were asked for by now and neither may have replaced state 14, while the
    // power-off request that follows does.
    EXPECT_EQ(14, get_current_ui_state());
    call(startPowerOffActivity);
    EXPECT_TRUE(stateBecomes(33));
    call(stopPowerOffActivity);
    EXPECT_TRUE(stateBecomes(14));

    toState(1);
    call(startTemperatureActivity);
    ASSERT_TRUE(stateBecomes(31));
    call(startPowerOffActivity);
    ASSERT_TRUE(stateBecomes(33));
    call(stopTemperatureActivity);
    EXPECT_EQ(33, get_current_ui_state()) << "a covered warning stays until the cover goes";
    // Stopping the covered warning leaves the back link at 31, so closing the cover returns to it
    // and a second stop is needed to reach state 1. Popping state 31 off directly would relink the
    // cover instead.
    EXPECT_EQ(31, uiStates[33].back);
    call(stopPowerOffActivity);
    ASSERT_TRUE(stateBecomes(31));
    call(stopTemperatureActivity);
    EXPECT_TRUE(stateBecomes(1));

    call(startBatteryLowActivity);
    ASSERT_TRUE(stateBecomes(32));
    call(stopBatteryLowActivity);
    EXPECT_TRUE(stateBecomes(1));
}

TEST_F(Overlays, ClimateWaitingPageOnlyFromTheClimatePages)
{
    // These three states must refuse the waiting page. State 6 accepts it, and stopping it returns
    // there from state 36.
    for (int state : {5, 13, 1}) {
        toState(state);
        call(startClimateFeedbackActivety);
        EXPECT_EQ(state, get_current_ui_state());
    }
    toState(6);
    call(startClimateFeedbackActivety);
    ASSERT_TRUE(stateBecomes(36));
    call(stopClimateFeedbackActivety);
    EXPECT_TRUE(stateBecomes(6));
}

TEST_F(Overlays, FeedbackOverlay)
{
    init_statehandler();
    toState(2);
    call(startFeedbackActivity);
    ASSERT_TRUE(stateBecomes(34));
    // Drops the calls made while the overlay opened, so the single event 12 belongs to the second
    // start.
    pages::clearCalls();
    call(startFeedbackActivity);
    auto calls = pages::callsOf(34, "onEvent");
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(12, calls[0].args[0]) << "again: a refresh";
    call(stopFeedbackActivity);
    EXPECT_TRUE(stateBecomes(2));

    // Over the parking detail page it returns to the parking main page.
    toState(14);
    call(startFeedbackActivity);
    ASSERT_TRUE(stateBecomes(34));
    // Hides the background beforehand, so the 255 checked at the end can only come from closing
    // the overlay.
    run([] { winSetOpacity(getBackgroundWindow(), 0); });
    call(stopFeedbackActivity);
    ASSERT_TRUE(stateBecomes(4));
    int x = 0, y = 0;
    winGetPosition(getBackgroundWindow(), &x, &y);
    // This is also where the background rests when the carousel is swiped to state 4.
    EXPECT_EQ(-600, x);
    EXPECT_EQ(-320, y);
    EXPECT_EQ(255, opacityOf(getBackgroundWindow()));
}

TEST_F(Overlays, UpperLevelAndParkingSubPage)
{
    // State 0 is the target itself; in the other six the request must be ignored. From state 3 it
    // is followed.
    for (int state : {0, 14, 29, 30, 31, 32, 34}) {
        toState(state);
        call(startUpperLevelActivity);
        EXPECT_EQ(state, get_current_ui_state());
    }
    toState(3);
    call(startUpperLevelActivity);
    EXPECT_TRUE(stateBecomes(0));

    toState(4);
    call(startRcpSubFadeInActivity);
    EXPECT_TRUE(stateBecomes(14));
    call(startRcpSubFadeOutActivity);
    EXPECT_TRUE(stateBecomes(4));
}

TEST_F(Overlays, WindowVisibilityAndDialog)
{
    // Hiding comes before showing, so both calls have a change to make: the second argument 0
    // gives opacity 0, and 1 gives 255.
    run([] { setBackgroundWindowVisibility(0, 0); });
    EXPECT_EQ(0, opacityOf(getBackgroundWindow()));
    run([] { setBackgroundWindowVisibility(0, 1); });
    EXPECT_EQ(255, opacityOf(getBackgroundWindow()));
    run([] { setVehicleImgWindowVisibility(0, 0); });
    EXPECT_EQ(0, opacityOf(getVehicleImgWindow()));
    run([] { setVehicleImgWindowVisibility(0, 1); });
    EXPECT_EQ(255, opacityOf(getVehicleImgWindow()));

    EXPECT_EQ(0, is_dialog_active());
    // Makes the window visible with no dialog active. `setDialogWindowVisibility` must then leave
    // it alone, while `cancel_dialog` hides it even though there is no dialog to end.
    run([] { lite_set_window_opacity(getDialogWindow(), 255); });
    run([] { setDialogWindowVisibility(0); });
    EXPECT_EQ(255, opacityOf(getDialogWindow())) << "no dialog open: nothing to cancel";
    run([] { cancel_dialog(); });
    EXPECT_EQ(0, opacityOf(getDialogWindow()));
    EXPECT_EQ(0, is_dialog_active());
}

}  // namespace
