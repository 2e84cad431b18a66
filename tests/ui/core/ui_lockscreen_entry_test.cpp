// The lock screen before a suspend: the lifecycle thread's hand-over to the
// UI thread, the overlays closed and brought back, the windows' places, and
// leaving the lock screen again.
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
