// The timer setting and time wheel pages in the real keyapp, as a user goes:
// from the climate detail page to a timer's days and time and back, the
// request as mcusim received it and the vehicle's answer on the waiting page.
#include "climate_screens.h"

#include "local_time.h"
#include "page_dump.h"
#include "picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

using namespace keytest;
using namespace climatetest;

namespace {

constexpr uint16_t kClimaRequest = 0x50;
constexpr uint16_t kInfoRequest = 0x55;
const Bytes kClimaUpdate{0x00, 0x00, 0x10};
constexpr const char* kWaiting = "limateFeedbackScreen";
constexpr const char* kSetting = "Hero411";
constexpr const char* kWheels = "Hero412";

// Places on the pages: the detail page's rows, the setting page's days,
// time and OK, the wheel page's wheels and Done.
constexpr int kTimer1RowY = 170;
constexpr int kTimer2RowYScrolled = 168;
constexpr int kAdditionalRowY = 92;
constexpr int kRowX = 150;
constexpr int kTimeX = 119;
constexpr int kTimeY = 91;
constexpr int kOkY = 250;

struct Point {
    int x;
    int y;
};
// Monday .. Sunday.
constexpr Point kDays[7] = {{58, 136}, {120, 136}, {182, 136}, {58, 172}, {120, 172}, {182, 172}, {58, 208}};

time_t wednesday()
{
    return localTime(2026, 12, 16, 10, 0, 0);
}

// The setting page's dump: background, title, time, AM/PM, OK's image and
// caption, three lines a day, OkButton, settimerButton.
struct SettingDump {
    std::vector<std::string> lines;
    const std::string& time() const { return lines.at(2); }
    const std::string& amPm() const { return lines.at(3); }
    const std::string& day(int i) const { return lines.at(7 + 3 * i); }
    const std::string& ok() const { return lines.at(27); }
};

class TimerPages : public ClimateScreens {
protected:
    void openDetail(const std::string& extra = "", bool twelveHour = false,
                    const std::vector<vehicle::Frame>& timers = demoTimers())
    {
        ASSERT_NO_FATAL_FAILURE(startWith(wednesday(), timers, extra, 0, 0, twelveHour));
        ASSERT_NE(std::string::npos, toMainPage()) << key->log();
        ASSERT_NE(std::string::npos, toDetailPage()) << key->log();
    }

    // A tap and the next dump of the page tagged tag.
    size_t tapFor(int x, int y, const char* tag)
    {
        const size_t from = logSize();
        tap(x, y);
        return page::waitDump(dir(), tag, from, kPageWaitMs);
    }

    size_t toTimer2()
    {
        if (key->input("drag 120 200 120 120") != 0) {
            return std::string::npos;
        }
        return tapFor(kRowX, kTimer2RowYScrolled, kSetting);
    }

    SettingDump setting(size_t from) const
    {
        SettingDump d{page::lastDump(dir(), from, kSetting)};
        return d;
    }

};

// The whole road of timer 2: days, one hour earlier on the wheel, OK, the
// answer, and back on the detail page.
TEST_F(TimerPages, Timer2DaysAndAnHourEarlierSetAndConfirmed)
{
    const vehicle::Frame set = vehicle::timerRequest(5, 0x15, 7, 30, true);
    ASSERT_NO_FATAL_FAILURE(openDetail(vehicle::reply(set, timer(5, 0x15, 7, 30, true))));
    size_t at = toTimer2();
    ASSERT_NE(std::string::npos, at) << key->log();
    SettingDump shown = setting(0);
    ASSERT_EQ(29u, shown.lines.size());
    EXPECT_EQ("06:30", shown.time());
    EXPECT_EQ("SID_AC_LABEL_WEEK_SA:active", shown.day(5));
    EXPECT_EQ("SID_AC_LABEL_WEEK_MO:deactive", shown.day(0));

    for (int day : {0, 2, 4, 5, 6}) {
        tap(kDays[day].x, kDays[day].y);
    }
    at = tapFor(kTimeX, kTimeY, kWheels);
    ASSERT_NE(std::string::npos, at) << key->log();
    EXPECT_TRUE(sent(kClimaRequest).empty()) << "nothing sent before OK";
    ASSERT_EQ(0, key->input("drag 50 160 50 130 1000 10"));
    const size_t back = tapFor(120, kOkY, kSetting);
    ASSERT_NE(std::string::npos, back) << key->log();
    shown = setting(at);
    EXPECT_EQ("07:30", shown.time());
    EXPECT_EQ("SID_AC_LABEL_WEEK_MO:active", shown.day(0));
    EXPECT_EQ("SID_AC_LABEL_WEEK_WE:active", shown.day(2));
    EXPECT_EQ("SID_AC_LABEL_WEEK_FR:active", shown.day(4));
    EXPECT_EQ("SID_AC_LABEL_WEEK_SA:deactive", shown.day(5));
    EXPECT_EQ("SID_AC_LABEL_WEEK_SU:deactive", shown.day(6));

    const size_t from = logSize();
    tap(120, kOkY);
    ASSERT_TRUE(waitSent(kClimaRequest, set.payload)) << frameLog();
    EXPECT_NE(std::string::npos, page::waitLine(dir(), kWaiting, "SID_AC_LABEL_TIMER_SET_WAIT", from, kPageWaitMs));
    EXPECT_NE(std::string::npos, page::waitLine(dir(), kWaiting, "SID_AC_LABEL_PROCESSING_WAIT", from, kPageWaitMs));
    const size_t success = page::waitLine(dir(), kWaiting, "SID_AC_LABEL_TIMER_SET_SUCCESS", from, kPageWaitMs);
    ASSERT_NE(std::string::npos, success) << key->log().substr(from);
    EXPECT_NE(std::string::npos, page::waitDump(dir(), "Hero41", success, kPageWaitMs)) << "back on the detail page";
    EXPECT_EQ(1u, sent(kClimaRequest).size());
}

// Answers while the set waits: another timer's asks again without a
// result; the right timer at another time is the timer error, and the page
// stays for another try.
TEST_F(TimerPages, AnswersForAnotherTimerAskAgainAndAnotherTimeIsAnError)
{
    const vehicle::Frame set = vehicle::timerRequest(4, 0x1F, 8, 0, true);
    ASSERT_NO_FATAL_FAILURE(openDetail());
    ASSERT_NE(std::string::npos, tapFor(kRowX, kTimer1RowY, kSetting)) << key->log();
    const std::vector<Bytes> asked = sent(kInfoRequest);
    const size_t before = static_cast<size_t>(std::count(asked.begin(), asked.end(), kClimaUpdate));
    const size_t from = logSize();
    tap(120, kOkY);
    ASSERT_TRUE(waitSent(kClimaRequest, set.payload)) << frameLog();
    ASSERT_NE(std::string::npos, page::waitLine(dir(), kWaiting, "SID_AC_LABEL_TIMER_SET_WAIT", from, kPageWaitMs));
    ASSERT_TRUE(sendSection(timer(5, 0x60, 6, 30, true)));
    ASSERT_TRUE(waitSent(kInfoRequest, kClimaUpdate, before + 1)) << frameLog();
    EXPECT_EQ(std::string::npos, key->log().find("update Waiting page", from)) << "no result yet";
    ASSERT_TRUE(sendSection(timer(4, 0x1F, 9, 0, true)));
    const size_t error = page::waitLine(dir(), kWaiting, "SID_AC_LABEL_TIMER_ERROR", from, kPageWaitMs);
    ASSERT_NE(std::string::npos, error) << key->log().substr(from);
    ASSERT_NE(std::string::npos, key->waitLog("stop Waiting page", error, 15000));
    EXPECT_EQ(std::string::npos, key->log().find("Hero41: ", error)) << "the page stays";
}

// The additional timer's row opens its wheels; Done sends it at once, and
// after the success the detail page is back with the flag cleared: timer 1's
// wheels then return to its setting page without sending.
TEST_F(TimerPages, AdditionalTimerIsSentFromItsWheels)
{
    const vehicle::Frame set = vehicle::timerRequest(7, 0x7F, 8, 0, true);
    ASSERT_NO_FATAL_FAILURE(openDetail(vehicle::reply(set, timer(7, 0x7F, 8, 0, true))));
    ASSERT_NE(std::string::npos, tapFor(kRowX, kAdditionalRowY, kWheels)) << key->log();
    ASSERT_EQ(0, key->input("drag 50 160 50 130 1000 10"));
    size_t from = logSize();
    tap(120, kOkY);
    ASSERT_TRUE(waitSent(kClimaRequest, set.payload)) << frameLog();
    const size_t success = page::waitLine(dir(), kWaiting, "SID_AC_LABEL_TIMER_SET_SUCCESS", from, kPageWaitMs);
    ASSERT_NE(std::string::npos, success) << key->log().substr(from);
    ASSERT_NE(std::string::npos, page::waitDump(dir(), "Hero41", success, kPageWaitMs)) << key->log().substr(success);

    ASSERT_TRUE(sendSection(timer(7, 0x7F, 8, 0, false)));
    // The waiting page dropped the touches queued while it closed.
    ASSERT_NE(std::string::npos, openFromMainPage(kRowX, kTimer1RowY, kSetting)) << key->log();
    ASSERT_NE(std::string::npos, tapFor(kTimeX, kTimeY, kWheels));
    from = logSize();
    tap(120, kOkY);
    EXPECT_NE(std::string::npos, page::waitDump(dir(), kSetting, from, kPageWaitMs)) << "Done returns to the setting page";
    EXPECT_EQ(1u, sent(kClimaRequest).size());
}

// A release the page never saw leaves no drag behind: after the vehicle
// came back, the wheels show the record's time again.
TEST_F(TimerPages, AReleaseWhileOutOfRangeLeavesNoDragBehind)
{
    ASSERT_NO_FATAL_FAILURE(openDetail());
    ASSERT_NE(std::string::npos, tapFor(kRowX, kTimer1RowY, kSetting)) << key->log();
    ASSERT_NE(std::string::npos, tapFor(kTimeX, kTimeY, kWheels));
    ASSERT_EQ(0, key->input("down 50 160"));
    ASSERT_EQ(0, key->input("move 50 150"));
    ASSERT_EQ(0, key->input("move 50 90"));
    ASSERT_EQ(0, key->input("move 50 55"));
    ASSERT_NE(std::string::npos, key->waitLog("deltaY:-105", 0, kPageWaitMs)) << "the drag reached the wheel";
    vehicle::Connection away;
    away.inRange = 0;
    // The key asks the vehicle again when it leaves: mcusim's answer must
    // agree, or the vehicle is back before the page shows it gone.
    ASSERT_TRUE(mcuLine("on 0x85 reply 0x8A 1 00 04"));
    size_t from = logSize();
    ASSERT_TRUE(sendSection(vehicle::connection(away)));
    // The held drag dumps the wheels as well: the dump that counts is the
    // one the vehicle's leaving brought.
    std::vector<std::string> shown;
    ASSERT_TRUE(waitFor(
        [&] {
            shown = page::lastDump(dir(), from, kWheels);
            return shown.size() == 18u && shown[5] == "OkButton:disabled";
        },
        kPageWaitMs))
        << "Done disabled while out of range\n"
        << key->log().substr(from);
    ASSERT_EQ(0, key->input("up"));
    ASSERT_TRUE(mcuLine("on 0x85 reply 0x8A 1 00 05"));
    from = logSize();
    ASSERT_TRUE(sendSection(vehicle::connection({})));
    ASSERT_NE(std::string::npos, page::waitDump(dir(), kWheels, from, kPageWaitMs));
    from = logSize();
    ASSERT_EQ(0, key->input("key 104"));
    ASSERT_NE(std::string::npos, page::waitDump(dir(), kSetting, from, kPageWaitMs)) << key->log().substr(from);
    from = tapFor(kTimeX, kTimeY, kWheels);
    ASSERT_NE(std::string::npos, from);
    shown = page::lastDump(dir(), 0, kWheels);
    ASSERT_EQ(18u, shown.size());
    EXPECT_EQ("08", shown[6 + 2]) << "the hour wheel shows the record";
    EXPECT_EQ("00", shown[12 + 2]);
}

// With the demo vehicle of scripts/run, docs/demo.md's way: timer 1 an hour
// later, confirmed by the vehicle.
TEST_F(TimerPages, DemoVehicleTimer1AnHourLaterSucceedsUnaided)
{
    std::string demo = readText(std::string(KEY_SOURCE_DIR) + "/sim/mcu/demo.mcu");
    ASSERT_FALSE(demo.empty());
    ASSERT_NO_FATAL_FAILURE(startScript(wednesday(), demo));
    ASSERT_NE(std::string::npos, toMainPage()) << key->log();
    size_t climaEvents = 0;
    for (int i = 0; i < 3; ++i) {
        climaEvents = key->waitLog("event_type = 1 action = 10 ", climaEvents);
        ASSERT_NE(std::string::npos, climaEvents) << key->log();
        ++climaEvents;
    }
    ASSERT_NE(std::string::npos, toDetailPage()) << key->log();
    ASSERT_NE(std::string::npos, tapFor(kRowX, kTimer1RowY, kSetting)) << key->log();
    ASSERT_NE(std::string::npos, tapFor(kTimeX, kTimeY, kWheels));
    ASSERT_EQ(0, key->input("drag 50 160 50 130 1000 10"));
    const size_t back = tapFor(120, kOkY, kSetting);
    ASSERT_NE(std::string::npos, back);
    EXPECT_EQ("09:00", setting(0).time());
    const size_t from = logSize();
    tap(120, kOkY);
    EXPECT_NE(std::string::npos, page::waitLine(dir(), kWaiting, "SID_AC_LABEL_TIMER_SET_SUCCESS", from, kPageWaitMs))
        << key->log().substr(from);
}

// The vehicle switches to the 12-hour clock between two visits: the next
// visit shows the timer's time, AM/PM and hour wheel of the new mode.
TEST_F(TimerPages, AClockModeChangedBetweenVisitsShowsOnTheNextVisit)
{
    ASSERT_NO_FATAL_FAILURE(openDetail("", false, {timer(4, 0x1F, 13, 5, false), timer(7, 0x7F, 7, 0, false)}));
    ASSERT_NE(std::string::npos, tapFor(kRowX, kTimer1RowY, kSetting)) << key->log();
    EXPECT_EQ("13:05", setting(0).time());
    ASSERT_NE(std::string::npos, tapFor(kTimeX, kTimeY, kWheels));
    std::vector<std::string> wheels = page::lastDump(dir(), 0, kWheels);
    ASSERT_EQ(18u, wheels.size());
    EXPECT_EQ("13", wheels[6 + 2]);
    size_t from = logSize();
    ASSERT_EQ(0, key->input("key 104"));
    ASSERT_NE(std::string::npos, page::waitDump(dir(), kSetting, from, kPageWaitMs));
    from = logSize();
    ASSERT_EQ(0, key->input("key 104"));
    ASSERT_NE(std::string::npos, page::waitDump(dir(), "Hero41", from, kPageWaitMs));

    vehicle::Coding coding;
    coding.language = 2;
    coding.timeFormat = 1;
    ASSERT_TRUE(sendSection(vehicle::coding(coding)));
    const size_t setAt = logSize();
    ASSERT_NE(std::string::npos, tapFor(kRowX, kTimer1RowY, kSetting)) << key->log();
    const SettingDump shown = setting(setAt);
    EXPECT_EQ("01:05", shown.time());
    EXPECT_EQ("SID_AC_LABEL_PM", shown.amPm());
    ASSERT_NE(std::string::npos, tapFor(kTimeX, kTimeY, kWheels));
    wheels = page::lastDump(dir(), setAt, kWheels);
    ASSERT_EQ(18u, wheels.size());
    EXPECT_EQ("01", wheels[6 + 2]);
}

// --- The 12-hour clock ------------------------------------------------------------

struct TwelveHourCase {
    const char* name;
    unsigned hour;
    unsigned minute;
    // The setting page's time and AM/PM, the hour wheel's centre, and the
    // setting page after Done.
    const char* time;
    const char* amPm;
    const char* wheel;
    const char* after;
    const char* afterAmPm;
};

const TwelveHourCase kTwelveHour[] = {
    {"HalfPastMidnight", 0, 30, "12:30", "SID_AC_LABEL_AM", "12", "12:30", "SID_AC_LABEL_AM"},
    {"Noon", 12, 0, "12:00", "SID_AC_LABEL_PM", "12", "12:00", "SID_AC_LABEL_PM"},
    {"FiveAfterOne", 13, 5, "01:05", "SID_AC_LABEL_PM", "01", "01:05", "SID_AC_LABEL_PM"},
    {"ElevenAtNight", 23, 5, "11:05", "SID_AC_LABEL_PM", "11", "11:05", "SID_AC_LABEL_PM"},
    {"InvalidIsTwelveAmOnTheWheels", 25, 0, "--:--", "", "12", "12:00", "SID_AC_LABEL_AM"},
};

void PrintTo(const TwelveHourCase& c, std::ostream* os)
{
    *os << c.name;
}

class TwelveHour : public TimerPages, public ::testing::WithParamInterface<TwelveHourCase> {};

TEST_P(TwelveHour, SettingPageWheelsAndDone)
{
    const TwelveHourCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(openDetail("", true, {timer(4, 0x1F, c.hour, c.minute, false), timer(7, 0x7F, 7, 0, false)}));
    ASSERT_NE(std::string::npos, tapFor(kRowX, kTimer1RowY, kSetting)) << key->log();
    SettingDump shown = setting(0);
    ASSERT_EQ(29u, shown.lines.size());
    EXPECT_EQ(c.time, shown.time());
    EXPECT_EQ(c.amPm, shown.amPm());
    const bool invalid = c.hour > 23;
    EXPECT_EQ(invalid ? "OkButton:disabled" : "OkButton:enabled", shown.ok());
    // Days still toggle with an invalid time.
    tap(kDays[5].x, kDays[5].y);
    const size_t at = tapFor(kTimeX, kTimeY, kWheels);
    ASSERT_NE(std::string::npos, at);
    const std::vector<std::string> wheels = page::lastDump(dir(), 0, kWheels);
    ASSERT_EQ(18u, wheels.size());
    EXPECT_EQ(c.wheel, wheels[6 + 2]);
    ASSERT_NE(std::string::npos, tapFor(120, kOkY, kSetting));
    shown = setting(0);
    EXPECT_EQ(c.after, shown.time());
    EXPECT_EQ(c.afterAmPm, shown.amPm());
    EXPECT_EQ("SID_AC_LABEL_WEEK_SA:active", shown.day(5));
    EXPECT_EQ("OkButton:enabled", shown.ok()) << "Done made the time valid";
    EXPECT_TRUE(sent(kClimaRequest).empty());
}

INSTANTIATE_TEST_SUITE_P(TimerPages, TwelveHour, ::testing::ValuesIn(kTwelveHour),
                         [](const ::testing::TestParamInfo<TwelveHourCase>& info) { return std::string(info.param.name); });

// On the 12-hour wheels: a drag where both wheels lie turns the hour wheel
// only, a drag from outside both turns neither, a tap in the AM/PM column
// selects pm; OK with every day off sends mask 0, and a day toggled twice is
// as before.
TEST_F(TimerPages, TwelveHourWheelsOverlapOutsideAndAmPm)
{
    const Bytes expected = vehicle::timerRequest(4, 0x00, 14, 0, true).payload;
    ASSERT_NO_FATAL_FAILURE(openDetail("", true, {timer(4, 0x01, 1, 0, false), timer(7, 0x7F, 7, 0, false)}));
    ASSERT_NE(std::string::npos, tapFor(kRowX, kTimer1RowY, kSetting)) << key->log();
    tap(kDays[0].x, kDays[0].y);
    tap(kDays[3].x, kDays[3].y);
    tap(kDays[3].x, kDays[3].y);
    ASSERT_NE(std::string::npos, tapFor(kTimeX, kTimeY, kWheels));
    ASSERT_EQ(0, key->input("drag 90 160 90 130 1000 10"));
    ASSERT_EQ(0, key->input("drag 225 160 140 130 1000 10"));
    ASSERT_EQ(0, key->input("tap 185 103"));
    ASSERT_NE(std::string::npos, tapFor(120, kOkY, kSetting));
    const SettingDump shown = setting(0);
    EXPECT_EQ("02:00", shown.time());
    EXPECT_EQ("SID_AC_LABEL_PM", shown.amPm());
    EXPECT_EQ("SID_AC_LABEL_WEEK_TH:deactive", shown.day(3));
    tap(120, kOkY);
    EXPECT_TRUE(waitSent(kClimaRequest, expected)) << frameLog();
}

}  // namespace
