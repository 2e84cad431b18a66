// The year field, the cold-boot test and the factory default time.
#include "infomanager_fixture.h"

#include "im_clock.h"
#include "im_vehicle_date.h"
#include "temp_board.h"
#include "ui_services_fake.h"

#include "key_root.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

namespace {

using namespace imtest;
namespace fake = keytest::services;

// The board is a member, so gtest builds a new one with the fixture object before SetUp runs. The
// service fake keeps its state outside the object and has to be reset for each test.
class InfoManagerClock : public ::testing::Test {
protected:
    void SetUp() override { fake::reset(); }
    keytest::TempBoard board;
};

struct DefaultTimeCase {
    const char* file;
    bool accepted;
    // What the clock must be set to, not what the file says: a rejected row holds the fallback, 1
    // July 2013, 17:22:00.
    int year, month, day, hour, minute, second;
};

// A valid word is fourteen digits from year to second, so 20191031235959 is 31 October 2019,
// 23:59:59. One trailing newline is tolerated.
constexpr DefaultTimeCase kDefaultTimes[] = {
    {"20190230120000", false, 2013, 7, 1, 17, 22, 0},  // no 30 February
    {"20191031235959", true, 2019, 10, 31, 23, 59, 59},
    {"20371231235959", true, 2037, 12, 31, 23, 59, 59},  // the key's 32-bit clock still holds it
    {"20190101000000", true, 2019, 1, 1, 0, 0, 0},
    {"20000229120000\n", true, 2000, 2, 29, 12, 0, 0},  // a leap year by the 400 rule
    {"21000229120000", false, 2013, 7, 1, 17, 22, 0},  // not one by the 100 rule
    {"19990101120000", false, 2013, 7, 1, 17, 22, 0},  // before 2000
    {"2019010112", false, 2013, 7, 1, 17, 22, 0},      // short word
    {"2019O101120000", false, 2013, 7, 1, 17, 22, 0},  // not all digits
    {"20191301120000", false, 2013, 7, 1, 17, 22, 0},
    {"20190101240000", false, 2013, 7, 1, 17, 22, 0},
    {"", false, 2013, 7, 1, 17, 22, 0},
};

TEST_F(InfoManagerClock, DefaultTimeSetsTheClockOrTheFallbackForAWrongFormat)
{
    for (const DefaultTimeCase& c : kDefaultTimes) {
        SCOPED_TRACE(c.file);
        // The rows share one fake, so the calls of the row before must go or the count below would
        // add up.
        fake::clearCalls();
        // No row expects 2030, so the year check below can only pass when set_default_time stored
        // a year itself.
        set_year(2030);
        writeFile("/factory/default_time", c.file);
        set_default_time();
        // One call is expected for rejected words too: a wrong format sets the fallback, it does
        // not leave the clock as it was.
        const std::vector<fake::Call> calls = fake::callsOf("setSystemTime");
        ASSERT_EQ(1u, calls.size());
        EXPECT_EQ((std::vector<long long>{c.year, c.month, c.day, c.hour, c.minute, c.second}), calls[0].args);
        EXPECT_EQ(static_cast<uint32_t>(c.year), get_year());
        // The board's clock runs on from the moment it was set: one second
        // before midnight may well be the next day when it is read.
        const long long ran = static_cast<long long>(keyroot::now()) -
                              localTime(c.year, c.month, c.day, c.hour, c.minute, c.second);
        EXPECT_GE(ran, 0);
        EXPECT_LT(ran, 60);
    }
}

TEST_F(InfoManagerClock, NoDefaultTimeFileLeavesClockAndYearAlone)
{
    // The result is not checked, because the test only needs the file to be absent, whether or not
    // the board came with one.
    unlink(keyroot::resolve("/factory/default_time").c_str());
    set_year(2030);
    set_default_time();
    EXPECT_EQ(0u, fake::countOf("setSystemTime"));
    EXPECT_EQ(2030u, get_year());
}

TEST_F(InfoManagerClock, YearOutsideTheSupportedRangeIsStoredAs2013)
{
    // Both limits, 1980 and 2106, are inside the range. The nearest years outside, 1979 and 2107,
    // and also 0 are replaced by 2013 without any error to the caller.
    const std::pair<uint32_t, uint32_t> cases[] = {
        {1979, 2013}, {1980, 1980}, {2019, 2019}, {2106, 2106}, {2107, 2013}, {0, 2013},
    };
    for (const auto& c : cases) {
        set_year(c.first);
        EXPECT_EQ(c.second, get_year()) << c.first;
    }
}

// The year stands apart from the other fields because it is not part of the vehicle's bytes: the
// test hands it over through set_year.
struct VehicleDateCase {
    uint32_t year;
    int month, day, hour, minute, second;
    bool valid;
};

// The years 2000 and 2100 lie within what set_year accepts. Outside that range they would be
// stored as 2013, and the leap-year rows would test the wrong year.
constexpr VehicleDateCase kVehicleDates[] = {
    {2019, 9, 30, 7, 0, 15, true},
    {2019, 9, 31, 7, 0, 15, false},  // mktime would make it 1 October
    {2019, 4, 31, 12, 0, 0, false},
    {2019, 6, 31, 12, 0, 0, false},
    {2019, 11, 31, 12, 0, 0, false},
    {2019, 1, 31, 23, 59, 59, true},
    {2019, 12, 31, 0, 0, 0, true},
    {2028, 2, 29, 12, 0, 0, true},
    {2027, 2, 29, 12, 0, 0, false},
    {2027, 2, 28, 12, 0, 0, true},
    {2028, 2, 30, 12, 0, 0, false},
    {2100, 2, 29, 12, 0, 0, false},  // no leap year by the 100 rule
    {2000, 2, 29, 12, 0, 0, true},   // one by the 400 rule
    {2019, 0, 10, 12, 0, 0, false},
    {2019, 13, 10, 12, 0, 0, false},
    {2019, 5, 0, 12, 0, 0, false},
    {2019, 5, 10, 24, 0, 0, false},
    {2019, 5, 10, 12, 60, 0, false},
    {2019, 5, 10, 12, 0, 60, false},
};

TEST_F(InfoManagerClock, AVehicleDateIsValidOnlyOnADayItsMonthHasInTheStoredYear)
{
    for (const VehicleDateCase& c : kVehicleDates) {
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" + std::to_string(c.day) + " " +
                     std::to_string(c.hour) + ":" + std::to_string(c.minute) + ":" + std::to_string(c.second));
        // isValidDate gets no year in its bytes, so this must come first: 29 February passes with
        // 2028 stored and fails with 2027.
        set_year(c.year);
        uint8_t cl[8] = {};
        // The hour sits in the upper five bits: 7 becomes 56. The invalid hour 24 becomes 192,
        // which still fits the byte, so it reaches the check uncut.
        cl[0] = static_cast<uint8_t>(c.hour << 3);
        cl[3] = static_cast<uint8_t>(c.month);
        cl[4] = static_cast<uint8_t>(c.day);
        cl[5] = static_cast<uint8_t>(c.second);
        cl[6] = static_cast<uint8_t>(c.minute);
        EXPECT_EQ(c.valid, isValidDate(cl));
    }
}

TEST_F(InfoManagerClock, ColdBootWhenTheRtcReads1970OrCannotBeRead)
{
    // Year 0 makes the fake clock unreadable, which counts as a cold boot. Apart from that only
    // 1970 itself does; 1971 is already taken as a running clock.
    const std::pair<int, bool> cases[] = {{1970, true}, {0, true}, {2019, false}, {1971, false}};
    for (const auto& c : cases) {
        fake::setRtcYear(c.first);
        EXPECT_EQ(c.second, is_cold_boot()) << c.first;
    }
}

// On the key time_t is 32 bits: the clock and the time stamps must still be
// right in the last days it holds.
TEST_F(InfoManagerClock, TimeStampsHoldUpToTheEndOf2037)
{
    // A signed 32-bit time_t ends on 19 January 2038, so this is less than three weeks before the
    // overflow.
    struct timeval tv = {localTime(2037, 12, 31, 23, 59, 0), 0};
    ASSERT_EQ(0, keyroot::setTimeOfDay(&tv));
    reset_last_update_time();
    // The reset goes back two days, from 31 to 29 December. The three seconds allow for the clock
    // running on between setting and reading it.
    EXPECT_NEAR(static_cast<double>(localTime(2037, 12, 29, 23, 59, 0)),
                static_cast<double>(getInfoManager()->last_update_time.load()), 3.0);
    // The clock was set to 23:59:00, which leaves a minute to read it before the date turns to
    // 2038.
    const struct tm now = localNow();
    EXPECT_EQ(2037, now.tm_year + 1900);
    // tm_mon counts from 0, so 11 is December.
    EXPECT_EQ(11, now.tm_mon);
    EXPECT_EQ(31, now.tm_mday);
}

TEST_F(InfoManagerClock, LastUpdateResetIsTwoDaysBeforeTheBoardClock)
{
    struct timeval tv = {localTime(2020, 3, 1, 10, 0, 0), 0};
    ASSERT_EQ(0, keyroot::setTimeOfDay(&tv));
    reset_last_update_time();
    // 2020 is a leap year: two days before 1 March is 28 February, with the 29th in between.
    EXPECT_NEAR(static_cast<double>(localTime(2020, 2, 28, 10, 0, 0)),
                static_cast<double>(getInfoManager()->last_update_time.load()), 3.0);
}

}  // namespace
