// The one-second check, the request table, the connection phases and the
// lifecycle hooks, seen as the frames the simulated MCU receives.
#include "infomanager_link_fixture.h"

#include "im_checks.h"
#include "im_connection.h"
#include "im_events.h"
#include "im_key_state.h"
#include "im_lifecycle_hooks.h"
#include "im_request_table.h"

#include <chrono>
#include <thread>

namespace {

using namespace imtest;
namespace fake = keytest::services;

using Bytes = std::vector<uint8_t>;

// Leaves time for frames that should not come. Waiting for an expected count stops as soon as it
// is reached, so tests that check an exact number or an absence call this before they compare.
void settle()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

using OneSecondCheck = LinkScenario;

// Each call of others_check counts as one second, so the test makes 60 calls instead of waiting a
// minute: 59 bring clock events alone, and the 60th adds the refresh.
TEST_F(OneSecondCheck, ClockEventEveryCheckAndTimeRefreshEveryMinute)
{
    run([&](keytest::InfoManagerRig& rig) {
        Listener l;
        l.listen(EC_CLOCK | EC_TIME_REFRESH, 0);
        for (int i = 0; i < 59; ++i) {
            others_check(nullptr);
        }
        ASSERT_TRUE(rig.waitUntil([&] { return l.gotOfType(EC_CLOCK).size() == 59; }));
        EXPECT_TRUE(l.gotOfType(EC_TIME_REFRESH).empty());
        others_check(nullptr);
        ASSERT_TRUE(rig.waitUntil([&] { return l.gotOfType(EC_TIME_REFRESH).size() == 1; }));
        EXPECT_EQ(60u, l.gotOfType(EC_CLOCK).size());
    });
}

// In ten checks an unknown status (-1) gives 10 / 2 = 5 polls and a known one (1 or 2) gives 10 /
// 5 = 2. Charging or full on USB gives none, whatever the status.
TEST_F(OneSecondCheck, ConnectionIsPolledEverySecondCheckWhenUnknownEveryFifthWhenKnownNeverOnTheCharger)
{
    struct Case {
        int32_t status;
        const char* batteryStatus;
        bool usb;
        size_t polls;  // in ten checks
    };
    const Case cases[] = {
        {-1, "Discharging", false, 5}, {1, "Discharging", false, 2}, {2, "Discharging", false, 2},
        {-1, "Charging", true, 0},     {1, "Full", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.batteryStatus);
        run([&](keytest::InfoManagerRig& rig) {
            Battery b;
            b.status = c.batteryStatus;
            b.usb = c.usb;
            setBattery(b);
            im_set_connection_status(c.status);
            for (int i = 0; i < 10; ++i) {
                others_check(nullptr);
            }
            // Each check queued its requests at once; on a busy machine the
            // last poll may wait behind them for seconds.
            EXPECT_TRUE(rig.waitUntil([&] { return rig.sent(kConnectionCheck).size() >= c.polls; }, 10000));
            // With zero polls expected the wait above succeeds at once, so this pause is what
            // would reveal an unwanted poll.
            settle();
            EXPECT_EQ(c.polls, rig.countSent(kConnectionCheck, Bytes{0x01}));
            // Together with the line before, this shows that no connection check was sent with
            // another payload.
            EXPECT_EQ(c.polls, rig.sent(kConnectionCheck).size());
        });
    }
}

// Twelve suspended checks would cover two of the six-check periods, yet no request goes out. The
// countdown also keeps its place: after resuming, five checks stay silent and the sixth sends.
TEST_F(OneSecondCheck, NoRequestsWhileTheStateHandlerSuspends)
{
    run([&](keytest::InfoManagerRig& rig) {
        im_set_connection_status(1);
        others_check(nullptr);  // the first run always requests
        ASSERT_TRUE(rig.waitForSent(kInfoRequest, Bytes{0, 0, 0x05}));
        fake::setStateHandlerState(5);
        for (int i = 0; i < 12; ++i) {
            others_check(nullptr);
        }
        settle();
        EXPECT_EQ(1u, rig.sent(kInfoRequest).size());
        // The countdowns stood still meanwhile: five more checks, then due.
        fake::setStateHandlerState(1);
        for (int i = 0; i < 5; ++i) {
            others_check(nullptr);
        }
        settle();
        EXPECT_EQ(1u, rig.sent(kInfoRequest).size());
        others_check(nullptr);
        EXPECT_TRUE(rig.waitUntil([&] { return rig.sent(kInfoRequest).size() == 2; }));
    });
}

using RequestTable = LinkScenario;

// 0x85 sets bits 0, 2 and 7, one for each row. Rows 0 and 2 are enabled and go at once as 0x05;
// row 7 is just marked as wanted, and the next check sends it as 0x80.
TEST_F(RequestTable, InRangeTheEnabledRowsGoAtOnceAndTheWantedRowOnTheNextCheck)
{
    run([&](keytest::InfoManagerRig& rig) {
        im_set_connection_status(1);
        update_ui_info_request(0x85);
        ASSERT_TRUE(rig.waitForSent(kInfoRequest, Bytes{0, 0, 0x05}));
        EXPECT_EQ(1, info_request_row(7).wanted);
        others_check(nullptr);
        ASSERT_TRUE(rig.waitForSent(kInfoRequest, Bytes{0, 0, 0x80}));
        settle();
        EXPECT_EQ((std::vector<Bytes>{{0, 0, 0x05}, {0, 0, 0x80}}), rig.sentWithoutRetries(kInfoRequest));
    });
}

// Status 2 is out of range. Wishes are kept over the checks made there and then leave together in
// one frame: 0x01, 0x04 and 0x80 make 0x85.
TEST_F(RequestTable, OutOfRangeNothingGoesAndEverythingDueGoesOnTheFirstCheckInRange)
{
    run([&](keytest::InfoManagerRig& rig) {
        im_set_connection_status(2);
        update_ui_info_request(0x85);
        others_check(nullptr);
        others_check(nullptr);
        settle();
        EXPECT_TRUE(rig.sent(kInfoRequest).empty());
        EXPECT_EQ(1, info_request_row(0).wanted);
        EXPECT_EQ(1, info_request_row(2).wanted);
        EXPECT_EQ(1, info_request_row(7).wanted);
        im_set_connection_status(1);
        others_check(nullptr);
        ASSERT_TRUE(rig.waitForSent(kInfoRequest, Bytes{0, 0, 0x85}));
    });
}

TEST_F(RequestTable, RegisteredRowsGoEverySixthCheckWithoutWishes)
{
    run([&](keytest::InfoManagerRig& rig) {
        im_set_connection_status(1);
        // A mask of zero asks for no row, so the frames below come from the periodic countdown
        // alone: checks 1, 7 and 13 of the thirteen each send one.
        update_ui_info_request(0);
        for (int i = 0; i < 13; ++i) {
            others_check(nullptr);
        }
        // The result is not checked here, as the comparison after settle fails on too few frames
        // as well as on too many.
        rig.waitUntil([&] { return rig.sent(kInfoRequest).size() >= 3; });
        settle();
        EXPECT_EQ((std::vector<Bytes>{{0, 0, 0x05}, {0, 0, 0x05}, {0, 0, 0x05}}), rig.sent(kInfoRequest));
    });
}

TEST_F(RequestTable, RowsThatAreNotEnabledWaitForTheNextCheck)
{
    run([&](keytest::InfoManagerRig& rig) {
        im_set_connection_status(1);
        // Bits 1 and 4. Neither row is enabled, so the call itself sends nothing and leaves both
        // to the next check.
        update_ui_info_request(0x12);
        settle();
        EXPECT_TRUE(rig.sent(kInfoRequest).empty());
        others_check(nullptr);
        ASSERT_TRUE(rig.waitUntil([&] { return !rig.sent(kInfoRequest).empty(); }));
        // Masked, because the first check may put the registered rows 0 and 2 into the same frame.
        EXPECT_EQ(0x12, rig.sent(kInfoRequest)[0][2] & 0x12);
    });
}

// The three calls the vehicle-data callback makes for a connection message.
void connectionMessage(uint8_t byte277)
{
    // Bit 2 has to be set for the message to count, and bit 0 then tells in range from out of
    // range: 0x05 gives status 1, 0x04 gives status 2, and 0x01 leaves the status alone. The calls
    // below go in this order because the change check and the pending request build on the new
    // status.
    reinterpret_cast<uint8_t*>(&getInfoManager()->image)[277] = byte277;
    update_connection_status();
    check_connection_status_change();
    check_pending_request();
}

// Reduces the events to action and argument. Action 1 carries the new status; action 2 comes with
// 0 both when the receiving phase starts and when it ends, so a test has to tell the two by order
// or by is_receiving_data.
std::vector<std::pair<uint32_t, intptr_t>> connectionEvents(Listener& l)
{
    std::vector<std::pair<uint32_t, intptr_t>> out;
    for (const Delivered& d : l.gotOfType(EC_CONNECTION)) {
        out.emplace_back(d.action, d.argument);
    }
    return out;
}

using Connection = LinkScenario;

TEST_F(Connection, OutOfRangeThenInRangeStartsAndEndsTheReceivingPhase)
{
    for (bool alarmSystem : {false, true}) {
        SCOPED_TRACE(alarmSystem ? "with alarm system" : "without alarm system");
        run([&](keytest::InfoManagerRig& rig) {
            // Bit 0 of byte 11 marks the alarm system, which adds a third request when the key
            // comes into range.
            reinterpret_cast<uint8_t*>(&getInfoManager()->image)[11] = alarmSystem ? 0x01 : 0x00;
            Listener l;
            l.listen(EC_CONNECTION, 0);
            reset_connection_status();
            // Made while the status is unknown, so it has to stay pending through the out-of-range
            // message and go out with the first in-range one.
            boot_request();
            connectionMessage(0x04);
            ASSERT_TRUE(rig.waitUntil([&] { return connectionEvents(l).size() == 1; }));
            EXPECT_TRUE(rig.sent(kInfoRequest).empty()) << "nothing is asked out of range";
            connectionMessage(0x05);
            ASSERT_TRUE(rig.waitUntil([&] { return connectionEvents(l).size() == 3; }));
            EXPECT_EQ((std::vector<std::pair<uint32_t, intptr_t>>{{1, 2}, {2, 0}, {1, 1}}), connectionEvents(l));
            EXPECT_EQ(1, is_receiving_data());
            // First the enabled rows, then the boot request, and with an alarm system one more
            // frame; the comparison below also fixes this order.
            std::vector<Bytes> expected = {{0, 0, 0x05}, {0, 0x02, 0xB7}};
            if (alarmSystem) {
                expected.push_back({0, 0x10, 0});
            }
            ASSERT_TRUE(rig.waitUntil([&] { return rig.sent(kInfoRequest).size() >= expected.size(); }));
            settle();
            EXPECT_EQ(expected, rig.sent(kInfoRequest));

            // In range the phase lasts until all three parts have arrived, so after two of them it
            // is still running.
            update_receiving_data(UR_CL);
            update_receiving_data(UR_CODING);
            EXPECT_EQ(1, is_receiving_data());
            update_receiving_data(UR_RANGE);
            EXPECT_EQ(0, is_receiving_data());
            ASSERT_TRUE(rig.waitUntil([&] { return connectionEvents(l).size() == 4; }));
            EXPECT_EQ((std::pair<uint32_t, intptr_t>{2, 0}), connectionEvents(l)[3]);
            // The boot request was served once.
            connectionMessage(0x05);
            settle();
            EXPECT_EQ(1u, rig.countSent(kInfoRequest, Bytes{0, 0x02, 0xB7}));
        });
    }
}

// The phase starts on the step from out of range to in range. From unknown there is just the
// status event, with no action 2.
TEST_F(Connection, UnknownStraightToInRangeHasNoReceivingPhase)
{
    run([&](keytest::InfoManagerRig& rig) {
        Listener l;
        l.listen(EC_CONNECTION, 0);
        reset_connection_status();
        connectionMessage(0x05);
        ASSERT_TRUE(rig.waitUntil([&] { return connectionEvents(l).size() == 1; }));
        settle();
        EXPECT_EQ((std::vector<std::pair<uint32_t, intptr_t>>{{1, 1}}), connectionEvents(l));
        EXPECT_EQ(0, is_receiving_data());
        connectionMessage(0x01);  // not valid: the status stays
        EXPECT_EQ(1, im_connection_status());
    });
}

TEST_F(Connection, LeavingRangeWhileReceivingEndsTheReceivingPhase)
{
    run([&](keytest::InfoManagerRig& rig) {
        Listener l;
        l.listen(EC_CONNECTION, 2);
        im_set_connection_status(2);
        // Makes out of range the earlier status without a message; a step from unknown would not
        // open the phase this test needs.
        check_connection_status_change();
        connectionMessage(0x05);
        ASSERT_EQ(1, is_receiving_data());
        connectionMessage(0x04);
        // Out of range this one update ends the phase, although none of the three parts needed in
        // range has come.
        update_receiving_data(UR_CONNECTION);
        EXPECT_EQ(0, is_receiving_data());
        // One event for the start of the phase and one for its end.
        ASSERT_TRUE(rig.waitUntil([&] { return l.count() == 2; }));
    });
}

using LifecycleHooks = LinkScenario;

TEST_F(LifecycleHooks, LeavingRunTellsTheMcuTheKeyBatteryAndEnteringRunAsksForTheConnection)
{
    run([&](keytest::InfoManagerRig& rig) {
        // Capacity 80 and health 100 are what the frame must carry, as 0x50 and 0x64.
        writeFile("/sys/class/power_supply/bq27500-0/capacity", "80\n");
        writeFile("/sys/class/power_supply/bq27500-0/soh", "100\n");
        // Cleared first, so that the 1 found afterwards can only come from the exit hook. The low
        // battery state below is set to 1 for the same reason, to see the enter hook clear it.
        getInfoManager()->cancel_settime_flag = 0;
        infoManagerOnExitRunMain();
        EXPECT_TRUE(rig.waitForSent(kKeyBattery, Bytes{0x50, 0x64}));
        EXPECT_EQ(1, getInfoManager()->cancel_settime_flag);

        set_batterylow_show_state(1);
        infoManagerOnEnterRunMain();
        EXPECT_TRUE(rig.waitForSent(kConnectionCheck, Bytes{0x01}));
        EXPECT_EQ(-1, im_connection_status());
        EXPECT_EQ(0, get_batterylow_show_state());
    });
}

}  // namespace
