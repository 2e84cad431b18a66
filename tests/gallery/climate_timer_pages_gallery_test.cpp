// The climate timer pages' shots for the gallery: the real keyapp beside
// mcusim, the setting and time wheel pages reached from the climate detail
// page as a user reaches them.
#include "climate_screens.h"

#include "gallery.h"
#include "local_time.h"
#include "page_dump.h"
#include "picture.h"

#include <gtest/gtest.h>

using namespace keytest;
using namespace climatetest;

namespace {

constexpr const char* kWaiting = "limateFeedbackScreen";
// The state numbers go to gallery::add with each picture. shot() does not compare them with the
// state the key is in, so a change of numbering has to be followed here by hand.
constexpr int kSettingState = 7;
constexpr int kWheelState = 8;
constexpr int kWaitingState = 36;
// Rows of the detail page, both tapped at kRowX. The timer 1 row leads to the setting page
// (Hero411), the additional timer's row straight to the wheels (Hero412).
constexpr int kTimer1RowY = 170;
constexpr int kAdditionalRowY = 92;
constexpr int kRowX = 150;

// A fixed moment, 16 December 2026 at 10:00 local time, so that the pictures do not depend on the
// day the tests run.
time_t wednesday()
{
    return localTime(2026, 12, 16, 10, 0, 0);
}

// A test calls toDetail() first, then goes from page to page with tapFor() and takes its pictures
// with shot(). The helpers return void and stop at their own failed ASSERT, so callers wrap them
// in ASSERT_NO_FATAL_FAILURE to end the test there too.
class TimerGallery : public ClimateScreens {
protected:
    void shot(const std::string& name, int state, const std::string& caption)
    {
        Picture screen;
        // The file goes without the prefix that the gallery entry gets: "timersetting-valid" is
        // saved as tmp/timersetting-valid.png and added as climate-timersetting-valid.
        const std::string file = dir() + "/tmp/" + name + ".png";
        ASSERT_TRUE(key->screenshot(file, screen)) << name;
        // Not fatal, unlike the screenshot above: an entry the gallery refuses fails the test, but
        // the later pictures are still taken.
        EXPECT_TRUE(gallery::add({"climate-" + name, state, caption}, file)) << name;
    }

    void toDetail(const std::vector<vehicle::Frame>& timers, const std::string& extra = "", bool twelveHour = false)
    {
        ASSERT_NO_FATAL_FAILURE(startWith(wednesday(), timers, extra, 0, 0, twelveHour));
        ASSERT_NE(std::string::npos, toMainPage()) << key->log();
        ASSERT_NE(std::string::npos, toDetailPage()) << key->log();
    }

    void tapFor(int x, int y, const char* tag)
    {
        // Taken before the tap, so that a dump from an earlier visit to the same page does not
        // count. The twelve-hour test opens Hero412 twice and depends on this.
        const size_t from = logSize();
        tap(x, y);
        ASSERT_NE(std::string::npos, page::waitDump(dir(), tag, from, kPageWaitMs)) << key->log().substr(from);
    }
};

TEST_F(TimerGallery, SettingPageValidAndItsWheels)
{
    ASSERT_NO_FATAL_FAILURE(toDetail(demoTimers()));
    ASSERT_NO_FATAL_FAILURE(tapFor(kRowX, kTimer1RowY, "Hero411"));
    ASSERT_NO_FATAL_FAILURE(shot("timersetting-valid", kSettingState, "Timer 1: Monday to Friday 08:00"));
    ASSERT_NO_FATAL_FAILURE(tapFor(119, 91, "Hero412"));
    ASSERT_NO_FATAL_FAILURE(shot("timewheel-twenty-four-hour", kWheelState, "24-hour clock: 08 and 00 in the centre"));
    // A fling: the wheel still coasts when the picture is taken.
    ASSERT_EQ(0, key->input("drag 140 210 140 80 120 6"));
    // There is no wait before this picture on purpose: any pause would give the wheel time to come
    // to rest.
    ASSERT_NO_FATAL_FAILURE(shot("timewheel-coasting", kWheelState, "The minute wheel coasting after a fling"));
}

TEST_F(TimerGallery, SettingPageInvalidTime)
{
    // Hour 25 lies beyond 23, which alone leaves timer 4 without a valid time; its minute 0 would
    // be fine.
    ASSERT_NO_FATAL_FAILURE(toDetail({timer(4, 0x1F, 25, 0, false), timer(7, 0x7F, 7, 0, false)}));
    ASSERT_NO_FATAL_FAILURE(tapFor(kRowX, kTimer1RowY, "Hero411"));
    ASSERT_NO_FATAL_FAILURE(shot("timersetting-invalid", kSettingState, "No valid time: --:--, OK disabled"));
}

TEST_F(TimerGallery, SettingPageTwelveHourAndItsWheels)
{
    // 13:05 is past noon, so the 12-hour clock shows 13 - 12 = 1, that is 01:05 PM. The empty
    // string only fills the place of extra to reach the twelveHour argument.
    ASSERT_NO_FATAL_FAILURE(toDetail({timer(4, 0x1F, 13, 5, true), timer(7, 0x7F, 7, 0, false)}, "", true));
    ASSERT_NO_FATAL_FAILURE(tapFor(kRowX, kTimer1RowY, "Hero411"));
    ASSERT_NO_FATAL_FAILURE(shot("timersetting-twelve-hour", kSettingState, "12-hour clock: 01:05 PM"));
    ASSERT_NO_FATAL_FAILURE(tapFor(119, 91, "Hero412"));
    ASSERT_NO_FATAL_FAILURE(shot("timewheel-twelve-hour-pm", kWheelState, "12-hour wheels: 01 05 pm"));
    // Hero411 was already dumped when the setting page first opened. Only a dump after this point
    // shows that the tap at 120 250 led back from the wheels.
    const size_t from = logSize();
    ASSERT_EQ(0, key->input("drag 185 133 185 163"));
    ASSERT_EQ(0, key->input("tap 120 250"));
    ASSERT_NE(std::string::npos, page::waitDump(dir(), "Hero411", from, kPageWaitMs));
    // The wheels are opened a second time, so the am picture shows a fresh page with the time that
    // was taken over, not a wheel still moving from the drag.
    ASSERT_NO_FATAL_FAILURE(tapFor(119, 91, "Hero412"));
    ASSERT_NO_FATAL_FAILURE(shot("timewheel-twelve-hour-am", kWheelState, "12-hour wheels: 01 05 am"));
}

TEST_F(TimerGallery, SettingPageOutOfRange)
{
    ASSERT_NO_FATAL_FAILURE(toDetail(demoTimers()));
    ASSERT_NO_FATAL_FAILURE(tapFor(kRowX, kTimer1RowY, "Hero411"));
    // The vehicle no longer answers the key's connection checks, which
    // would put it back in range; an answer already on its way comes before
    // the section.
    ASSERT_TRUE(mcuLine("on 0x85 none"));
    vehicle::Connection away;
    away.inRange = 0;
    const size_t from = logSize();
    ASSERT_TRUE(sendSection(vehicle::connection(away)));
    // The page may dump once more for what came before the section: the
    // dump to read is the one whose last line shows the vehicle away.
    ASSERT_NE(std::string::npos, page::waitLine(dir(), "Hero411", "settimerButton:disabled", from, kPageWaitMs));
    const std::vector<std::string> shown = page::lastDump(dir(), from, "Hero411");
    // The size is checked first because the fixed indexes below reach up to 28, the last of 29
    // lines. A line added to the page's dump shifts them and has to be followed here.
    ASSERT_EQ(29u, shown.size());
    EXPECT_EQ("Monday:disabled", shown[8]);
    EXPECT_EQ("OkButton:disabled", shown[27]);
    EXPECT_EQ("settimerButton:disabled", shown[28]);
    ASSERT_NO_FATAL_FAILURE(shot("timersetting-out-of-range", kSettingState, "Out of range: days, time and OK grey"));
}

TEST_F(TimerGallery, AdditionalTimerSetOnItsWheels)
{
    ASSERT_NO_FATAL_FAILURE(toDetail(demoTimers()));
    ASSERT_NO_FATAL_FAILURE(tapFor(kRowX, kAdditionalRowY, "Hero412"));
    // Both waits below search from this one point. They cannot be confused, as the waiting text
    // and the success text have different ids.
    const size_t from = logSize();
    tap(120, 250);
    ASSERT_NE(std::string::npos, page::waitLine(dir(), kWaiting, "SID_AC_LABEL_PROCESSING_WAIT", from, kPageWaitMs));
    ASSERT_NO_FATAL_FAILURE(shot("waiting-timer-set", kWaitingState, "The additional timer being set"));
    // Plays the vehicle's answer. It is sent only after the first picture, so that the waiting
    // text is caught before the success text takes its place.
    ASSERT_TRUE(sendSection(timer(7, 0x7F, 7, 0, true)));
    ASSERT_NE(std::string::npos, page::waitLine(dir(), kWaiting, "SID_AC_LABEL_TIMER_SET_SUCCESS", from, kPageWaitMs));
    ASSERT_NO_FATAL_FAILURE(shot("waiting-timer-set-success", kWaitingState, "The vehicle took the timer"));
}

}  // namespace
