// The UI's hooks around a suspend on the UI brought up as keyapp brings it
// up: the UI thread stops on SuspendMain and starts again on leaving it,
// with what was posted meanwhile; the lock screen and the state handler's
// states carry over.
#include "recording_pages.h"
#include "state.h"
#include "statehandler.h"
#include "thread_handler_api.h"
#include "ui_core_rig.h"
#include "ui_harness.h"
#include "ui_lifecycle.h"
#include "ui_services.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>

using namespace keytest;

namespace {

TEST(UiLifecycle, SuspendMainStopsTheUiThreadAndLeavingItStartsItAgainWithTheLockScreenKept)
{
    uicore::BringUp how;
    how.uiThread = false;
    ASSERT_TRUE(uicore::bringUp(how));
    initThreadHandlerSystem();
    init_statehandler();
    // As after a wake-up: the hooks' own UI thread.
    uiOnExitSuspendMain();
    ASSERT_NE(0u, uiMainThreadId());
    ASSERT_TRUE(uicore::sync()) << "posted work runs on the UI thread";
    ASSERT_TRUE(uicore::waitCreatorDone());
    EXPECT_EQ(UI_STATE_LOCKSCREEN, get_current_ui_state());

    get_statehandler()->setSuspendRequired();
    uiOnEnterSuspendMain();
    EXPECT_EQ(0u, uiMainThreadId());
    EXPECT_EQ(STATEHANDLER_SUSPEND, get_statehandler()->getState());
    std::atomic<bool> ran{false};
    std::atomic<pthread_t> ranOn{};
    EXPECT_TRUE(uicore::notRunWithin(
        [&] {
            ranOn.store(pthread_self());
            ran.store(true);
        },
        500))
        << "nothing runs while suspended";

    uiOnExitSuspendMain();
    EXPECT_NE(0u, uiMainThreadId());
    ASSERT_TRUE(ui::waitUntil([&ran] { return ran.load(); })) << "the waiting time-out runs after the wake-up";
    EXPECT_TRUE(pthread_equal(static_cast<pthread_t>(uiMainThreadId()), ranOn.load())) << "on the new UI thread";
    EXPECT_EQ(0, isSuspendRequired());
    EXPECT_TRUE(uicore::sync());
    EXPECT_EQ(UI_STATE_LOCKSCREEN, get_current_ui_state());

    uiOnEnterRunMain();
    EXPECT_EQ(STATEHANDLER_RUN, get_statehandler()->getState());
    uiOnEnterSoftSuspendMain();
    EXPECT_EQ(STATEHANDLER_SOFT_SUSPEND, get_statehandler()->getState());
    uiOnEnterSuspendMain();
}

}  // namespace
