// The lock screen before a suspend: the lifecycle thread's hand-over to the
// UI thread, the overlays closed and brought back, a drag cut short, the
// windows' places, and leaving the lock screen again.
#include "lockscreen_entry.h"
#include "overlay_requests.h"
#include "recording_pages.h"
#include "state.h"
#include "ui_activity.h"
#include "ui_core_rig.h"
#include "ui_harness.h"
#include "ui_services.h"
#include "window_ops.h"

#include <gtest/gtest.h>

using namespace keytest;

namespace {

constexpr long long kEventTimerSettingSuspend = 35;

class LockScreenEntry : public ::testing::Test {
protected:
    void SetUp() override
    {
        uicore::BringUp how;
        ASSERT_TRUE(uicore::bringUp(how));
        ASSERT_TRUE(uicore::waitCreatorDone());
    }

    void run(const std::function<void()>& fn) { ASSERT_TRUE(uicore::onUi(fn)); }

    bool stateBecomes(int state)
    {
        return ui::waitUntil([state] { return get_current_ui_state() == state && !isDoingUiAction(&gUiCtl); });
    }

    // From the page, with the overlay (0 for none) over it.
    void at(int page, int (*overlay)(int), int overlayState)
    {
        run([this, page] { changeToNextState(ctl, page); });
        ASSERT_TRUE(stateBecomes(page));
        if (overlay != nullptr) {
            run([overlay] { overlay(0); });
            ASSERT_TRUE(stateBecomes(overlayState));
        }
        pages::clearCalls();
    }

    static void position(LiteWindow* w, int& x, int& y) { winGetPosition(w, &x, &y); }
    // The lock screen over the second main page: its window at the origin,
    // the strip and the background where that page puts them.
    static void expectLockScreenOverSecondPage()
    {
        int x = 0;
        int y = 0;
        position(getLockScreenWindow(), x, y);
        EXPECT_EQ(0, x);
        EXPECT_EQ(0, y);
        position(getMainHeroWindow(), x, y);
        EXPECT_EQ(-520, x);
        EXPECT_EQ(0, y);
        position(getBackgroundWindow(), x, y);
        EXPECT_EQ(-280, x);
        EXPECT_EQ(0, y);
    }

    // A touch on the main window, handled by the UI thread before it returns.
    void touch(ui::Touch kind, int x, int y)
    {
        ASSERT_TRUE(ui::touch(getMainWindow(), kind, x, y));
        ASSERT_TRUE(ui::settle(getMainWindow()));
        ASSERT_TRUE(uicore::sync());
        ASSERT_TRUE(uicore::sync());
    }

    uiCtl_t* ctl = getUiControlObj();
};

TEST_F(LockScreenEntry, AWarningIsClosedAndComesBackOverTheLockScreenWithTheWindowsInPlace)
{
    at(2, startTemperatureActivity, UI_STATE_TEMPERATURE);
    prepare_lockscreen_before_suspend();
    ASSERT_TRUE(stateBecomes(UI_STATE_TEMPERATURE));
    EXPECT_EQ(UI_STATE_LOCKSCREEN, uiStates[UI_STATE_TEMPERATURE].back) << "31 over 29";
    EXPECT_EQ(2, uiStates[UI_STATE_LOCKSCREEN].back);
    EXPECT_EQ(0, lockScreenReopenPending(UI_STATE_TEMPERATURE));
    expectLockScreenOverSecondPage();
}

TEST_F(LockScreenEntry, ThePowerOffOverlayIsClosedForGoodAndThePageRefreshedFromTheSecondSuspendOn)
{
    at(2, startPowerOffActivity, UI_STATE_POWEROFF);
    ASSERT_EQ(1, isFirstSuspend());
    prepare_lockscreen_before_suspend();
    ASSERT_TRUE(stateBecomes(UI_STATE_LOCKSCREEN));
    EXPECT_EQ(0u, pages::countOf(2, "willAppear")) << "bring-up refreshed it already";
    EXPECT_EQ(0, isFirstSuspend());
    // Still pending from the bring-up's refresh; set anew by the next one.
    clearUiFlag(ctl, UI_FLAG_REFRESH_PENDING);

    prepare_lockscreen_before_suspend();
    ASSERT_TRUE(stateBecomes(UI_STATE_LOCKSCREEN));
    EXPECT_EQ(1u, pages::countOf(2, "willAppear"));
    EXPECT_TRUE(hasUiFlag(ctl, UI_FLAG_REFRESH_PENDING));
}

TEST_F(LockScreenEntry, LeavingTheLockScreenReturnsToThePageWithTheBackgroundAtItsParallax)
{
    at(2, nullptr, 0);
    prepare_lockscreen_before_suspend();
    ASSERT_TRUE(stateBecomes(UI_STATE_LOCKSCREEN));
    run([this] { stopLockScreenActivity(ctl); });
    ASSERT_TRUE(stateBecomes(2));
    int x = 0;
    int y = 0;
    position(getBackgroundWindow(), x, y);
    EXPECT_EQ(-280, x);
    EXPECT_EQ(-320, y);
    position(getMainHeroWindow(), x, y);
    EXPECT_EQ(-520, x);
    EXPECT_EQ(-320, y);
}

TEST_F(LockScreenEntry, TheTimerSettingPageHearsOfTheSuspendAndASubPageIsLeftWithoutTheBackground)
{
    struct Case {
        int page;
        size_t suspendEvents;  // event 35 to the page
        uint8_t backgroundOpacity;  // after leaving the lock screen
    };
    const Case cases[] = {
        {UI_STATE_TIMER_SETTING, 1, 0},
        {2, 0, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        at(c.page, nullptr, 0);
        prepare_lockscreen_before_suspend();
        ASSERT_TRUE(stateBecomes(UI_STATE_LOCKSCREEN));
        size_t events = 0;
        for (const pages::PageCall& call : pages::callsOf(c.page, "onEvent")) {
            events += !call.args.empty() && call.args[0] == kEventTimerSettingSuspend ? 1 : 0;
        }
        EXPECT_EQ(c.suspendEvents, events);
        run([this] { stopLockScreenActivity(ctl); });
        ASSERT_TRUE(stateBecomes(c.page));
        uint8_t opacity = 0;
        run([&opacity] { getBackgroundWindow()->window->GetOpacity(getBackgroundWindow()->window, &opacity); });
        EXPECT_EQ(c.backgroundOpacity, opacity);
    }
}

TEST_F(LockScreenEntry, ASuspendDuringADragPutsTheCarouselBackAndShowsTheLockScreen)
{
    at(2, nullptr, 0);
    touch(ui::Touch::Down, 150, 160);
    touch(ui::Touch::Move, 100, 160);
    ASSERT_TRUE(hasUiFlag(ctl, UI_FLAG_DRAGGING));
    int x = 0;
    int y = 0;
    position(getMainHeroWindow(), x, y);
    ASSERT_NE(-520, x) << "the strip follows the finger";

    prepare_lockscreen_before_suspend();
    ASSERT_TRUE(stateBecomes(UI_STATE_LOCKSCREEN));
    EXPECT_FALSE(isDoingUiAction(ctl));
    EXPECT_EQ(0, ctl->downX);
    EXPECT_EQ(0, ctl->downY);
    EXPECT_EQ(2, uiStates[UI_STATE_LOCKSCREEN].back);
    expectLockScreenOverSecondPage();

    // The finger lifted after the wake-up swipes nothing.
    touch(ui::Touch::Up, 100, 160);
    EXPECT_EQ(UI_STATE_LOCKSCREEN, get_current_ui_state());
    EXPECT_EQ(2, uiStates[UI_STATE_LOCKSCREEN].back);
    run([this] { stopLockScreenActivity(ctl); });
    ASSERT_TRUE(stateBecomes(2));
}

TEST_F(LockScreenEntry, AnOverlayThatIgnoresItsCloseDoesNotHoldTheUiThread)
{
    // The recording feedback page records event 13 and stays.
    at(2, startFeedbackActivity, UI_STATE_FEEDBACK);
    prepare_lockscreen_before_suspend();
    EXPECT_EQ(1u, pages::countOf(UI_STATE_FEEDBACK, "onEvent"));
    // The UI thread still runs what is posted to it.
    EXPECT_TRUE(uicore::sync());
}

}  // namespace
