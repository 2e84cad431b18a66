/*
 * Checks when the watchdog handler feeds the dog and when it stops, with a counting function in
 * place of the real kick. The tests register ThreadHandlers that carry a thread id and a time
 * budget, then call checkThreads() by hand, so no real time has to pass: one call stands for one
 * cycle of two seconds. The tests share g_kicks, so each sets it to zero before its first check.
 */
#include "thread_handler.h"
#include "watchdog_handler.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

int g_kicks = 0;
void countKick()
{
    ++g_kicks;
}

TEST(WatchdogHandler, EveryCheckFeedsWhileNoCallRuns)
{
    threads::WatchdogHandler wd;
    wd.setKickDogFunc(countKick);
    g_kicks = 0;
    for (int i = 0; i < 3; ++i) {
        wd.checkThreads();
    }
    EXPECT_EQ(3, g_kicks);
    EXPECT_EQ(2u, wd.getCyclicTimeInSec());
}

TEST(WatchdogHandler, CallIsDeadAtTheCheckThatFindsLessThanTwoSecondsLeft)
{
    struct Case {
        unsigned budget;
        int deadAtCheck;
    } cases[] = {
        {0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 3}, {10, 6},
    };
    for (const Case& c : cases) {
        threads::WatchdogHandler wd;
        wd.setKickDogFunc(countKick);
        threads::ThreadHandler h(wd);
        h.setThreadId(42);
        h.setMaxDurationTimeInSec(c.budget);
        wd.addThreadForMonitoring(&h);
        g_kicks = 0;
        int check = 0;
        // Goes on while each check feeds and ends at the first that does not. A budget of 4 falls
        // to 2 and then 0, so the third check finds too little; 0 and 1 are expected to last as
        // long as 2. The limit of 20 ends the loop if the call is never found dead.
        while (g_kicks == check && check < 20) {
            ++check;
            wd.checkThreads();
        }
        EXPECT_EQ(c.deadAtCheck, check) << "budget " << c.budget;
        // Reported again at every later check until the call returns.
        wd.checkThreads();
        wd.checkThreads();
        EXPECT_EQ(c.deadAtCheck - 1, g_kicks) << "budget " << c.budget;
        wd.removeThreadFromMonitoring(&h);
        wd.checkThreads();
        EXPECT_EQ(c.deadAtCheck, g_kicks) << "feeding resumes once the call returned";
    }
}

TEST(WatchdogHandler, OneOverrunStopsFeedingForAll)
{
    threads::WatchdogHandler wd;
    wd.setKickDogFunc(countKick);
    std::vector<std::unique_ptr<threads::ThreadHandler>> handlers;
    const unsigned budgets[] = {10, 2, 10};
    for (unsigned long i = 0; i < 3; ++i) {
        handlers.push_back(std::make_unique<threads::ThreadHandler>(wd));
        handlers.back()->setThreadId(100 + i);
        handlers.back()->setMaxDurationTimeInSec(budgets[i]);
        wd.addThreadForMonitoring(handlers.back().get());
    }
    EXPECT_EQ(3u, wd.getNumOfMonitoredThreads());
    g_kicks = 0;
    wd.checkThreads();
    wd.checkThreads();
    EXPECT_EQ(1, g_kicks);
    // A new call on the same thread starts with a fresh budget.
    wd.addThreadForMonitoring(handlers[1].get());
    // Adding a registered handler again renews its budget and makes no second entry.
    EXPECT_EQ(3u, wd.getNumOfMonitoredThreads());
    wd.checkThreads();
    EXPECT_EQ(2, g_kicks);
}

}  // namespace
