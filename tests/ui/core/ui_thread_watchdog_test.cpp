// The watchdog over the UI thread in keyapp as its start-up brings it up:
// a page callback that does not return stops the main thread's feeding of
// the board's watchdog within the UI thread's budget plus one check, the
// supervisor names the thread, and the feeding resumes once it returns.
#include "keyapp_inproc.h"
#include "keyapp_process.h"
#include "lockscreen_entry.h"
#include "recording_pages.h"
#include "state.h"
#include "ui_harness.h"
#include "ui_lifecycle.h"
#include "ui_services.h"

#include <lite/event_loop.h>

#include <gtest/gtest.h>

#include <string>

using namespace keytest;

namespace {

size_t feeds()
{
    return keytest::keyapp::board().empty() ? 0 : readText(keyapp::boardPath("/dev/watchdog")).size();
}

int leaveLockScreen(int)
{
    stopLockScreenActivity(getUiControlObj());
    return 0;
}

TEST(UiThreadWatchdog, AHeldPageCallbackStopsTheFeedingUntilItReturns)
{
    ASSERT_TRUE(keyapp::start());
    const size_t first = feeds();
    ASSERT_TRUE(ui::waitUntil([first] { return feeds() > first; }, 10000)) << "the supervisor feeds every 2 s";

    // The first page's onStart, run when the lock screen goes, holds the UI
    // thread.
    pages::holdIn(0, "onStart");
    lite_enqueue_window_timeout(0, leaveLockScreen, 0, nullptr);
    ASSERT_TRUE(pages::waitHolding());
    const size_t fedAtHold = feeds();
    const size_t mark = keyapp::log().size();
    const std::string dead = "thread with id: " + std::to_string(static_cast<int>(uiMainThreadId())) + " is dead";

    // A 2 s budget and a check every 2 s: the first check after the hold
    // still finds budget left, the next one finds the thread dead.
    const size_t reported = keyapp::waitLog(dead, mark, 15000);
    ASSERT_NE(std::string::npos, reported) << keyapp::log().substr(mark);
    const size_t fedAtDeath = feeds();
    EXPECT_LE(fedAtDeath, fedAtHold + 1) << "at most one feed after the hold began";
    // The supervisor's check writes this line just after the one above.
    EXPECT_NE(std::string::npos, keyapp::waitLog("at least one thread is dead -> no kick of watchdog", mark, 15000));
    // Every later check reports it again and feeds nothing.
    ASSERT_NE(std::string::npos, keyapp::waitLog(dead, reported, 15000));
    EXPECT_EQ(fedAtDeath, feeds());

    pages::releaseHold();
    EXPECT_TRUE(ui::waitUntil([fedAtDeath] { return feeds() > fedAtDeath; }, 10000)) << "feeding resumes";
    EXPECT_TRUE(ui::waitUntil([] { return get_current_ui_state() == 0; }));
}

}  // namespace
