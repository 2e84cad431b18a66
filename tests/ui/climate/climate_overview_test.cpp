// The hybrid timer overview page in keyapp brought up in this process,
// opened from the hybrid climate page's state as its next-departure row
// opens it: the timer-4 row and its delete, the check boxes and their
// answers, the set buttons, the texts of days and times, and the list drag.
#include "climate_screens.h"
#include "climate_timer_ops.h"
#include "fade.h"
#include "gallery.h"
#include "hybrid_timer_overview.h"
#include "keyapp_inproc.h"
#include "keyapp_process.h"
#include "page_dump.h"
#include "pages.h"
#include "state.h"
#include "ui_activity.h"
#include "ui_core_rig.h"
#include "ui_harness.h"

#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace keytest;
using climatetest::kPageWaitMs;
using climatetest::timer;

namespace {

constexpr int kHybridState = 9;
constexpr int kOverviewState = 11;
constexpr const char* kOverview = "Hero422";
constexpr const char* kWaiting = "limateFeedbackScreen";
constexpr const char* kDeleteRequest = "00 00 00 00 07 00 00 00";
constexpr const char* kClimaUpdate = "00 00 10";

// Places on the page: a row's check box and set button by the row's top in
// the list (the list starts at y 67, rows are 72 high with 3 px between),
// the timer-4 row, the confirmation's buttons.
constexpr int kListTop = 67;
constexpr int kRowPitch = 75;
constexpr int kTimer4RowHeight = 98;
constexpr int kCheckX = 30;
constexpr int kSetX = 150;
constexpr int kDeleteY = 219;
constexpr int kCancelY = 273;

int rowY(int row, bool timer4Listed)
{
    return kListTop + (timer4Listed ? kTimer4RowHeight : 0) + row * kRowPitch + 26;
}

// The dump: 6 pictures, the title, three lines a row, the timer-4 row's four
// labels, the confirmation, two lines a text button, four timers, nine
// enable lines.
struct OverviewDump {
    std::vector<std::string> lines;
    const std::string& checkImage(int row) const { return lines.at(1 + row); }
    const std::string& time(int row) const { return lines.at(7 + 3 * row); }
    const std::string& amPm(int row) const { return lines.at(8 + 3 * row); }
    const std::string& weekday(int row) const { return lines.at(9 + 3 * row); }
    const std::string& timer4Time() const { return lines.at(16); }
    const std::string& timer4AmPm() const { return lines.at(17); }
    const std::string& timerLine(int i) const { return lines.at(25 + i); }
    std::vector<std::string> enableLines() const { return {lines.begin() + 29, lines.end()}; }
};

size_t logSize()
{
    return keyapp::log().size();
}

std::vector<std::string> sent(int id)
{
    return keyFrames(readText(keyapp::boardPath("/var/log/mcusim.log")), id);
}

size_t count(int id, const std::string& payload)
{
    const std::vector<std::string> all = sent(id);
    return static_cast<size_t>(std::count(all.begin(), all.end(), payload));
}

bool waitSent(int id, const std::string& payload, size_t n = 1)
{
    return ui::waitUntil([&] { return count(id, payload) >= n; }, kPageWaitMs);
}

void tapScreen(int x, int y)
{
    for (ui::Touch kind : {ui::Touch::Down, ui::Touch::Up}) {
        ASSERT_TRUE(ui::touch(getMainWindow(), kind, x, y));
        ASSERT_TRUE(ui::settle(getMainWindow()));
        ASSERT_TRUE(uicore::sync());
    }
}

// The last dump after from, read once its last line is there: its enable
// lines come with lines of their own, which end waitDump's wait early.
OverviewDump dumpAfter(size_t from)
{
    const size_t end = page::waitLine(keyapp::board(), kOverview, "CancelButton:unvisible", from, kPageWaitMs);
    if (end == std::string::npos) {
        return {};
    }
    const std::string log = keyapp::log().substr(0, end);
    const std::string footer = " vek_ui: footer: ";
    const std::string mark = std::string(" INFO  vek_ui: ") + kOverview + ": ";
    OverviewDump d;
    size_t at = from;
    while (at < log.size()) {
        size_t eol = log.find('\n', at);
        eol = eol == std::string::npos ? log.size() : eol;
        const std::string line = log.substr(at, eol - at);
        if (line.find(footer) != std::string::npos) {
            d.lines.clear();
        } else if (const size_t m = line.find(mark); m != std::string::npos) {
            d.lines.push_back(line.substr(m + mark.size()));
        }
        at = eol + 1;
    }
    return d;
}

// A plug-in hybrid in range with its timers, the clock by twelveHour.
void hybrid(const std::vector<vehicle::Frame>& timers, bool twelveHour = false)
{
    vehicle::Coding coding;
    coding.language = 2;
    coding.timeFormat = twelveHour ? 1 : 0;
    vehicle::Config config;
    config.vehicleType = 75;
    config.motorType = 9;
    keyapp::sendSection(vehicle::connection({}));
    keyapp::sendSection(vehicle::coding(coding));
    keyapp::sendSection(vehicle::config(config));
    for (const vehicle::Frame& t : timers) {
        keyapp::sendSection(t);
    }
}

// The overview over the hybrid climate page's state; the offset after its
// first dump.
size_t openOverview()
{
    const size_t from = logSize();
    EXPECT_TRUE(uicore::onUi([] {
        changeToNextState(getUiControlObj(), kHybridState);
        fadeInSubhero(&gUiCtl, kOverviewState);
    }));
    return page::waitDump(keyapp::board(), kOverview, from, kPageWaitMs);
}

size_t waitWaiting(const char* sid, size_t from)
{
    return page::waitLine(keyapp::board(), kWaiting, sid, from, kPageWaitMs);
}

// Timers 1 to 3 of the demo: Monday to Friday 06:45 active, Monday to
// Friday 06:00 inactive, Sunday 10:00 inactive; timer 4 as given.
std::vector<vehicle::Frame> demoTimers(bool timer4Active)
{
    return {timer(4, 0x1F, 6, 45, true), timer(5, 0x1F, 6, 0, false), timer(6, 0x40, 10, 0, false),
            timer(7, 0x7F, 7, 0, timer4Active)};
}

// --- The timer-4 row ------------------------------------------------------------

TEST(HybridOverview, Timer4LocksTheRowsAndItsDeleteIsConfirmedByTheVehicle)
{
    ASSERT_TRUE(keyapp::start());
    ASSERT_TRUE(keyapp::mcuLine(vehicle::reply(vehicle::Frame{0x50, {0, 0, 0, 0, 7, 0, 0, 0}},
                                               timer(7, 0x7F, 7, 0, false))));
    hybrid(demoTimers(true));
    const size_t at = openOverview();
    ASSERT_NE(std::string::npos, at) << keyapp::log();
    OverviewDump shown = dumpAfter(0);
    ASSERT_EQ(38u, shown.lines.size());
    EXPECT_EQ("climate_checkbox_active_grey.png", shown.checkImage(0));
    EXPECT_EQ("climate_checkbox_inactive.png", shown.checkImage(1));
    EXPECT_EQ("07:00", shown.timer4Time());
    EXPECT_EQ("timerID:7  07:00 active", shown.timerLine(3));
    EXPECT_EQ((std::vector<std::string>{"checkBox1Button:disabled", "buttonSetTimer1:disabled",
                                        "checkBox2Button:disabled", "buttonSetTimer2:disabled",
                                        "checkBox3Button:disabled", "buttonSetTimer3:disabled",
                                        "buttonSetTimer4:enabled", "deleteButton:unvisible", "CancelButton:unvisible"}),
              shown.enableLines());
    ASSERT_TRUE(uicore::sync());
    EXPECT_TRUE(gallery::addScreen({"climate-overview-timer-four", kOverviewState,
                                    "Timer 4 active: its row first, timers 1 to 3 locked and grey"}));

    // Cancel first: nothing is sent.
    ASSERT_NO_FATAL_FAILURE(tapScreen(kSetX, kListTop + 47));
    ASSERT_NO_FATAL_FAILURE(tapScreen(120, kCancelY));
    ASSERT_NO_FATAL_FAILURE(tapScreen(kSetX, kListTop + 47));
    ASSERT_TRUE(uicore::sync());
    EXPECT_TRUE(gallery::addScreen({"climate-overview-delete-confirm", kOverviewState, "Delete timer 4? Delete or Cancel"}));
    EXPECT_EQ(0u, count(0x50, kDeleteRequest)) << "cancel sent nothing";

    const size_t from = logSize();
    ASSERT_NO_FATAL_FAILURE(tapScreen(120, kDeleteY));
    ASSERT_TRUE(waitSent(0x50, kDeleteRequest));
    EXPECT_NE(std::string::npos, waitWaiting("SID_AC_LABEL_TIMER_DELETE_WAIT", from));
    const size_t success = waitWaiting("SID_AC_LABEL_TIMER_DELETE_SUCCESS", from);
    ASSERT_NE(std::string::npos, success) << keyapp::log().substr(from);

    // Once the waiting page has closed: the row is gone and timer 1 heads the
    // list, enabled.
    const size_t back = page::waitDump(keyapp::board(), kOverview, success, kPageWaitMs);
    ASSERT_NE(std::string::npos, back) << keyapp::log().substr(success);
    shown = dumpAfter(success);
    ASSERT_EQ(38u, shown.lines.size());
    EXPECT_EQ("climate_checkbox_active.png", shown.checkImage(0));
    EXPECT_EQ("checkBox1Button:enabled", shown.enableLines().at(0));
    const size_t opened = logSize();
    ASSERT_NO_FATAL_FAILURE(tapScreen(kSetX, rowY(0, false)));
    ASSERT_NE(std::string::npos, page::waitDump(keyapp::board(), "Hero4221", opened, kPageWaitMs));
    EXPECT_EQ(4u, phevSettingTimerId) << "the first row is timer 1";
}

// The vehicle still reporting timer 4 after the delete: the page asks for
// climate data again and shows no success.
TEST(HybridOverview, ADeleteTheVehicleDoesNotTakeAsksAgainWithoutSuccess)
{
    ASSERT_TRUE(keyapp::start());
    // Still active, at another minute: a changed section that raises the update.
    ASSERT_TRUE(keyapp::mcuLine(vehicle::reply(vehicle::Frame{0x50, {0, 0, 0, 0, 7, 0, 0, 0}},
                                               timer(7, 0x7F, 7, 5, true))));
    hybrid(demoTimers(true));
    ASSERT_NE(std::string::npos, openOverview()) << keyapp::log();
    ASSERT_NO_FATAL_FAILURE(tapScreen(kSetX, kListTop + 47));
    const size_t asked = count(0x55, kClimaUpdate);
    const size_t from = logSize();
    ASSERT_NO_FATAL_FAILURE(tapScreen(120, kDeleteY));
    ASSERT_TRUE(waitSent(0x50, kDeleteRequest));
    ASSERT_NE(std::string::npos, keyapp::waitLog("timer4 active:1", from, kPageWaitMs));
    ASSERT_TRUE(waitSent(0x55, kClimaUpdate, asked + 1));
    EXPECT_EQ(std::string::npos, keyapp::log().find("SID_AC_LABEL_TIMER_DELETE_SUCCESS", from));
}

// At first display the built list holds the timer-4 row: an inactive timer 4
// leaves it on the first refresh, and a timer 4 turning active later brings
// it back to the top, whose tap asks for the delete.
TEST(HybridOverview, TheTimer4RowLeavesOnTheFirstRefreshAndComesBackOnTop)
{
    ASSERT_TRUE(keyapp::start());
    hybrid(demoTimers(false));
    ASSERT_NE(std::string::npos, openOverview()) << keyapp::log();
    const OverviewDump shown = dumpAfter(0);
    ASSERT_EQ(38u, shown.lines.size());
    EXPECT_EQ("climate_checkbox_active.png", shown.checkImage(0));
    EXPECT_EQ("Mon, Tue, Wed, Thu, Fri", shown.weekday(0));
    ASSERT_TRUE(uicore::sync());
    EXPECT_TRUE(gallery::addScreen({"climate-overview-three-rows", kOverviewState,
                                    "Timers 1 to 3, timer 1 active; timer 4 not listed"}));

    size_t from = logSize();
    ASSERT_TRUE(keyapp::sendSection(timer(7, 0x7F, 7, 0, true)));
    ASSERT_NE(std::string::npos, page::waitDump(keyapp::board(), kOverview, from, kPageWaitMs));
    EXPECT_EQ("checkBox1Button:disabled", dumpAfter(from).enableLines().at(0));
    ASSERT_NO_FATAL_FAILURE(tapScreen(kSetX, kListTop + 47));
    ASSERT_NO_FATAL_FAILURE(tapScreen(120, kDeleteY));
    EXPECT_TRUE(waitSent(0x50, kDeleteRequest)) << "the top row is timer 4's";
}

// --- Check boxes and set buttons ------------------------------------------------------

// Timer 2 switched on: the request after the pause, an update of another
// timer asks again, the matching answer is the success.
TEST(HybridOverview, Timer2SwitchedOnWaitsForItsOwnAnswer)
{
    ASSERT_TRUE(keyapp::start());
    hybrid(demoTimers(false));
    ASSERT_NE(std::string::npos, openOverview()) << keyapp::log();
    const size_t asked = count(0x55, kClimaUpdate);
    const size_t from = logSize();
    ASSERT_NO_FATAL_FAILURE(tapScreen(kCheckX, rowY(1, false)));
    ASSERT_TRUE(waitSent(0x50, "0a 1f 00 03 05 00 06 01"));
    EXPECT_EQ(1u, sent(0x50).size());
    ASSERT_NE(std::string::npos, waitWaiting("SID_AC_LABEL_TIMER_ACTIVATE_WAIT", from));

    ASSERT_TRUE(keyapp::sendSection(timer(6, 0x40, 10, 0, true)));
    ASSERT_TRUE(waitSent(0x55, kClimaUpdate, asked + 1)) << "another timer's update asks again";
    EXPECT_EQ(std::string::npos, keyapp::log().find("SID_AC_LABEL_TIMER_ACTIVATE_SUCCESS", from));

    ASSERT_TRUE(keyapp::sendSection(timer(5, 0x1F, 6, 0, true)));
    const size_t success = waitWaiting("SID_AC_LABEL_TIMER_ACTIVATE_SUCCESS", from);
    ASSERT_NE(std::string::npos, success) << keyapp::log().substr(from);
    ASSERT_NE(std::string::npos, page::waitDump(keyapp::board(), kOverview, success, kPageWaitMs));
    EXPECT_EQ("climate_checkbox_active.png", dumpAfter(success).checkImage(1));
}

// Timer 1 switched off, and the vehicle reports it off at another time: the
// answer is judged on the timer as it was sent, so the timer error shows.
TEST(HybridOverview, AnAnswerAtAnotherTimeIsTheTimerError)
{
    ASSERT_TRUE(keyapp::start());
    hybrid(demoTimers(false));
    ASSERT_NE(std::string::npos, openOverview()) << keyapp::log();
    const size_t from = logSize();
    ASSERT_NO_FATAL_FAILURE(tapScreen(kCheckX, rowY(0, false)));
    ASSERT_TRUE(waitSent(0x50, "0a 1f 00 00 04 2d 06 00"));
    ASSERT_NE(std::string::npos, waitWaiting("SID_AC_LABEL_TIMER_DEACTIVATE_WAIT", from));
    ASSERT_TRUE(keyapp::sendSection(timer(4, 0x1F, 7, 45, false)));
    EXPECT_NE(std::string::npos, waitWaiting("SID_AC_LABEL_TIMER_ERROR", from)) << keyapp::log().substr(from);
}

// A set button opens the departure setting page with its timer, whose OK
// sends that timer's id.
TEST(HybridOverview, ASetButtonOpensItsTimerAndOkSendsItsId)
{
    ASSERT_TRUE(keyapp::start());
    hybrid(demoTimers(false));
    ASSERT_NE(std::string::npos, openOverview()) << keyapp::log();
    size_t from = logSize();
    ASSERT_NO_FATAL_FAILURE(tapScreen(kSetX, rowY(2, false)));
    ASSERT_NE(std::string::npos, page::waitDump(keyapp::board(), "Hero4221", from, kPageWaitMs));
    EXPECT_EQ(6u, phevSettingTimerId);
    EXPECT_EQ("10:00", page::lastDump(keyapp::board(), from, "Hero4221").at(2));
    from = logSize();
    ASSERT_NO_FATAL_FAILURE(tapScreen(120, 250));
    ASSERT_TRUE(waitSent(0x50, "0a 40 00 03 06 00 0a 01")) << "timer 3, id 6";
}

// A drag of more than 6 px over the list: the check box under the finger
// ignores its press, the next tap acts.
TEST(HybridOverview, AListDragMakesTheRowsIgnoreTheirPress)
{
    ASSERT_TRUE(keyapp::start());
    hybrid(demoTimers(false));
    ASSERT_NE(std::string::npos, openOverview()) << keyapp::log();
    const int y = rowY(1, false);
    ASSERT_TRUE(ui::touch(getMainWindow(), ui::Touch::Down, kCheckX, y));
    ASSERT_TRUE(ui::touch(getMainWindow(), ui::Touch::Move, kCheckX, y + 4));
    ASSERT_TRUE(ui::touch(getMainWindow(), ui::Touch::Move, kCheckX, y + 10));
    ASSERT_TRUE(ui::touch(getMainWindow(), ui::Touch::Move, kCheckX, y));
    ASSERT_TRUE(ui::touch(getMainWindow(), ui::Touch::Up, kCheckX, y));
    ASSERT_TRUE(ui::settle(getMainWindow()));
    ASSERT_TRUE(uicore::sync());
    ASSERT_NO_FATAL_FAILURE(tapScreen(kCheckX, rowY(2, false)));
    ASSERT_TRUE(waitSent(0x50, "0a 40 00 03 06 00 0a 01"));
    EXPECT_EQ(1u, sent(0x50).size()) << "timer 2's press after the drag sent nothing";
}

// --- Texts --------------------------------------------------------------------------

TEST(HybridOverview, WeekdayTextsAndTheirBound)
{
    ASSERT_TRUE(keyapp::start());
    struct Case {
        const char* name;
        uint8_t mask;
        int hour;
        const char* text;
    } cases[] = {
        {"MondayWednesdayFriday", 0x15, 6, "Mon, Wed, Fri"},
        {"Sunday", 0x40, 6, "Sun"},
        {"EveryDay", 0x7F, 6, "Daily"},
        {"Once", 0x00, 6, "Once"},
        {"OnceInvalid", 0x00, 25, ""},
        {"DailyInvalid", 0x7F, 25, ""},
        {"DaysInvalid", 0x03, 25, "Mon, Tue"},
    };
    for (const Case& c : cases) {
        ClimateTimer t{};
        fillClimateTimerInfo(&t, c.mask, 0, c.hour, 1);
        char text[150];
        EXPECT_EQ(strlen(c.text), formatWeekdayText(&t, text, sizeof text)) << c.name;
        EXPECT_STREQ(c.text, text) << c.name;
    }
    // Every day but Sunday in 12 bytes: the text ends before the day that
    // does not fit, terminated, and nothing past the buffer is written.
    ClimateTimer t{};
    fillClimateTimerInfo(&t, 0x3F, 0, 6, 1);
    char text[16];
    memset(text, '#', sizeof text);
    EXPECT_EQ(8u, formatWeekdayText(&t, text, 12));
    EXPECT_STREQ("Mon, Tue", text);
    EXPECT_EQ(std::string(4, '#'), std::string(text + 12, 4));
}

// The 12-hour clock: the hour 0 shows as 12 am, noon as 12 pm, 13 as 01 pm;
// an invalid time as --:-- without am or pm.
TEST(HybridOverview, TwelveHourTexts)
{
    ASSERT_TRUE(keyapp::start());
    hybrid({timer(4, 0x1F, 0, 30, true), timer(5, 0x1F, 12, 15, false), timer(6, 0x40, 13, 0, false),
            timer(7, 0x7F, 25, 0, false)},
           true);
    ASSERT_NE(std::string::npos, openOverview()) << keyapp::log();
    const OverviewDump shown = dumpAfter(0);
    ASSERT_EQ(38u, shown.lines.size());
    const struct {
        const char* time;
        const char* amPm;
    } rows[] = {{"12:30", "SID_AC_LABEL_TIMEOVERVIEW_AM"},
                {"12:15", "SID_AC_LABEL_TIMEOVERVIEW_PM"},
                {"01:00", "SID_AC_LABEL_TIMEOVERVIEW_PM"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rows[i].time, shown.time(i)) << i;
        EXPECT_EQ(rows[i].amPm, shown.amPm(i)) << i;
    }
    EXPECT_EQ("--:--", shown.timer4Time());
    EXPECT_EQ("", shown.timer4AmPm());
    EXPECT_EQ("timerID:7  --:-- deactive", shown.timerLine(3));
}

// Out of range every row button is off and the rows are grey.
TEST(HybridOverview, OutOfRangeEverythingIsLocked)
{
    ASSERT_TRUE(keyapp::start());
    hybrid(demoTimers(false));
    ASSERT_NE(std::string::npos, openOverview()) << keyapp::log();
    vehicle::Connection away;
    away.inRange = 0;
    const size_t from = logSize();
    ASSERT_TRUE(keyapp::sendSection(vehicle::connection(away)));
    ASSERT_NE(std::string::npos, page::waitDump(keyapp::board(), kOverview, from, kPageWaitMs));
    const OverviewDump shown = dumpAfter(from);
    ASSERT_EQ(38u, shown.lines.size());
    EXPECT_EQ("climate_checkbox_active_grey.png", shown.checkImage(0));
    const std::vector<std::string> enabled = shown.enableLines();
    for (int i = 0; i < 6; ++i) {
        EXPECT_NE(std::string::npos, enabled.at(i).find(":disabled")) << enabled.at(i);
    }
    ASSERT_TRUE(uicore::sync());
    EXPECT_TRUE(gallery::addScreen({"climate-overview-out-of-range", kOverviewState,
                                    "Out of range: every row locked and grey"}));
}

}  // namespace
