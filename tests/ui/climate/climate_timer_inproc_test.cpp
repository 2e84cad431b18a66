// What no input reaches, in keyapp brought up in this process: the
// pre-conditioning screen and the departure timer pages opened by the calls
// the product would make, and the time wheel itself on a clock of the test.
#include "climate_screens.h"
#include "climate_time_wheel_pages.h"
#include "climate_timer_ops.h"
#include "gallery.h"
#include "info_manager_slots.h"
#include "keyapp_inproc.h"
#include "fade.h"
#include "lockscreen_entry.h"
#include "overlay_requests.h"
#include "page_dump.h"
#include "pages.h"
#include "state.h"
#include "time_wheel.h"
#include "ui_activity.h"
#include "ui_core_rig.h"
#include "ui_harness.h"

#include <gtest/gtest.h>

#include <lite/event_loop.h>

#include <atomic>

#include <string>
#include <vector>

using namespace keytest;
using climatetest::kPageWaitMs;

namespace {

constexpr int kPreconditionState = 30;
constexpr int kDepartureSetting = 12;
constexpr int kDepartureWheels = 13;

size_t logSize()
{
    return keyapp::log().size();
}

int uiState()
{
    int state = -1;
    EXPECT_TRUE(uicore::onUi([&state] { state = getCurrentUiState(); }));
    return state;
}

vehicle::Frame status(unsigned s, unsigned heating = 0)
{
    vehicle::Clima c;
    c.status = s;
    c.heating = heating;
    return vehicle::clima(c);
}

// --- The pre-conditioning screen ------------------------------------------------

// A text pixel of the screen's blue between rows from and to.
bool blueTextBetween(int from, int to)
{
    for (int y = from; y < to; ++y) {
        for (int x = 20; x < 220; ++x) {
            if (ui::near(ui::pixel(x, y), ui::argb(0xFF, 0, 181, 247), 6)) {
                return true;
            }
        }
    }
    return false;
}

TEST(PreconditionScreen, ReasonsByStatusTheirBlueTextsAndOk)
{
    ASSERT_TRUE(keyapp::start());
    struct Case {
        unsigned status;
        const char* shot;  // gallery name, or null
        const char* headline;
        const char* first;
        const char* second;
    } cases[] = {
        {1, "climate-precondition-fuel", "SID_AIR_COND_HINT", "SID_AIR_COND_TEXT_HINT_FL_1",
         "SID_AIR_COND_TEXT_HINT_FL_2"},
        {0, nullptr, "SID_AIR_COND_HINT", "SID_AIR_COND_TEXT_HINT_FL_1", "SID_AIR_COND_TEXT_HINT_FL_2"},
        {2, "climate-precondition-soc", "SID_AIR_COND_HINT", "SID_AIR_COND_TEXT_HINT_SOC_1",
         "SID_AIR_COND_TEXT_HINT_SOC_2"},
        {3, "climate-precondition-energy", "SID_AIR_COND_ENERGY", "SID_AIR_COND_TEXT_HINT_ENERGY_1",
         "SID_AIR_COND_TEXT_HINT_ENERGY_2"},
        {8, nullptr, "SID_AIR_COND_ENERGY", "SID_AIR_COND_TEXT_HINT_ENERGY_1", "SID_AIR_COND_TEXT_HINT_ENERGY_2"},
        {4, "climate-precondition-error", "SID_AIR_COND_ERROR", "SID_AIR_COND_TEXT_ERROR_1",
         "SID_AIR_COND_TEXT_ERROR_2"},
        {5, nullptr, "SID_AIR_COND_ERROR", "SID_AIR_COND_TEXT_ERROR_1", "SID_AIR_COND_TEXT_ERROR_2"},
    };
    ASSERT_TRUE(keyapp::sendSection(status(1)));
    size_t from = logSize();
    ASSERT_TRUE(uicore::onUi([] { startPreconditionActivity(0); }));
    ASSERT_NE(std::string::npos, keyapp::waitLog("precondition onStart", from));
    ASSERT_TRUE(ui::waitUntil([] { return uiState() == kPreconditionState; }));
    bool first = true;
    for (const Case& c : cases) {
        // A frame that differs from the last: heating toggled with the status.
        if (!first) {
            from = logSize();
            ASSERT_TRUE(keyapp::sendSection(status(c.status, c.status % 2 == 0 ? 2 : 0))) << c.status;
        }
        first = false;
        ASSERT_NE(std::string::npos, page::waitLine(keyapp::board(), "precondition", "SID_AIR_COND_OK", from, kPageWaitMs))
            << c.status;
        // The screen's last update: a slow machine may let an earlier event
        // update it once more after the frame was sent.
        const std::vector<std::string> expected = {c.headline, c.first, c.second, "SID_AIR_COND_OK"};
        std::vector<std::string> shown;
        EXPECT_TRUE(ui::waitUntil(
            [&] {
                shown = page::dumpLines(keyapp::board(), from, "precondition");
                return shown.size() >= 4 && std::vector<std::string>(shown.end() - 4, shown.end()) == expected;
            },
            kPageWaitMs))
            << c.status << ": " << testing::PrintToString(shown);
        ASSERT_TRUE(uicore::sync());
        EXPECT_TRUE(blueTextBetween(100, 180)) << "the texts in blue, status " << c.status;
        if (c.shot != nullptr) {
            EXPECT_TRUE(gallery::addScreen({c.shot, kPreconditionState, std::string("Climate request status ") +
                                                                            std::to_string(c.status)}));
        }
    }
    // A coding update renews texts and caption.
    from = logSize();
    vehicle::Coding coding;
    coding.language = 2;
    coding.timeFormat = 1;
    ASSERT_TRUE(keyapp::sendSection(vehicle::coding(coding)));
    EXPECT_NE(std::string::npos, page::waitLine(keyapp::board(), "precondition", "SID_AIR_COND_OK", from, kPageWaitMs));

    from = logSize();
    ASSERT_TRUE(ui::touch(getPreconditionWindow(), ui::Touch::Down, 120, 260));
    ASSERT_TRUE(ui::touch(getPreconditionWindow(), ui::Touch::Up, 120, 260));
    ASSERT_NE(std::string::npos, keyapp::waitLog("precondition_ok", from));
    EXPECT_TRUE(ui::waitUntil([] { return uiState() != kPreconditionState; }));
}

// --- The departure timer pages --------------------------------------------------

// The vehicle in range before a page reads it (the start's answer may come
// late on a busy machine); nothing is sent when it is so already.
void inRange()
{
    keyapp::sendSection(vehicle::connection({}));
}

// A tap, handled by the UI thread before this returns.
void tapScreen(int x, int y)
{
    for (ui::Touch kind : {ui::Touch::Down, ui::Touch::Up}) {
        ASSERT_TRUE(ui::touch(getMainWindow(), kind, x, y));
        ASSERT_TRUE(ui::settle(getMainWindow()));
        ASSERT_TRUE(uicore::sync());
    }
}

// Opens the departure setting page for timer id with the record prepared,
// as the hybrid timer overview does, the vehicle in range.
size_t openDeparture(uint32_t id, const ClimateTimer& record)
{
    inRange();
    const size_t from = logSize();
    EXPECT_TRUE(uicore::onUi([&] {
        changeToNextState(getUiControlObj(), 11);
        acPHEVCurrent = record;
        phevSettingTimerId = id;
        fadeInSubhero(&gUiCtl, kDepartureSetting);
    }));
    return page::waitDump(keyapp::board(), "Hero4221", from, kPageWaitMs);
}

// The tag's lines of the last dump that began after from and ended with
// the line last: a dump's enable lines come with lines of their own, so
// the page's dump is read once its last line is there.
std::vector<std::string> dumpEndingWith(size_t from, const std::string& tag, const std::string& last)
{
    const size_t end = page::waitLine(keyapp::board(), tag, last, from, kPageWaitMs);
    if (end == std::string::npos) {
        return {};
    }
    const std::string log = keyapp::log().substr(0, end);
    const std::string footer = " vek_ui: footer: ";
    const std::string mark = " INFO  vek_ui: " + tag + ": ";
    std::vector<std::string> values;
    size_t at = from;
    while (at < log.size()) {
        size_t eol = log.find('\n', at);
        eol = eol == std::string::npos ? log.size() : eol;
        const std::string line = log.substr(at, eol - at);
        if (line.find(footer) != std::string::npos) {
            values.clear();
        } else if (const size_t m = line.find(mark); m != std::string::npos) {
            values.push_back(line.substr(m + mark.size()));
        }
        at = eol + 1;
    }
    return values;
}

ClimateTimer sunday10()
{
    ClimateTimer t{};
    fillClimateTimerInfo(&t, 0x40, 0, 10, 0);
    t.id = 6;
    return t;
}

TEST(DeparturePages, Timer3IsJudgedByItsOwnRecordAndItsWheelsReturn)
{
    ASSERT_TRUE(keyapp::start());
    const size_t opened = logSize();
    const size_t at = openDeparture(6, sunday10());
    ASSERT_NE(std::string::npos, at);
    std::vector<std::string> shown = dumpEndingWith(opened, "Hero4221", "settimerButton:enabled");
    ASSERT_EQ(29u, shown.size());
    EXPECT_EQ("10:00", shown[2]);
    EXPECT_TRUE(gallery::addScreen({"climate-departuresetting-valid", kDepartureSetting,
                                    "Departure timer 3: Sunday 10:00"}));

    size_t from = logSize();
    ASSERT_TRUE(uicore::onUi([] { fadeInSubhero(&gUiCtl, kDepartureWheels); }));
    const size_t wheels = page::waitDump(keyapp::board(), "Hero4222", from, kPageWaitMs);
    ASSERT_NE(std::string::npos, wheels);
    shown = dumpEndingWith(from, "Hero4222", "OkButton:enabled");
    ASSERT_EQ(18u, shown.size());
    EXPECT_EQ("OkButton:enabled", shown.back()) << "the departure page writes the enable line last";
    EXPECT_EQ("10", shown[5 + 2]);
    EXPECT_EQ("00", shown[11 + 2]);
    EXPECT_TRUE(gallery::addScreen({"climate-departurewheel-twenty-four-hour", kDepartureWheels,
                                    "Departure wheels: 10 and 00 in the centre"}));

    // Done returns to the setting page; OK sends timer 3 and its answer is
    // judged against store record 3.
    from = logSize();
    tapScreen(120, 250);
    ASSERT_NE(std::string::npos, page::waitDump(keyapp::board(), "Hero4221", from, kPageWaitMs));
    from = logSize();
    tapScreen(120, 250);
    ASSERT_NE(std::string::npos, page::waitLine(keyapp::board(), "limateFeedbackScreen", "SID_AC_LABEL_TIMER_SET_WAIT",
                                                from, kPageWaitMs));
    ASSERT_TRUE(keyapp::sendSection(climatetest::timer(6, 0x40, 10, 0, true)));
    EXPECT_NE(std::string::npos,
              page::waitLine(keyapp::board(), "limateFeedbackScreen", "SID_AC_LABEL_TIMER_SET_SUCCESS", from, kPageWaitMs));
}

TEST(DeparturePages, AnIdOutsideFourToSevenKeepsTheTexts)
{
    ASSERT_TRUE(keyapp::start());
    ASSERT_NE(std::string::npos, openDeparture(5, sunday10()));
    const size_t from = logSize();
    ASSERT_TRUE(uicore::onUi([] { fadeOutSubhero(&gUiCtl); }));
    ASSERT_NE(std::string::npos, openDeparture(9, sunday10()));
    EXPECT_NE(std::string::npos, keyapp::log().find("Other timer id, not handled in the function", from));
    const std::vector<std::string> shown = page::lastDump(keyapp::board(), from, "Hero4221");
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ("Timer 2", shown[1]) << "the title of the last good id";
}

// --- A suspend while a timer set waits -----------------------------------------

std::atomic<int> marks{0};

int mark(int)
{
    ++marks;
    return 0;
}

// With the timer setting page behind the lock screen before a suspend, the
// next matching answer ends the request without a result view (the lock
// screen closed the waiting page on its way up).
TEST(ClimateTimerSetting, ASuspendEndsTheWaitWithoutAResult)
{
    ASSERT_TRUE(keyapp::start());
    inRange();
    size_t from = logSize();
    ASSERT_TRUE(uicore::onUi([] {
        changeToNextState(getUiControlObj(), 6);
        fillClimateTimerInfo(&ac_tmptimer, 0x60, 30, 6, 0);
        ac_tmptimer.id = 5;
        settingTimerId = 5;
        fadeInSubhero(&gUiCtl, UI_STATE_TIMER_SETTING);
    }));
    ASSERT_NE(std::string::npos, page::waitDump(keyapp::board(), "Hero411", from, kPageWaitMs));
    from = logSize();
    tapScreen(120, 250);
    ASSERT_NE(std::string::npos,
              page::waitLine(keyapp::board(), "limateFeedbackScreen", "SID_AC_LABEL_TIMER_SET_WAIT", from, kPageWaitMs));
    prepare_lockscreen_before_suspend();
    ASSERT_TRUE(ui::waitUntil([] { return uiState() == UI_STATE_LOCKSCREEN; }));
    from = logSize();
    ASSERT_TRUE(keyapp::sendSection(climatetest::timer(5, 0x60, 6, 30, true)));
    // A time-out queued after any the judging queued runs after them.
    ASSERT_TRUE(uicore::onUi([] {
        static int id = -1;
        lite_enqueue_window_timeout(200, mark, 0, &id);
    }));
    ASSERT_TRUE(ui::waitUntil([] { return marks.load() > 0; }));
    ASSERT_TRUE(uicore::sync());
    const std::string after = keyapp::log().substr(from);
    EXPECT_EQ(std::string::npos, after.find("showHero411Success"));
    EXPECT_EQ(std::string::npos, after.find("showHero411Error"));
    EXPECT_EQ(std::string::npos, after.find("update Waiting page"));
}

// --- The wheel on a clock of the test -------------------------------------------

struct timespec fakeNow;

void fakeClock(struct timespec* now)
{
    *now = fakeNow;
}

void advance(int ms)
{
    fakeNow.tv_nsec += static_cast<long>(ms) * 1000000L;
    while (fakeNow.tv_nsec >= 1000000000L) {
        fakeNow.tv_nsec -= 1000000000L;
        ++fakeNow.tv_sec;
    }
}

std::string centre(const TimeWheel* w)
{
    // The label whose row covers the centre line (y 75 in the wheel).
    for (int i = 0; i < kTimeWheelLabels; ++i) {
        if (w->labelY[i] - 4 <= 60 && w->labelY[i] - 4 > 30) {
            return lite_get_label_sid(w->labels[i]) != nullptr ? lite_get_label_sid(w->labels[i]) : "";
        }
    }
    return "";
}

TEST(TimeWheelSteps, WrapSnapAndCoastOnTheTestsClock)
{
    ASSERT_TRUE(keyapp::start());
    ASSERT_TRUE(uicore::onUi([] {
        void (*const realClock)(struct timespec*) = timeWheelClock;
        timeWheelClock = fakeClock;
        TimeWheel* w = createTimeWheel(getMainWindow()->box, false);
        ASSERT_NE(nullptr, w);
        lite_set_box_visible(w->box, 0);

        // Endless both ways: above "00" is "59", below "59" is "00".
        setTimeWheelValue(w, 0);
        EXPECT_EQ(0, w->selectedValue);
        EXPECT_EQ("00", centre(w));
        scrollTimeWheel(w, 30);
        EXPECT_EQ(59, w->selectedValue);
        EXPECT_EQ("59", centre(w));
        scrollTimeWheel(w, -60);
        EXPECT_EQ(1, w->selectedValue);
        EXPECT_EQ("01", centre(w));
        for (int i = 0; i < 60; ++i) {
            scrollTimeWheel(w, -30);
        }
        EXPECT_EQ(1, w->selectedValue) << "a whole turn of 60 rows";

        // Sub-pixel steps accumulate: a snap step under a pixel moves nothing
        // and keeps its start, so the next step covers both.
        setTimeWheelValue(w, 10);
        scrollTimeWheel(w, -15);
        const int top = timeWheelTopLabel(w);
        EXPECT_EQ(-15, w->labelY[top] - 4) << "exactly half a row above the top line";
        w->lastStep = fakeNow;
        advance(5);
        timeWheelSnapStep(w);
        EXPECT_EQ(-15, w->labelY[top] - 4) << "under a pixel: nothing moved";
        advance(5);
        timeWheelSnapStep(w);
        EXPECT_EQ(-15, w->labelY[top] - 4) << "10 ms at 90 px/s is still under a pixel";
        advance(10);
        timeWheelSnapStep(w);
        EXPECT_EQ(-16, w->labelY[top] - 4) << "20 ms at 90 px/s: a pixel, upward";
        advance(1000);
        timeWheelSnapStep(w);
        EXPECT_EQ(11, w->selectedValue) << "half a row snaps upward: the next value";
        stopTimeWheelAnimation(w);

        // A fling at 1000 px/s coasts at 320, slows by 150 px/s a second.
        setTimeWheelValue(w, 10);
        gUiCtl.speedY = -1000;
        dragTimeWheel(w, true);
        EXPECT_EQ(-320, w->velocity);
        advance(100);
        timeWheelInertiaStep(w);
        EXPECT_EQ(-305, w->velocity);
        advance(1000);
        timeWheelInertiaStep(w);
        EXPECT_EQ(-155, w->velocity);
        advance(500);
        timeWheelInertiaStep(w);
        EXPECT_EQ(0, w->velocity) << "80 px/s or less hands over to the snap";
        stopTimeWheelAnimation(w);

        // 90 px/s or less snaps at once.
        gUiCtl.speedY = 90;
        dragTimeWheel(w, true);
        EXPECT_EQ(90, w->velocity);
        stopTimeWheelAnimation(w);
        EXPECT_EQ(0, w->velocity);
        timeWheelClock = realClock;
    }));
}

// The hour wheel turns through the hours of the clock mode in use when it is
// laid out: 24 values, or 12 on the 12-hour clock ("01" to "12", the table
// the climate main page chooses), endless both ways.
TEST(TimeWheelSteps, TheHourWheelWrapsAtTheHoursOfItsClockMode)
{
    ASSERT_TRUE(keyapp::start());
    struct Case {
        unsigned timeFormat;
        int hours;
        const char (*texts)[3];
        const char* first;
        const char* aboveFirst;
    };
    for (const Case c : {Case{1, 12, hours_num_12, "01", "12"}, Case{0, 24, hours_num_24, "00", "23"}}) {
        SCOPED_TRACE("hours " + std::to_string(c.hours));
        vehicle::Coding coding;
        coding.timeFormat = c.timeFormat;
        keyapp::sendSection(vehicle::coding(coding));
        ASSERT_TRUE(ui::waitUntil([&c] { return im_slot<326>(getInfoManager())() == c.timeFormat; }));
        ASSERT_TRUE(uicore::onUi([&c] {
            hours_num = c.texts;
            TimeWheel* w = createTimeWheel(getMainWindow()->box, true);
            ASSERT_NE(nullptr, w);
            lite_set_box_visible(w->box, 0);
            EXPECT_EQ(c.hours, w->valueCount);
            setTimeWheelValue(w, 0);
            scrollTimeWheel(w, 30);
            EXPECT_EQ(c.hours - 1, w->selectedValue);
            EXPECT_EQ(c.aboveFirst, centre(w));
            scrollTimeWheel(w, -30);
            EXPECT_EQ(c.first, centre(w));
            for (int i = 0; i < c.hours; ++i) {
                scrollTimeWheel(w, -30);
            }
            EXPECT_EQ(0, w->selectedValue) << "a whole turn";
            EXPECT_EQ(c.first, centre(w));
            lite_destroy_box(w->box);
            free(w);
        }));
    }
}

}  // namespace
