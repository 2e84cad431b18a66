// The climate pages' shared operations at a fixed clock: when a timer fires
// next, the soonest departure timer, and the requests as the MCU receives
// them.
#include "climate_timer_ops.h"
#include "im_init.h"
#include "infomanager_fixture.h"
#include "infomanager_rig.h"
#include "local_time.h"
#include "temp_board.h"
#include "ui_services_fake.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <time.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// One second more than a week (7 * 86400 = 604800), so it lies just past the longest wait a weekly
// timer can have.
constexpr int32_t kNever = 604801;

class ClimateTimerOps : public ::testing::Test {
protected:
    void SetUp() override
    {
        // With UTC there is no daylight saving, so the expected waits can be written as multiples
        // of 86400; tzset() makes the C library take up the changed TZ.
        setenv("TZ", "UTC", 1);
        tzset();
        // The store entries outlive a single test, so timers 4 to 7 are cleared here and no case
        // inherits an active one.
        for (int id = 4; id <= 7; ++id) {
            *im_clima_timer_by_id(id) = ClimaTimerStoreEntry{};
        }
    }

    // The key's clock at a local time; the half minute keeps the minute
    // still while a case runs.
    void setClock(int year, int month, int day, int hour, int minute, int second = 30)
    {
        // The file holds the distance from the real clock in whole seconds, taken at the moment of
        // the call.
        const long offset = static_cast<long>(keytest::localTime(year, month, day, hour, minute, second) - time(nullptr));
        board.write("/var/lib/clock-offset", std::to_string(offset) + "\n");
    }

    keytest::TempBoard board;
};

TEST_F(ClimateTimerOps, NextFiringDayAndSecondsFromAWednesdayMorning)
{
    setClock(2026, 12, 16, 10, 0);  // Wednesday 10:00:30
    struct Case {
        const char* what;
        // Bit 0 is Monday and bit 6 Sunday, while the day in the result counts from Sunday as 0.
        // Mask 0x40 therefore expects day 0, and 0x01 expects day 1. Mask 0 is a one-shot.
        uint8_t mask;
        uint32_t hour;
        uint32_t minute;
        uint8_t active;
        int day;
        // Counted from the start of the current minute, not from 10:00:30: 09:59 tomorrow is 86400
        // - 60 = 86340, and 10:30 today is 1800.
        int32_t seconds;
    } cases[] = {
        {"inactive", 0x7F, 11, 0, 0, -1, kNever},
        {"active flag other than 1", 0x7F, 11, 0, 2, -1, kNever},
        {"one-shot at the current minute fires today", 0, 10, 0, 1, 3, 0},
        {"one-shot a minute ago fires tomorrow", 0, 9, 59, 1, 4, 86340},
        {"weekly at the current minute is a week away", 0x04, 10, 0, 1, 3, 604800},
        {"weekly later today", 0x04, 10, 30, 1, 3, 1800},
        {"only bit 7", 0x80, 10, 30, 1, -1, kNever},
        {"next Monday 08:00", 0x01, 8, 0, 1, 1, 5 * 86400 - 7200},
        {"Sunday midnight", 0x40, 0, 0, 1, 0, 4 * 86400 - 36000},
        {"Thursday and Sunday: Thursday first", 0x48, 10, 0, 1, 4, 86400},
    };
    for (const Case& c : cases) {
        // No case expects -7, so the check below also proves that the wait is written when the
        // result is -1.
        int32_t seconds = -7;
        // The minute goes before the hour here, the reverse of the order in Case.
        EXPECT_EQ(c.day, get_latest_next_day(c.mask, c.minute, c.hour, c.active, &seconds)) << c.what;
        EXPECT_EQ(c.seconds, seconds) << c.what;
    }
}

TEST_F(ClimateTimerOps, SoonestDepartureTimerPrefersTimer4AndKeepsTheLowerOnTies)
{
    setClock(2026, 12, 16, 10, 0);
    ClimateTimer* records[4] = {&acPHEVTimer1, &acPHEVTimer2, &acPHEVTimer3, &acPHEVTimer4};
    // Fills the four page records from store ids 4 to 7; it has to run again after each change to
    // the store.
    const auto load = [&] {
        for (int i = 0; i < 4; ++i) {
            load_climate_timer(records[i], static_cast<uint32_t>(4 + i));
        }
    };

    // Nothing active: -1 and the pointer untouched.
    load();
    // A marker address that is only compared, never dereferenced.
    ClimateTimer* found = reinterpret_cast<ClimateTimer*>(0x1);
    EXPECT_EQ(-1, find_most_recent_phev_timer(&found));
    EXPECT_EQ(reinterpret_cast<ClimateTimer*>(0x1), found);

    // Timers 2 and 3 fire at the same second, timer 1 a week later: timer 2.
    *im_clima_timer_by_id(4) = ClimaTimerStoreEntry{0x04, 0, 9, 1};
    *im_clima_timer_by_id(5) = ClimaTimerStoreEntry{0x08, 0, 9, 1};
    *im_clima_timer_by_id(6) = ClimaTimerStoreEntry{0x08, 0, 9, 1};
    // The entries read mask, minute, hour, active. Wednesday 09:00 has passed, so timer 1 waits 7
    // * 86400 - 3600 = 601200 seconds; Thursday 09:00 is 82800 seconds away, which gives day 4.
    load();
    EXPECT_EQ(4, find_most_recent_phev_timer(&found));
    EXPECT_EQ(&acPHEVTimer2, found);
    EXPECT_EQ(5u, found->id);

    // Timer 4 active on the page but not in the vehicle's store: it wins
    // with -1 although the others fire.
    load();
    // Set after load(), so that the record and the still empty store entry 7 disagree.
    acPHEVTimer4.active = 1;
    EXPECT_EQ(-1, find_most_recent_phev_timer(&found));
    EXPECT_EQ(&acPHEVTimer4, found);

    *im_clima_timer_by_id(7) = ClimaTimerStoreEntry{0, 30, 10, 1};
    load();
    EXPECT_EQ(3, find_most_recent_phev_timer(&found)) << "the one-shot later today";
    EXPECT_EQ(&acPHEVTimer4, found);
}

TEST(ClimateTimerRequests, TimersAndTheSwitchAsTheVehicleReceivesThem)
{
    keytest::TempBoard board;
    keytest::services::reset();
    imtest::inFreshProcess([] {
        keytest::InfoManagerRig rig;
        ASSERT_TRUE(rig.start());
        ASSERT_EQ(0, initInfoManager());
        ClimateTimer timer{};
        fillClimateTimerInfo(&timer, 0x1F, 0, 8, 1);

        // 3 and 8 are the ids just outside 4 to 7: both are refused with 1, while an accepted
        // request returns 0.
        EXPECT_EQ(1, send_timer_info(3, timer, 1));
        EXPECT_EQ(1, send_timer_info(8, timer, 1));
        EXPECT_EQ(0, send_timer_info(4, timer, 0)) << "state 0 whatever the record says";
        EXPECT_TRUE(rig.waitForSent(0x50, Bytes{0x0A, 0x1F, 0x00, 0x00, 0x04, 0x00, 0x08, 0x00}));
        // The record's flag is now the opposite of the state passed in, so the final 0x01 in the
        // frame can only come from the argument.
        timer.active = 0;
        EXPECT_EQ(0, send_timer_info(7, timer, 1));
        EXPECT_TRUE(rig.waitForSent(0x50, Bytes{0x0A, 0x1F, 0x00, 0x03, 0x07, 0x00, 0x08, 0x01}));

        turn_on_ac(1);
        turn_on_ac(1);
        // Byte 7 carries the switch: 0x22 for on, 0x12 for off.
        EXPECT_TRUE(rig.waitForSent(0x50, Bytes{0, 0, 0, 0, 0, 0, 0, 0x22}));
        turn_on_ac(0);
        EXPECT_TRUE(rig.waitForSent(0x50, Bytes{0, 0, 0, 0, 0, 0, 0, 0x12}));
        const std::vector<Bytes> sent = rig.sentWithoutRetries(0x50);
        // Two timer frames, one start and one stop. This must be an ASSERT, as indexes 2 and 3 are
        // read next.
        ASSERT_EQ(4u, sent.size()) << "ids 3 and 8 send nothing; a second start sends nothing";
        EXPECT_EQ(0x22, sent[2][7]);
        EXPECT_EQ(0x12, sent[3][7]);
        EXPECT_EQ(1, g_ac_switch.g_waiting_vehicle);
    });
}

}  // namespace
