// The lifecycle's next-state rules stepped over the board's charger and
// battery attributes, without the entry and exit actions.
#include "lifecycle_board.h"
#include "lifecycle_manager.h"
#include "lifecycle_states.h"
#include "pages.h"
#include "temp_board.h"

#include <gtest/gtest.h>

#include <string>

using namespace lifecycle_manager;
using namespace lifecycletest;

namespace {

// Steps the rules by calling them directly: a test lays the charger and battery attributes on a
// board of its own, then compares the state a rule returns. The step counters and the button live
// outside the fixture and outlast a test, which is why they are reset around each one.
class LifecycleRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetLifecycleCounters();
        setPowerOffButton(0);
    }
    // A test may leave the button pressed; clearing it here keeps that from tests that do not use
    // this fixture.
    void TearDown() override { setPowerOffButton(0); }

    // Lays all three attributes each time, so a call without the wireless argument also takes an
    // earlier wireless charger off.
    void power(const char* status, int usb, int wireless = 0)
    {
        board.write(kStatus, std::string(status) + "\n");
        board.write(kUsb, std::to_string(usb) + "\n");
        board.write(kWireless, std::to_string(wireless) + "\n");
    }
    void capacity(int c) { board.write(kCapacity, std::to_string(c) + "\n"); }

    keytest::TempBoard board;
};

TEST_F(LifecycleRules, StartUpPicksChargingMainOrPowerOffByChargerAndCapacity)
{
    struct Case {
        const char* status;
        int usb;
        int capacity;
        uint32_t next;
    };
    // When discharging, 38 is the lowest capacity that starts. Charging at 10 still goes to the
    // charging state, so the limit does not apply there. "Unknown" follows the charger: charging
    // with USB, power-off without it even at 50. "Full" starts with or without USB.
    const Case cases[] = {
        {"Discharging", 0, 37, PowerOff},      {"Discharging", 0, 38, StartUpMain},
        {"Charging", 1, 10, StartUpCharging},  {"Full", 1, 100, StartUpMain},
        {"Unknown", 1, 50, StartUpCharging},   {"Unknown", 0, 50, PowerOff},
        {"Full", 0, 90, StartUpMain},
    };
    for (const Case& c : cases) {
        // Names the row in a failure, such as "Discharging usb 0 capacity 37", since all rows
        // share the same expectation line.
        SCOPED_TRACE(std::string(c.status) + " usb " + std::to_string(c.usb) + " capacity " +
                     std::to_string(c.capacity));
        power(c.status, c.usb);
        capacity(c.capacity);
        EXPECT_EQ(c.next, getNextStateAfterStartUp());
    }
}

TEST_F(LifecycleRules, FixedRulesOfThePassingStates)
{
    // The braces turn the enumerator into the uint32_t it is compared as, and would not compile if
    // its value did not fit.
    EXPECT_EQ(uint32_t{StartUp}, getNextStateAfterPowerOff());
    EXPECT_EQ(uint32_t{PowerOffCharging}, getNextStateAfterPowerOffCharging());
    EXPECT_EQ(uint32_t{RunCharging}, getNextStateAfterStartUpCharging());
    EXPECT_EQ(uint32_t{RunMain}, getNextStateAfterStartUpMain());
    EXPECT_EQ(uint32_t{RunMain}, getNextStateAfterSuspendMain());
    EXPECT_EQ(uint32_t{RunCharging}, getNextStateAfterSuspendCharging());
    // No suspend request before the UI exists.
    EXPECT_EQ(uint32_t{RunMain}, getNextStateAfterRunMain());
    EXPECT_EQ(uint32_t{RunMain}, getNextStateAfterSoftSuspendMain());
    EXPECT_EQ(uint32_t{RunMain}, getNextStateAfterPrepareForSuspend());
}

TEST_F(LifecycleRules, RunChargingStaysFifteenSecondsThenPicksBySource)
{
    struct Case {
        const char* hwid;
        int usb;
        int wireless;
        int capacity;
        uint32_t next;
    };
    // On "w618-2" wireless charging suspends at 39 and powers off at 38, while "w618" soft
    // suspends at the same 39. With both sources online USB decides.
    const Case cases[] = {
        {"w618-2", 1, 0, 50, SoftSuspendCharging},  {"w618-2", 0, 1, 39, SuspendCharging},
        {"w618-2", 0, 1, 38, PowerOffCharging},     {"w618", 0, 1, 39, SoftSuspendCharging},
        {"w618-2", 1, 1, 80, SoftSuspendCharging},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.hwid) + " usb " + std::to_string(c.usb) + " wireless " +
                     std::to_string(c.wireless) + " capacity " + std::to_string(c.capacity));
        // Without this the steps counted for the row before would carry over, and the next row
        // would leave RunCharging too early.
        resetLifecycleCounters();
        board.write(kHwid, std::string(c.hwid) + "\n");
        power("Charging", c.usb, c.wireless);
        capacity(c.capacity);
        // 1500 calls, steps 0 to 1499, must stay; the call after the loop is the 1501st and picks
        // the next state. At the lifecycle's 10 ms a step that is the fifteen seconds.
        for (uint32_t step = 0; step < LifecycleManagerTimings::getSuspendTimeInCharging(); ++step) {
            ASSERT_EQ(uint32_t{RunCharging}, getNextStateAfterRunCharging()) << "step " << step;
        }
        EXPECT_EQ(c.next, getNextStateAfterRunCharging());
    }
}

TEST_F(LifecycleRules, RunChargingEndsOnThe51stStepWithoutChargingUnlessTheChargerComesBack)
{
    power("Discharging", 0);
    capacity(60);
    // Steps 1 to 50 stay within the limit, and the call after the loop is the 51st.
    for (uint32_t step = 1; step <= LifecycleManagerTimings::getMaxDischargingTime(); ++step) {
        ASSERT_EQ(uint32_t{RunCharging}, getNextStateAfterRunCharging()) << "step " << step;
    }
    EXPECT_EQ(uint32_t{PowerOffCharging}, getNextStateAfterRunCharging());

    // Back within the limit: the count starts again at the next unplugging.
    resetLifecycleCounters();
    // 49 steps stop just short of the limit. If the charger's return did not clear them, the count
    // would reach 51 on the second step of the last loop and its assertion would fail.
    for (int step = 0; step < 49; ++step) {
        ASSERT_EQ(uint32_t{RunCharging}, getNextStateAfterRunCharging());
    }
    power("Charging", 1);
    EXPECT_EQ(uint32_t{RunCharging}, getNextStateAfterRunCharging());
    // Together with the other loops this makes about 200 steps, far from the 1500 at which
    // RunCharging would end for another reason.
    for (int step = 0; step < 100; ++step) {
        ASSERT_EQ(uint32_t{RunCharging}, getNextStateAfterRunCharging());
    }
    power("Discharging", 0);
    for (uint32_t step = 1; step <= LifecycleManagerTimings::getMaxDischargingTime(); ++step) {
        ASSERT_EQ(uint32_t{RunCharging}, getNextStateAfterRunCharging()) << "step " << step;
    }
    EXPECT_EQ(uint32_t{PowerOffCharging}, getNextStateAfterRunCharging());
}

TEST_F(LifecycleRules, TheChargingScreensPowerButtonLeadsOn)
{
    power("Charging", 1);
    // Set once for both calls, so the second expectation also has to hold on whatever the first
    // call leaves behind.
    setPowerOffButton(1);
    EXPECT_EQ(uint32_t{StartUpMain}, getNextStateAfterRunCharging());
    EXPECT_EQ(uint32_t{RunCharging}, getNextStateAfterSoftSuspendCharging());
}

TEST_F(LifecycleRules, SoftSuspendChargingWaitsForTheChargerOrEndsAfter50StepsWithout)
{
    power("Full", 1);
    // 200 steps are four times the limit for going without a charger, so a full battery on USB is
    // not counted towards it.
    for (int step = 0; step < 200; ++step) {
        ASSERT_EQ(uint32_t{SoftSuspendCharging}, getNextStateAfterSoftSuspendCharging());
    }
    power("Discharging", 0);
    for (uint32_t step = 1; step <= LifecycleManagerTimings::getMaxDischargingTime(); ++step) {
        ASSERT_EQ(uint32_t{SoftSuspendCharging}, getNextStateAfterSoftSuspendCharging()) << "step " << step;
    }
    EXPECT_EQ(uint32_t{PowerOffCharging}, getNextStateAfterSoftSuspendCharging());

    // Clears the 51 steps just counted, so that the ten below start from zero and stay well within
    // the limit.
    resetLifecycleCounters();
    power("Discharging", 0);
    for (int step = 0; step < 10; ++step) {
        ASSERT_EQ(uint32_t{SoftSuspendCharging}, getNextStateAfterSoftSuspendCharging());
    }
    power("Charging", 1);
    EXPECT_EQ(uint32_t{RunCharging}, getNextStateAfterSoftSuspendCharging()) << "charging seen again";
}

TEST(LifecycleTable, RowsAreTheStatesInOrderAndTheManagerStartsInPowerOff)
{
    // A newly made manager, not the shared one, so no earlier test can have moved its state.
    EXPECT_EQ(uint32_t{PowerOff}, LifecycleManager().getState());
    // Comparing the functions' addresses catches a table whose rows have slipped: another state's
    // functions would then stand in this row.
    EXPECT_EQ(&onEnterRunMain, LifecycleManagerConfig::getLifecycleStateConfig(RunMain).onEnter);
    EXPECT_EQ(&onExitRunMain, LifecycleManagerConfig::getLifecycleStateConfig(RunMain).onExit);
    EXPECT_EQ(&getNextStateAfterRunMain, LifecycleManagerConfig::getLifecycleStateConfig(RunMain).getNextStateAfter);
    EXPECT_EQ(&onEnterPowerOffCharging, LifecycleManagerConfig::getLifecycleStateConfig(PowerOffCharging).onEnter);
    EXPECT_EQ(&getNextStateAfterPrepareForSuspend,
              LifecycleManagerConfig::getLifecycleStateConfig(PrepareForSuspend).getNextStateAfter);
    // Written as plain numbers because the loops above take their limits from these same getters
    // and would follow a changed value without failing.
    EXPECT_EQ(200u, LifecycleManagerTimings::getPrepareForSuspendDuration());
    EXPECT_EQ(50u, LifecycleManagerTimings::getMaxDischargingTime());
    EXPECT_EQ(1500u, LifecycleManagerTimings::getSuspendTimeInCharging());
}

}  // namespace
