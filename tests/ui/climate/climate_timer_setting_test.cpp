// The timer setting and time wheel pages in the real keyapp, as a user goes:
// from the climate detail page to a timer's days and time and back, the
// request as mcusim received it and the vehicle's answer on the waiting page.
#include "climate_screens.h"

#include "local_time.h"
#include "page_dump.h"
#include "picture.h"

#include <gtest/gtest.h>

#include <algorithm>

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
        return page::waitDump(dir(), tag, from);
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
    EXPECT_NE(std::string::npos, page::waitLine(dir(), kWaiting, "SID_AC_LABEL_TIMER_SET_WAIT", from));
    EXPECT_NE(std::string::npos, page::waitLine(dir(), kWaiting, "SID_AC_LABEL_PROCESSING_WAIT", from));
    const size_t success = page::waitLine(dir(), kWaiting, "SID_AC_LABEL_TIMER_SET_SUCCESS", from);
    ASSERT_NE(std::string::npos, success) << key->log().substr(from);
    EXPECT_NE(std::string::npos, page::waitDump(dir(), "Hero41", success)) << "back on the detail page";
    EXPECT_EQ(1u, sent(kClimaRequest).size());
}

}  // namespace
