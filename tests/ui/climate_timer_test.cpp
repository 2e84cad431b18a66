// The climate-timer record: filling, comparing, the check against the
// vehicle's store, and the request that clears the additional timer as the
// MCU receives it.
#include "climate_timer.h"
#include "infomanager_fixture.h"
#include "infomanager_rig.h"
#include "log_output.h"
#include "temp_board.h"
#include "ui_services_fake.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// Drives the timer functions with hand-picked values and checks the records and frames that
// result. The record tests build screen timers through fillClimateTimerInfo, then compare them
// with each other or with entries written through the pointer im_clima_timer_by_id returns. Those
// store entries are shared and are not restored, so a check holds only for the values written just
// before it. The request test instead runs in a fresh process against a rig and looks at the frame
// the vehicle side receives.
ClimateTimer filled(uint8_t mask, int minute, int hour, uint8_t active, uint32_t id = 0)
{
    ClimateTimer t{};
    t.id = id;
    fillClimateTimerInfo(&t, mask, minute, hour, active);
    return t;
}

TEST(ClimateTimerRecord, FillKeepsTheIdAndZeroesTimesOutOfRange)
{
    // Minute and hour are checked separately: 60 with hour 5 stores minute 0, keeps the 5 and sets
    // invalid, while 59 with hour 23 is the last time kept whole.
    struct Case {
        int minute;
        int hour;
        int storedMinute;
        int storedHour;
        uint8_t invalid;
    } cases[] = {
        {30, 5, 30, 5, 0}, {60, 5, 0, 5, 1}, {-1, 5, 0, 5, 1}, {59, 23, 59, 23, 0},
        {0, 24, 0, 0, 1},  {0, -1, 0, 0, 1}, {99, 99, 0, 0, 1},
    };
    for (const Case& c : cases) {
        const ClimateTimer t = filled(0, c.minute, c.hour, 1, 6);
        EXPECT_EQ(c.storedMinute, t.minute) << c.minute << ":" << c.hour;
        EXPECT_EQ(c.storedHour, t.hour) << c.minute << ":" << c.hour;
        EXPECT_EQ(c.invalid, t.invalid) << c.minute << ":" << c.hour;
        EXPECT_EQ(6u, t.id) << "the id is the screens' business";
        EXPECT_EQ(1, t.active);
    }
    // Mask 0x41 has bits 0 and 6 set, so only weekday[0] and weekday[6] become 1. Hour 24 is
    // zeroed while minute 15 stays.
    const ClimateTimer t = filled(0x41, 15, 24, 0, 5);
    const uint8_t days[7] = {1, 0, 0, 0, 0, 0, 1};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(days[i], t.weekday[i]) << "bit " << i;
    }
    EXPECT_EQ(0, t.hour);
    EXPECT_EQ(15, t.minute);
    EXPECT_EQ(1, t.invalid);
    EXPECT_EQ(0, t.active);
    EXPECT_EQ(5u, t.id);
    // Nothing to compare here: the call passes if it returns with a null record.
    fillClimateTimerInfo(nullptr, 1, 1, 1, 1);
}

TEST(ClimateTimerRecord, EqualityIgnoresActiveButNotInvalid)
{
    const ClimateTimer a = filled(0x15, 10, 7, 1);
    ClimateTimer b = filled(0x15, 10, 7, 0);
    EXPECT_TRUE(isEqualTime(&a, &b));
    EXPECT_EQ(0, isSettingTimeChange(&a, &b));
    // Set by hand on otherwise equal times, so the flag alone must break the equality.
    b.invalid = 1;
    EXPECT_FALSE(isEqualTime(&a, &b));
    EXPECT_EQ(0, isSettingTimeChange(&a, &b)) << "only the weekdays count for a setting change";
    b = filled(0x15, 11, 7, 1);
    EXPECT_FALSE(isEqualTime(&a, &b));
    EXPECT_EQ(0, isSettingTimeChange(&a, &b));
    // 0x14 lacks bit 0 of 0x15: one weekday differs, which both functions must notice.
    b = filled(0x14, 10, 7, 1);
    EXPECT_FALSE(isEqualTime(&a, &b));
    EXPECT_EQ(1, isSettingTimeChange(&a, &b));
    EXPECT_FALSE(isEqualTime(nullptr, &a));
    EXPECT_FALSE(isEqualTime(&a, nullptr));
    EXPECT_FALSE(isEqualTime(nullptr, nullptr));
}

// Returns the matching lines in file order. A file that cannot be opened yields an empty vector,
// which the caller's size check then catches.
std::vector<std::string> logLinesWith(const std::string& file, const std::string& text)
{
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (line.find(text) != std::string::npos) {
            lines.push_back(line);
        }
    }
    return lines;
}

TEST(ClimateTimerRecord, ScreenTimerMatchesTheVehicleStoreOfItsId)
{
    // Each id gets values of its own: id 4 stores days 0x03 at minute 14, hour 4, and id 7 days
    // 0x18 at minute 17, hour 7. Reading the wrong entry would therefore not match.
    for (int id = 4; id <= 7; ++id) {
        ClimaTimerStoreEntry* stored = im_clima_timer_by_id(id);
        ASSERT_NE(nullptr, stored) << id;
        *stored = ClimaTimerStoreEntry{static_cast<uint8_t>(0x03 << (id - 4)), static_cast<uint32_t>(10 + id),
                                       static_cast<uint32_t>(id), 1};
    }
    for (int id = 4; id <= 7; ++id) {
        const ClimateTimer screen = filled(static_cast<uint8_t>(0x03 << (id - 4)), 10 + id, id, 0);
        EXPECT_TRUE(isTimeSetCorrect(id, &screen)) << id;
        // One hour off but still in range, so the mismatch comes from the hour and not from the
        // invalid flag.
        const ClimateTimer other = filled(static_cast<uint8_t>(0x03 << (id - 4)), 10 + id, id + 1, 1);
        EXPECT_FALSE(isTimeSetCorrect(id, &other)) << id;
        ClimateTimer invalid = screen;
        invalid.invalid = 1;
        EXPECT_FALSE(isTimeSetCorrect(id, &invalid)) << "an invalid screen timer never matches";
    }
    EXPECT_FALSE(isTimeSetCorrect(4, nullptr));

    // A stored time out of range matches nothing, not even a screen timer
    // that was filled from the same values.
    *im_clima_timer_by_id(5) = ClimaTimerStoreEntry{0, 60, 5, 1};
    // Minute 60 is stored as 0 with hour 5 and invalid set.
    const ClimateTimer zeroed = filled(0, 60, 5, 1);
    EXPECT_FALSE(isTimeSetCorrect(5, &zeroed));
    *im_clima_timer_by_id(5) = ClimaTimerStoreEntry{0, 0, 24, 1};
    EXPECT_FALSE(isTimeSetCorrect(5, &zeroed));

    const std::string logFile = keytest::binDir().empty() ? "" : std::string(getenv("KEY_ROOT")) + "/tmp/timer.log";
    ASSERT_EQ(0, keylog::startOutput(logFile.c_str()));
    const ClimateTimer any = filled(0, 0, 0, 0);
    // Ids 3 and 8 lie just outside 4 to 7. Each must be refused with one log line, in the order of
    // the calls.
    EXPECT_FALSE(isTimeSetCorrect(3, &any));
    EXPECT_FALSE(isTimeSetCorrect(8, &any));
    keylog::stopOutput();
    const auto lines = logLinesWith(logFile, "Wrong timerID: ");
    ASSERT_EQ(2u, lines.size());
    EXPECT_NE(std::string::npos, lines[0].find("[isTimeSetCorrect]["));
    EXPECT_NE(std::string::npos, lines[0].find("]:Wrong timerID: 3"));
    EXPECT_NE(std::string::npos, lines[1].find("]:Wrong timerID: 8"));
}

TEST(ClimateTimerRequest, DeletingTheAdditionalTimerAsksTheVehicleToClearTimer7)
{
    keytest::TempBoard board;
    keytest::services::reset();
    imtest::inFreshProcess([] {
        keytest::InfoManagerRig rig;
        ASSERT_TRUE(rig.start());
        EXPECT_EQ(0, delete_aditional_timer());
        // The test waits for the frame first, so the count below also shows that the request went
        // out just once.
        EXPECT_TRUE(rig.waitForSent(0x50, {0x00, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00}));
        EXPECT_EQ(1u, rig.sent(0x50).size());
    });
}

}  // namespace
