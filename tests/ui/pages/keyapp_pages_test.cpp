// keyapp's own pages brought up in the test's process: the start-up reaches
// the lock screen over the first page, and the board's touches leave it.
#include "event_writer.h"
#include "info_manager.h"
#include "keyapp_inproc.h"
#include "state.h"
#include "strokes.h"
#include "ui_core_rig.h"
#include "ui_harness.h"
#include "ui_services.h"

#include <gtest/gtest.h>

using namespace keytest;

// Runs keyapp inside the test's process and works it from outside: a stroke written to the input
// node must take it from the lock screen to state 0, and a section sent to it must arrive in the
// info manager. UI state is read on the UI thread through uicore::onUi.
TEST(KeyappPages, TheRealPagesComeUpBehindTheLockScreenAndTheSlideLeavesIt)
{
    ASSERT_TRUE(keyapp::start());
    ASSERT_NE(std::string::npos, keyapp::waitLog("show lockScreen"));
    int state = -1;
    ASSERT_TRUE(uicore::onUi([&state] { state = get_current_ui_state(); }));
    EXPECT_EQ(UI_STATE_LOCKSCREEN, state);

    keyinput::EventWriter writer;
    ASSERT_TRUE(writer.ok()) << "the board's input driver does not read the node: " << writer.error();
    ASSERT_EQ(0, drag(writer, kUnlockStroke));
    ASSERT_NE(std::string::npos, keyapp::waitLog("Dismiss LockScreen"));
    // The log line does not prove that the state has already changed, so the state is polled until
    // it is 0.
    ASSERT_TRUE(ui::waitUntil([&state] {
        uicore::onUi([&state] { state = get_current_ui_state(); });
        return state == 0;
    }));
}

TEST(KeyappPages, ASectionSentReachesTheUiOnceAndAnEqualOneRaisesNothing)
{
    ASSERT_TRUE(keyapp::start());
    vehicle::Range range;
    range.chargingState = 2;
    range.remainingMinutes = 90;
    EXPECT_TRUE(keyapp::sendSection(vehicle::range(range)));
    EXPECT_FALSE(keyapp::sendSection(vehicle::range(range)));
    // One minute more is enough for the section to count as new.
    range.remainingMinutes = 91;
    EXPECT_TRUE(keyapp::sendSection(vehicle::range(range)));

    vehicle::Connection away;
    away.inRange = 0;
    ASSERT_TRUE(keyapp::sendSection(vehicle::connection(away)));
    int status = 0;
    ASSERT_TRUE(uicore::onUi([&status] { status = getInfoManager()->get_connection_status(); }));
    // inRange 0 has to read back as status 2.
    EXPECT_EQ(2, status);
}
