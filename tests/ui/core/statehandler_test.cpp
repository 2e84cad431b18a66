// The state handler: its inactivity timer, the lifecycle's requests, the
// power key's short press and the charger's unplug by power state.
#include "overlay_requests.h"
#include "statehandler.h"
#include "ui_harness.h"
#include "ui_services.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

using namespace keytest;
using Clock = std::chrono::steady_clock;

namespace {

long long msSince(Clock::time_point t)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

// Runs a timed run until one kept its time (run returns false when its own
// thread came too late for what it checks), five runs at most.
void inTime(const std::function<bool()>& run)
{
    for (int i = 0; i < 5; ++i) {
        if (run()) {
            return;
        }
    }
    ADD_FAILURE() << "no run of five kept its time";
}

TEST(StateHandler, ReadersAnswerZeroAndDoNothingBeforeInit)
{
    EXPECT_EQ(0, statehandler_get_state());
    EXPECT_EQ(0, isSuspendRequired());
    EXPECT_EQ(0, isPowerOffRequired());
    statehandler_set_feedback_flag();
    EXPECT_EQ(0, get_statehandler()->feedbackFlag.load());
    renewInactivityTimer();
    EXPECT_EQ(0, statehandlerShortpress());

    init_statehandler();
    EXPECT_EQ(STATEHANDLER_RUN, statehandler_get_state());
    statehandler_set_feedback_flag();
    EXPECT_EQ(1, get_statehandler()->feedbackFlag.load());
    get_statehandler()->setPowerOffRequired();
    EXPECT_EQ(1, isPowerOffRequired());
    get_statehandler()->unsetPowerOffRequired();
    EXPECT_EQ(0, isPowerOffRequired());
}

TEST(StateHandler, InactivityRequestsSuspendAfterTheTimeOutUnlessRenewed)
{
    // Each check reads the request before it takes the time: a request seen
    // down while less than the time-out has passed since a moment taken
    // before the renewal must be down, however late the test thread runs.
    // A run whose read came after the second proves nothing, so it is run
    // again on a fresh timer, and some run must come in time.
    statehandler_t* sh = get_statehandler();
    inTime([sh] {
        init_statehandler();
        const Clock::time_point renewed = Clock::now();
        sh->setTimeout(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        const uint8_t early = isSuspendRequired();
        if (msSince(renewed) >= 1000) {
            return false;
        }
        EXPECT_EQ(0, early) << "raised before the second was up";
        EXPECT_TRUE(ui::waitUntil([] { return isSuspendRequired() == 1; }, 5000));
        EXPECT_GE(msSince(renewed), 1000);
        return true;
    });

    // Renewed every half second, the request stays down. A fresh timer, so
    // no period of an earlier run can still end in this one.
    inTime([sh] {
        init_statehandler();
        Clock::time_point renewed = Clock::now();
        sh->setTimeout(1);
        std::vector<uint8_t> requests;
        for (int i = 0; i < 6; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            requests.push_back(isSuspendRequired());
            if (msSince(renewed) >= 1000) {
                return false;
            }
            renewed = Clock::now();
            sh->renewTimer();
        }
        EXPECT_EQ(std::vector<uint8_t>(6, 0), requests);
        return true;
    });
}

TEST(StateHandler, TheFirstRequestComesFifteenSecondsAfterInit)
{
    const Clock::time_point start = Clock::now();
    init_statehandler();
    ASSERT_TRUE(ui::waitUntil([] { return isSuspendRequired() == 1; }, 30000));
    EXPECT_GE(msSince(start), 15000);
}

TEST(StateHandler, ShortPressAndUnplugByPowerState)
{
    statehandler_t* sh = get_statehandler();
    init_statehandler();
    uninit_statehandler();  // no time-out of its own during the test
    struct Case {
        int state;
        int shortpressResult;
        uint8_t requestAfterShortpress;
        uint8_t requestAfterUnplug;  // the request set before the unplug
    };
    const Case cases[] = {
        {STATEHANDLER_RUN, 0, 1, 1},
        {STATEHANDLER_SOFT_SUSPEND, 1, 0, 0},
        {STATEHANDLER_SUSPEND, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        sh->setState(c.state);
        EXPECT_EQ(c.state, sh->getState());
        EXPECT_EQ(c.state, statehandler_get_state());
        sh->setSuspendRequired();
        if (c.state == STATEHANDLER_RUN) {
            sh->unsetSuspendRequired();
        }
        EXPECT_EQ(c.shortpressResult, sh->shortpress());
        EXPECT_EQ(c.requestAfterShortpress, isSuspendRequired());
        sh->setSuspendRequired();
        sh->usbUnplug();
        EXPECT_EQ(c.requestAfterUnplug, isSuspendRequired());
    }
}

}  // namespace

namespace {

// The core may post its entry points before the UI's state table exists.
TEST(UiServices, EntryPointsBeforeTheUiExistDoNothing)
{
    ASSERT_EQ(37, get_current_ui_state());
    for (int (*entry)(int) : {startFeedbackActivity, startRcpSubFadeInActivity, startBatteryLowActivity,
                              stopBatteryLowActivity, startTemperatureActivity, stopTemperatureActivity,
                              startUpperLevelActivity}) {
        EXPECT_EQ(0, entry(0));
    }
    EXPECT_EQ(37, get_current_ui_state());
    EXPECT_EQ(0, statehandler_get_state());
}

}  // namespace
