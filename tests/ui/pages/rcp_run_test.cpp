// Parking runs on keyapp's own pages in the test's process, for what the
// link never produces (UR_RCP_FAIL), a second start, and many runs ended at
// varied moments: no worker thread of a run outlives it.
#include "rcp_run_fixture.h"

#include <gtest/gtest.h>

using namespace rcprun;

TEST(ParkingRun, ASecondStartOnlyLogsAndUrRcpFailLeavesTheSplashWithoutTheLeaveCode)
{
    ASSERT_NO_FATAL_FAILURE(startOnFirstPage());
    size_t from = openRun();
    ASSERT_NE(std::string::npos, keyapp::waitLog("Next State will be: 0x01", from));
    ASSERT_TRUE(uicore::onUi([] { hero51Act.onStart(&hero51Act); }));
    EXPECT_NE(std::string::npos, keyapp::waitLog("Already running, to return", from));
    EXPECT_EQ(1u, countOf("Next State will be: 0x01", from));

    keyapp::mcu().clearFramesReceived();
    add_event_notify(EC_RKE, UR_RCP_FAIL, 0);
    ASSERT_NE(std::string::npos, keyapp::waitLog("UR_RCP_FAIL received, Exit RCP function.", from));
    ASSERT_TRUE(waitState(UI_STATE_RCP));
    for (const mcusim::KeyFrame& f : keyapp::mcu().framesReceived()) {
        EXPECT_NE(0xF5, f.id());
    }

    // Outside the splash it changes nothing.
    from = openRun();
    ASSERT_NE(std::string::npos, keyapp::waitLog("Next State will be: 0x01", from));
    ASSERT_TRUE(keyapp::sendSection(status(8, 2)));
    ASSERT_NE(std::string::npos, keyapp::waitLog("Next State will be: 0x08", from));
    add_event_notify(EC_RKE, UR_RCP_FAIL, 0);
    ASSERT_NE(std::string::npos, keyapp::waitLog("Shouldn't receive UR_RCP_FAIL in this branch", from));
    EXPECT_EQ(UI_STATE_RCP_DETAIL, currentState());
    // A parking time-out leaves from any state.
    add_event_notify(EC_RCP_TIME_OUT, 0, 0);
    ASSERT_NE(std::string::npos, keyapp::waitLog("EC_RCP_TIME_OUT received, quit RCP", from));
    ASSERT_TRUE(waitState(UI_STATE_RCP));
}

// Runs ended by back at varied moments: in the splash, within the 750 ms
// after a status (the splash thread already cancelled and ending), after the
// next state came, and out of range. Every run's threads end with it.
TEST(ParkingRun, FiftyRunsEndedAtVariedMomentsLeaveNoThreadBehind)
{
    ASSERT_NO_FATAL_FAILURE(startOnFirstPage());
    // A first run starts the timers' own workers for good.
    size_t from = openRun();
    ASSERT_NE(std::string::npos, keyapp::waitLog("Next State will be: 0x01", from));
    back();
    ASSERT_TRUE(waitState(UI_STATE_RCP));
    ASSERT_TRUE(uicore::onUi([] { get_statehandler()->setTimeout(kAwake); }));
    ASSERT_TRUE(ui::waitUntil([] { return !rcpContext()->splashThread.running(); }));
    const int baseline = threadCount();

    unsigned textId = 1;
    for (int run = 0; run < 50; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        from = openRun();
        ASSERT_NE(std::string::npos, keyapp::waitLog("Next State will be: 0x01", from));
        // A new text id every run: each status is a change.
        textId = textId % 200 + 1;
        switch (run % 4) {
        case 0:
            break;
        case 1:
            ASSERT_TRUE(keyapp::sendSection(status(8, textId)));
            break;
        case 2:
            ASSERT_TRUE(keyapp::sendSection(status(8, textId)));
            usleep(static_cast<useconds_t>((run % 7) * 100000));
            break;
        case 3:
            ASSERT_TRUE(keyapp::sendSection(status(8, textId)));
            ASSERT_NE(std::string::npos, keyapp::waitLog("Next State will be: 0x08", from));
            break;
        }
        back();
        ASSERT_TRUE(waitState(UI_STATE_RCP));
        ASSERT_TRUE(uicore::onUi([] { get_statehandler()->setTimeout(kAwake); }));
        ASSERT_TRUE(ui::waitUntil([] { return !rcpContext()->splashThread.running(); }, 5000));
        ASSERT_TRUE(ui::waitUntil([baseline] { return threadCount() <= baseline; }, 5000))
            << threadCount() << " threads, " << baseline << " before";
    }
    // The 750 ms waits of the last runs find nothing to do.
    ASSERT_TRUE(uicore::sync());
    EXPECT_EQ(UI_STATE_RCP, currentState());
}

// The list of built pages evicts the parking page as it evicts the least
// recently used one: its window's widgets go; the next opening builds them
// anew and the run shows its splash and pop-up again.
TEST(ParkingRun, AnEvictedParkingPageIsBuiltAnewOnItsNextOpening)
{
    ASSERT_NO_FATAL_FAILURE(startOnFirstPage());
    size_t from = openRun();
    ASSERT_NE(std::string::npos, keyapp::waitLog("Next State will be: 0x01", from));
    back();
    ASSERT_TRUE(waitState(UI_STATE_RCP));
    ASSERT_TRUE(uicore::onUi([] {
        auto lock = lockActivityList();
        unlinkActivity(&hero51Act);
        hero51Act.onExit(&hero51Act);
        freeHeroWin(hero51Act.window);
        hero51Act.window = nullptr;
        clearActivityCreated(&hero51Act);
    }));
    from = openRun();
    ASSERT_NE(std::string::npos, keyapp::waitLog("RCP Version: 2015.06.02", from));
    ASSERT_NE(std::string::npos, keyapp::waitLog("Next State will be: 0x01", from));
    ASSERT_TRUE(keyapp::sendSection(status(8, 2)));
    ASSERT_NE(std::string::npos, keyapp::waitLog("Hero51_popup: overlay_triangle_white.png", from));
    back();
    ASSERT_TRUE(waitState(UI_STATE_RCP));
}

// The out-of-range message left by another way than its own tap, back key
// or 6 s (here the sub-page's fade-out straight away): its wait ends with
// the page, not 6 s later.
TEST(ParkingRun, LeavingTheOutOfRangeMessageEndsItsWait)
{
    ASSERT_NO_FATAL_FAILURE(startOnFirstPage());
    vehicle::Connection away;
    away.inRange = 0;
    ASSERT_TRUE(keyapp::sendSection(vehicle::connection(away)));
    const size_t from = openRun();
    ASSERT_NE(std::string::npos, keyapp::waitLog("Rcp Connection is out of range", from));
    ASSERT_TRUE(ui::waitUntil([] { return threadNamed("rcp outofrange"); }, 2000));
    const auto left = std::chrono::steady_clock::now();
    ASSERT_TRUE(uicore::onUi([] { fadeOutSubhero(getUiControlObj()); }));
    ASSERT_TRUE(waitState(UI_STATE_RCP));
    EXPECT_TRUE(ui::waitUntil([] { return !threadNamed("rcp outofrange"); }, 2000));
    EXPECT_LT(msSince(left), 3000) << "the wait ran on after the page was left";
}

// The splash keeps the connected image a second after a status; the user
// leaving within that second ends it at once, and the page's stop, which
// waits for the splash, does not wait out the second.
TEST(ParkingRun, LeavingDuringTheSplashsLastSecondEndsItAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(startOnFirstPage());
    const size_t from = openRun();
    ASSERT_NE(std::string::npos, keyapp::waitLog("Next State will be: 0x01", from));
    ASSERT_TRUE(ui::waitUntil([] { return threadNamed("rcp splash"); }, 2000));
    ASSERT_TRUE(keyapp::sendSection(status(8, 2)));
    ASSERT_TRUE(ui::waitUntil([] { return rcpContext()->splashThread.stopRequested(); }, 2000));
    // Inside the clean-up's second, before the 750 ms change of state.
    usleep(100000);
    const auto left = std::chrono::steady_clock::now();
    back();
    ASSERT_TRUE(ui::waitUntil([] { return !rcpContext()->splashThread.running(); }, 3000));
    EXPECT_LT(msSince(left), 600) << "the splash waited out its second";
    ASSERT_TRUE(waitState(UI_STATE_RCP));
    EXPECT_FALSE(threadNamed("rcp splash"));
}
