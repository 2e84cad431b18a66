// The battery check, called directly as its timer would call it, with the
// fuel-gauge attributes written by the test and the events and overlay
// requests seen on the rig's UI thread.
#include "infomanager_link_fixture.h"

#include "devctrl.h"
#include "im_checks.h"
#include "im_events.h"
#include "im_key_state.h"
#include "im_lifecycle_hooks.h"

#include "key_root.h"

#include <unistd.h>

namespace {

using namespace imtest;
namespace fake = keytest::services;

// Far above the battery arguments expected here, the largest being 0xFFFD, so a marker cannot be
// taken for a battery event's argument.
constexpr intptr_t kMarker = 0x4D000000;

// Runs one battery check and returns the EC_BATT arguments it raised, in
// order: a marker event queued after the check closes its share.
std::vector<intptr_t> check(Listener& l, keytest::InfoManagerRig& rig)
{
    // Static, so the value keeps rising across checks and tests, and a marker left from an earlier
    // check cannot end a later wait.
    static intptr_t next = kMarker;
    const intptr_t marker = ++next;
    const size_t before = l.count();
    battery_check(nullptr);
    // The listener passed in must include EC_CLOCK, or the marker never reaches it and the wait
    // below fails. The marker has to be queued after battery_check, because its arrival is the
    // proof that the events raised by the check were delivered first.
    add_event_notify(EC_CLOCK, 0, marker);
    EXPECT_TRUE(rig.waitUntil([&] {
        const std::vector<Delivered> got = l.got();
        return !got.empty() && got.back().argument == marker;
    }));
    std::vector<intptr_t> batt;
    const std::vector<Delivered> got = l.got();
    // Starting at the count taken before the check leaves out events that belong to earlier
    // checks, as the listener keeps them all.
    for (size_t i = before; i < got.size(); ++i) {
        if (got[i].type == EC_BATT) {
            EXPECT_TRUE(pthread_equal(got[i].thread, rig.uiThread()));
            batt.push_back(got[i].argument);
        }
    }
    return batt;
}

using LowBattery = LinkScenario;

// A capacity of 37 is critical, but only the fourth check in a row decides. With the UI still
// starting, the same four checks raise the same events and leave the critical state at 0.
TEST_F(LowBattery, FourCriticalChecksDecidePowerOffOnlyOnceTheUiIsUp)
{
    for (bool uiUp : {true, false}) {
        SCOPED_TRACE(uiUp ? "UI up" : "UI starting");
        run([&](keytest::InfoManagerRig& rig) {
            fake::setUiInitialised(uiUp);
            fake::setMainWindow(uiUp);
            setBattery(Battery{37, 3900000, 250, "Discharging", false});
            Listener l;
            l.listen(EC_BATT | EC_CLOCK, 0);
            EXPECT_EQ((std::vector<intptr_t>{37}), check(l, rig));
            EXPECT_TRUE(check(l, rig).empty());
            EXPECT_TRUE(check(l, rig).empty());
            EXPECT_EQ(0, get_key_critical_state());
            // This second event comes on the fourth check, long before the periodic one due on
            // check 12, and it comes whether or not the UI is up.
            EXPECT_EQ((std::vector<intptr_t>{37}), check(l, rig));
            EXPECT_EQ(uiUp ? 1 : 0, get_key_critical_state());
            EXPECT_EQ(uiUp, isKeyInCriticalState());
        });
    }
}

TEST_F(LowBattery, OnUsbWhileChargingNothingIsDecidedAndTheEventCarriesTheChargingCode)
{
    run([&](keytest::InfoManagerRig& rig) {
        fake::setUiInitialised(true);
        fake::setMainWindow(true);
        setBattery(Battery{37, 3900000, 250, "Charging", true});
        Listener l;
        l.listen(EC_BATT | EC_CLOCK, 0);
        std::vector<intptr_t> all;
        for (int i = 0; i < 4; ++i) {
            const std::vector<intptr_t> got = check(l, rig);
            all.insert(all.end(), got.begin(), got.end());
        }
        // Both events carry 0xFFFD in place of the capacity 37. Four checks are run because that
        // is the number that decides a power-off when discharging.
        EXPECT_EQ((std::vector<intptr_t>{0xFFFD, 0xFFFD}), all);
        EXPECT_EQ(0, get_key_critical_state());
    });
}

TEST_F(LowBattery, MissingStatusAttributeCountsAsNoBattery)
{
    run([&](keytest::InfoManagerRig& rig) {
        fake::setUiInitialised(true);
        fake::setMainWindow(true);
        setBattery(Battery{});
        // Removed after setBattery so that call cannot put the file back. The capacity stays at
        // the default 78, so the critical state below comes from the missing status and not from a
        // low charge.
        unlink(keyroot::resolve("/sys/class/power_supply/bq27500-0/status").c_str());
        Listener l;
        l.listen(EC_BATT | EC_CLOCK, 0);
        for (int i = 0; i < 3; ++i) {
            check(l, rig);
        }
        EXPECT_EQ(0, get_key_critical_state());
        check(l, rig);
        EXPECT_EQ(1, get_key_critical_state());
    });
}

// Opening takes four checks at 44, while closing takes a single check at 45, so 45 is the first
// capacity that counts as recovered.
TEST_F(LowBattery, BatteryLowOverlayIsPostedOnceAndClosedWhenTheCapacityRecovers)
{
    run([&](keytest::InfoManagerRig& rig) {
        fake::setAllWindows(true);
        setBattery(Battery{44, 3900000, 250, "Discharging", false});
        Listener l;
        l.listen(EC_BATT | EC_CLOCK, 0);
        check(l, rig);
        check(l, rig);
        check(l, rig);
        EXPECT_EQ((std::vector<intptr_t>{44}), check(l, rig));
        ASSERT_TRUE(fake::waitForCalls("startBatteryLowActivity", 1, 2000));
        EXPECT_TRUE(fake::ranOn(fake::callsOf("startBatteryLowActivity")[0], rig.uiThread()));
        // The faked overlay only records the call, so the test sets the state itself. The next
        // check must see the overlay as open and neither start it a second time nor stop it at 44.
        set_batterylow_show_state(1);  // as the overlay does when it opens
        check(l, rig);
        EXPECT_EQ(1u, fake::countOf("startBatteryLowActivity"));
        EXPECT_EQ(0u, fake::countOf("stopBatteryLowActivity"));
        setBattery(Battery{45, 3900000, 250, "Discharging", false});
        check(l, rig);
        ASSERT_TRUE(fake::waitForCalls("stopBatteryLowActivity", 1, 2000));
        EXPECT_TRUE(fake::ranOn(fake::callsOf("stopBatteryLowActivity")[0], rig.uiThread()));
        EXPECT_EQ(0, get_batterylow_show_state());
        EXPECT_EQ(1u, fake::countOf("startBatteryLowActivity"));
    });
}

TEST_F(LowBattery, BatteryEventEveryEleventhCheckAndOnRequest)
{
    run([&](keytest::InfoManagerRig& rig) {
        setBattery(Battery{});
        Listener l;
        l.listen(EC_BATT | EC_CLOCK, 0);
        std::vector<int> withEvent;
        for (int n = 1; n <= 23; ++n) {
            if (!check(l, rig).empty()) {
                withEvent.push_back(n);
            }
        }
        // The first check raises an event and then every eleventh after it does: 1, 1 + 11 = 12,
        // 12 + 11 = 23.
        EXPECT_EQ((std::vector<int>{1, 12, 23}), withEvent);
        // Check 23 has just raised the periodic event and the next is due on check 34, so the
        // silence on check 24 and the event on check 25 depend on the requested bits alone.
        request_update(0x10 | 0x04);  // other bits ask for nothing
        EXPECT_TRUE(check(l, rig).empty());
        request_update(EC_BATT);
        EXPECT_EQ((std::vector<intptr_t>{78}), check(l, rig));
    });
}

using Temperature = LinkScenario;

// Temperatures are in tenths of a degree: 560 is 56.0, above the limit of 55, and 529 is 52.9. As
// with a low battery, three hot checks change nothing and the fourth acts.
TEST_F(Temperature, Over55StopsChargingShowsTheWarningAndCoolingDownClosesIt)
{
    run([&](keytest::InfoManagerRig& rig) {
        fake::setAllWindows(true);
        Listener l;
        // Only the marker's event type is listened to, so check() returns an empty list here and
        // serves just to run the check and wait for its events.
        l.listen(EC_CLOCK, 0);
        setBattery(Battery{78, 3900000, 560, "Discharging", false});
        for (int i = 0; i < 3; ++i) {
            check(l, rig);
        }
        // The value with a newline is the one from the set-up, while the check writes a bare
        // digit, so the comparison also shows that nothing has been written yet.
        EXPECT_EQ("1\n", chargeEnabled());
        check(l, rig);
        EXPECT_EQ("0", chargeEnabled());
        EXPECT_EQ(1, get_temperature_fifty_show_state());
        ASSERT_TRUE(fake::waitForCalls("startTemperatureActivity", 1, 2000));
        EXPECT_TRUE(fake::ranOn(fake::callsOf("startTemperatureActivity")[0], rig.uiThread()));

        setBattery(Battery{78, 3900000, 529, "Discharging", false});
        check(l, rig);
        ASSERT_TRUE(fake::waitForCalls("stopTemperatureActivity", 1, 2000));
        EXPECT_EQ(0, get_temperature_show_state());
        EXPECT_EQ("0", chargeEnabled()) << "charging comes back only after a suspend";

        // Charging is switched on again on a check with the resume flag,
        // when cool enough and not nearly full.
        struct Resume {
            bool resumed;
            int temperature;
            int capacity;
            const char* expected;
        };
        // The first three rows each fail one condition: no resume flag, 53.0 degrees instead of
        // 52.9, and capacity 96 instead of 95. The last row sits on the passing side of both
        // limits.
        const Resume rows[] = {
            {false, 529, 78, "0"}, {true, 530, 78, "0"}, {true, 529, 96, "0"}, {true, 529, 95, "1"},
        };
        for (const Resume& r : rows) {
            // Put back to "0" for each row, so a "1" can only come from that row's own check.
            writeFile("/sys/class/power_supply/Charger/charge_enabled", "0");
            setBattery(Battery{r.capacity, 3900000, r.temperature, "Discharging", false});
            if (r.resumed) {
                infoManagerOnExitSuspendMain();
            }
            check(l, rig);
            EXPECT_EQ(r.expected, chargeEnabled()) << r.resumed << " " << r.temperature << " " << r.capacity;
            // The check uses up the flag even when charging stays off, which is why each resumed
            // row has to set it again.
            EXPECT_EQ(0, get_temperature_resume_flag());
        }
    });
}

// At 61.0 degrees the warning state is already set after four checks, but the power-off needs a
// fifth. The capacity of 78 keeps the low-battery rule from deciding instead.
TEST_F(Temperature, Over60ForFiveChecksAwayFromUsbDecidesPowerOff)
{
    run([&](keytest::InfoManagerRig& rig) {
        fake::setAllWindows(true);
        fake::setUiInitialised(true);
        Listener l;
        l.listen(EC_CLOCK, 0);
        setBattery(Battery{78, 3900000, 610, "Discharging", false});
        for (int i = 0; i < 4; ++i) {
            check(l, rig);
        }
        EXPECT_EQ(0, get_key_critical_state());
        EXPECT_EQ(1, get_temperature_sixty_show_state());
        check(l, rig);
        EXPECT_EQ(1, get_key_critical_state());
    });
}

}  // namespace
