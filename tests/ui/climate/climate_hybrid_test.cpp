// The plug-in hybrid's climate page and charge-mode page in the real keyapp:
// what their controls send as mcusim receives it, what they show by their
// dumps, and the round trips from a request through the vehicle's answer to
// the waiting page's result.
#include "climate_screens.h"

#include "local_time.h"
#include "page_dump.h"
#include "standin_texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace keytest;
using namespace climatetest;

namespace {

// Requests are checked by id and payload together: the tests pass this id to waitSent() and
// sent(), so traffic under other ids never disturbs the "exactly one request" comparisons.
constexpr uint16_t kClimaRequest = 0x50;
constexpr uint16_t kInfoRequest = 0x55;
// The payload that counts as asking the vehicle again for its climate data. Other requests under
// kInfoRequest are ignored, because climaUpdates() compares whole payloads.
const Bytes kClimaUpdate{0x00, 0x00, 0x10};
constexpr const char* kWaiting = "limateFeedbackScreen";
constexpr const char* kHybrid = "Hero42";
constexpr unsigned kHybridMotor = 9;

// The hybrid page's places: the next-departure row, the check box, the
// charge-mode row, the start/stop button and the confirmation's buttons.
constexpr int kDepartureRowY = 96;
constexpr int kCheckX = 30;
constexpr int kCheckY = 156;
constexpr int kChargeModeRowY = 200;
constexpr int kStartStopY = 250;
constexpr int kConfirmY = 210;
// The charge-mode page: its options and OK.
constexpr int kChargeNowY = 110;
constexpr int kForDepartureY = 190;
constexpr int kOkY = 250;

using Frames = std::vector<vehicle::Frame>;

// A Sunday evening.
time_t sunday()
{
    // The late hour matters to the tests: a timer without weekdays, set to 00:05, 12:30 or 13:00,
    // has already passed today, so its next departure falls on Monday and the page shows "Mo.".
    return localTime(2026, 12, 13, 23, 0, 0);
}

// The order of the arguments carries the meaning of the calls below: climate(1, 0, 2) is
// climatisation at departure on, charge now and ventilation 2, while climate(1, 0, 0, 2) leaves
// ventilation at 0 and sets status 2. Heating keeps the default of vehicle::Clima.
vehicle::Frame climate(unsigned departure, unsigned chargeMode, unsigned ventilation = 0, unsigned status = 0)
{
    vehicle::Clima c;
    c.departure = departure;
    c.chargeMode = chargeMode;
    c.ventilation = ventilation;
    c.status = status;
    return vehicle::clima(c);
}

// Range data with climatisation at once possible (slot 263) or not.
vehicle::Frame startPossible(unsigned slot263 = 1)
{
    // The start button is expected enabled with 1 in this field only; the StartBlocked cases send
    // 0 and 2 and expect it disabled.
    vehicle::Range r;
    r.b12Hi2 = slot263;
    r.fuel = 40;
    return vehicle::range(r);
}

// Appends a whole list and keeps the order, first argument first. The first list is taken by
// value, so the caller's own list stays as it was.
Frames with(Frames frames, const Frames& more)
{
    frames.insert(frames.end(), more.begin(), more.end());
    return frames;
}

// Compares whole lines, unlike the substring searches in key->log(). An empty dump simply gives
// false, so a negative result alone does not tell a missing line from a missing page.
bool shows(const std::vector<std::string>& dump, const std::string& line)
{
    return std::find(dump.begin(), dump.end(), line) != dump.end();
}

// Shared steps for the tests of both hybrid pages. A test brings the keyapp up with open(), or
// with startScript() and the page steps, and only then taps or sends sections. Helpers that use
// ASSERT_ return early from themselves alone, so their callers wrap them in
// ASSERT_NO_FATAL_FAILURE to stop the test as well.
class HybridScreens : public ClimateScreens {
protected:
    // A plug-in hybrid with frames (the range frame that allows a start
    // first), then the hybrid page by a tap on the climate main page.
    void open(const Frames& frames, const std::string& extra = "", unsigned stPwf = 0, bool twelveHour = false,
              unsigned slot263 = 1)
    {
        // The range frame goes in front of the caller's frames. With the default slot263 of 1 the
        // start button is usable, so a test that is not about blocking needs no range data of its
        // own.
        ASSERT_NO_FATAL_FAILURE(
            startWith(sunday(), with({startPossible(slot263)}, frames), extra, stPwf, kHybridMotor, twelveHour));
        ASSERT_NE(std::string::npos, toMainPage()) << key->log();
        ASSERT_NE(std::string::npos, toHybridPage()) << key->log();
    }

    size_t toHybridPage() { return openFromMainPage(120, 200, kHybrid); }

    // Gives the newest dump after from. With the default 0 it looks through the whole log; pass an
    // offset taken before an action when a dump from before that action must not count.
    std::vector<std::string> hybridDump(size_t from = 0) const { return page::lastDump(dir(), from, kHybrid); }

    // Waits for a dump of the hybrid page after from that shows line.
    bool waitShown(const std::string& line, size_t from) const
    {
        // The offset keeps an older dump with the same line from satisfying the wait. Take it
        // before the action that should cause the change, or a quick dump can be missed.
        return page::waitLine(dir(), kHybrid, line, from, kPageWaitMs) != std::string::npos;
    }

    // Opens the confirmation with the start/stop button and accepts it. Whether that starts or
    // stops the climate depends on the ventilation the page knows at that moment. It returns right
    // after the second tap, so the caller has to wait for the request.
    void confirm()
    {
        const size_t from = logSize();
        tap(120, kStartStopY);
        // The second tap may only follow once the confirmation is up. Sent too early, a tap at y
        // 210 would meet the page underneath, where the charge-mode row is tapped at y 200.
        ASSERT_NE(std::string::npos, key->waitLog("hPrimary:", from));
        tap(120, kConfirmY);
    }

    // Counts from the start of the test, repeats included. Tests therefore note the count before
    // an action and wait for that count plus one or plus two.
    size_t climaUpdates() const
    {
        const std::vector<Bytes> requests = sent(kInfoRequest);
        return static_cast<size_t>(std::count(requests.begin(), requests.end(), kClimaUpdate));
    }

    // For tests that need only a yes or no. Where later waits must begin after the result line,
    // the tests call page::waitLine() themselves and keep its position.
    bool waitWaiting(const char* sid, size_t from, int timeoutMs = kPageWaitMs) const
    {
        return page::waitLine(dir(), kWaiting, sid, from, timeoutMs) != std::string::npos;
    }

    // The charge-mode page by the hybrid page's third row.
    void toChargeMode()
    {
        // One offset serves both waits: first for the fade that shows the tap was taken, then for
        // the start of the charge-mode page. The page may log its start before the first wait
        // returns, and searching from the same offset still finds it.
        const size_t from = logSize();
        ASSERT_NE(std::string::npos, tapUntil(120, kChargeModeRowY, ":Fade in from state ")) << key->log().substr(from);
        ASSERT_NE(std::string::npos, key->waitLog("hero421 start", from, kPageWaitMs)) << key->log().substr(from);
    }

};

// --- Climatise at departure ----------------------------------------------------

TEST_F(HybridScreens, CheckBoxSendsTimer1AtOnceAndWaitsForTheVehiclesSetting)
{
    // The vehicle starts with climatisation at departure off and charging for departure, so the
    // tap has to ask for on and must leave the charge mode alone.
    ASSERT_NO_FATAL_FAILURE(open({timer(4, 0x7F, 6, 45, true), climate(0, 1)}));
    EXPECT_TRUE(shows(hybridDump(), "checkboxButton:enabled"));
    const size_t before = climaUpdates();
    const size_t from = logSize();
    tap(kCheckX, kCheckY);
    // Written out byte by byte, so the check does not lean on the helper that builds such frames.
    // The timer's own values are recognisable in it: 0x7F, id 4, 45 as 0x2D, and hour 6.
    const Bytes on{0x05, 0x7F, 0x00, 0x03, 0x04, 0x2D, 0x06, 0x01};
    ASSERT_TRUE(waitSent(kClimaRequest, on)) << frameLog();
    // Comparing the whole list also catches a second request, which waitSent() alone would let
    // through.
    EXPECT_EQ(std::vector<Bytes>{on}, sent(kClimaRequest));
    ASSERT_TRUE(waitWaiting("SID_AC_LABEL_CLIMATIZEDEPARTURE_ACTIVATE_WAIT", from)) << key->log().substr(from);

    // Still the old setting: asked again, no result.
    ASSERT_TRUE(sendSection(climate(0, 1, 2)));
    // The answer changed ventilation to 2 but left departure at 0, so it does not confirm the tap.
    // Waiting for the repeated question first shows that the answer was judged; only then does the
    // missing result on the next line mean anything.
    ASSERT_TRUE(waitSent(kInfoRequest, kClimaUpdate, before + 1)) << frameLog();
    EXPECT_EQ(std::string::npos, key->log().find("update Waiting page", from)) << "no result yet";

    ASSERT_TRUE(sendSection(climate(1, 1)));
    const size_t shown = page::waitLine(dir(), kWaiting, "SID_AC_LABEL_CLIMATIZEDEPARTURE_ACTIVATE_SUCCESS", from);
    ASSERT_NE(std::string::npos, shown) << key->log().substr(from);
    // Searched from the result line onwards, so only an overlay that closes after the success
    // counts.
    ASSERT_NE(std::string::npos, key->waitLog("stopHero42Overlay", shown)) << "closed 5 s later";
    ASSERT_NE(std::string::npos, key->waitLog("stop Waiting page", shown));
    const size_t back = logSize();
    // A new section makes the page dump again after back. It differs from the previous one in
    // ventilation only, and the tick must come from departure 1.
    ASSERT_TRUE(sendSection(climate(1, 1, 2)));
    ASSERT_TRUE(waitShown("climate_checkbox_active.png", back)) << key->log().substr(back);
}

TEST_F(HybridScreens, NoDepartureTimerActiveTheCheckBoxIsGreyAndSilent)
{
    // Climatisation at departure is on although timer 1 is inactive. The page then keeps the tick
    // but draws it grey, while start stays usable because it needs no timer.
    ASSERT_NO_FATAL_FAILURE(open({timer(4, 0x7F, 6, 45, false), climate(1, 0)}));
    const std::vector<std::string> shown = hybridDump();
    EXPECT_TRUE(shows(shown, "checkboxButton:disabled"));
    EXPECT_TRUE(shows(shown, "climate_checkbox_active_grey.png"));
    EXPECT_TRUE(shows(shown, "SID_AC_LABEL_PHEV_NO_TIMER"));
    EXPECT_TRUE(shows(shown, "Start_Stop_Button:enabled"));
    tap(kCheckX, kCheckY);
    // The proof: the start goes out as the only request.
    ASSERT_NO_FATAL_FAILURE(confirm());
    const Bytes start = vehicle::ventilationRequest(true).payload;
    ASSERT_TRUE(waitSent(kClimaRequest, start)) << frameLog();
    EXPECT_EQ(std::vector<Bytes>{start}, sent(kClimaRequest));
}

// --- Start and stop ------------------------------------------------------------

TEST_F(HybridScreens, WithTheClimateOnTheOverlayOffersStopAndConfirmStops)
{
    const vehicle::Frame stop = vehicle::ventilationRequest(false);
    // The vehicle is set up to answer the stop with ventilation 0. Without that reply the waiting
    // page would have nothing to report as success.
    ASSERT_NO_FATAL_FAILURE(
        open({timer(4, 0x1F, 6, 45, true), climate(1, 0, 2)}, vehicle::reply(stop, climate(1, 0))));
    const std::vector<std::string> shown = hybridDump();
    // The confirmation is laid out with every refresh, hidden.
    for (const char* line : {"SID_AC_LABEL_PHEV_CLIMATIZE_STOP_BUTTON", "SID_AC_LABEL_STOP", "SID_AC_LABEL_STOP_INFO",
                             "SID_AC_LABEL_STOP_BUTTON"}) {
        EXPECT_TRUE(shows(shown, line)) << line;
    }
    size_t from = logSize();
    tap(120, kStartStopY);
    ASSERT_NE(std::string::npos, key->waitLog("hPrimary:", from));
    // The offset moves on once the confirmation is up, so both waiting-page texts below must come
    // after the confirming tap is due.
    from = logSize();
    tap(120, kConfirmY);
    ASSERT_TRUE(waitSent(kClimaRequest, stop.payload)) << frameLog();
    EXPECT_EQ(std::vector<Bytes>{stop.payload}, sent(kClimaRequest));
    EXPECT_TRUE(waitWaiting("SID_AC_LABEL_CLIMATIZE_STOP_WAIT", from));
    EXPECT_TRUE(waitWaiting("SID_AC_LABEL_CLIMATIZE_STOP_SUCCESS", from)) << key->log().substr(from);
}

// Texts of 199 px or more together are not centred: the primary at the top,
// the secondary right under it.
TEST_F(HybridScreens, ALongConfirmationStartsAtTheTop)
{
    // The text is replaced before open() starts the page; the layout is then calculated from the
    // long wording.
    ASSERT_NO_FATAL_FAILURE(rewordText(board.dir(), standin::standInText("LS_AC_LABEL_STARTNOW_INFO"),
                                       "The vehicle climatises for thirty minutes with the energy of its battery, "
                                       "so that the cabin is pleasant when the driver arrives, also in winter, "
                                       "also in summer, whatever the weather outside. It stops by itself "
                                       "once the thirty minutes are over, or earlier when the driver stops it "
                                       "from the key or opens a door of the vehicle."));
    ASSERT_NO_FATAL_FAILURE(open({timer(4, 0x1F, 6, 45, true)}));
    const size_t from = logSize();
    tap(120, kStartStopY);
    // The log text has to match letter for letter, including "postion" in the next check. A
    // primary height of 22 with a long secondary text passes the 199 px limit, hence the expected
    // position 0.
    ASSERT_NE(std::string::npos, key->waitLog("hPrimary:22, hSecondary:", from)) << key->log().substr(from);
    EXPECT_NE(std::string::npos, key->log().find(", Y postion:0", from)) << key->log().substr(from);
}

// One answer to a start and what the waiting page makes of it in the given power state.
struct JudgeCase {
    const char* name;
    unsigned stPwf;
    // The vehicle's answer to the start.
    vehicle::Frame answer;
    // The waiting page's text that follows, or none: asked again instead.
    const char* result;
};

class StartJudging : public HybridScreens, public ::testing::WithParamInterface<JudgeCase> {};

TEST_P(StartJudging, TheAnswerDecides)
{
    const JudgeCase& c = GetParam();
    const vehicle::Frame start = vehicle::ventilationRequest(true);
    ASSERT_NO_FATAL_FAILURE(open({timer(4, 0x1F, 6, 45, true)}, vehicle::reply(start, c.answer), c.stPwf));
    // Taken before the start is confirmed: a question caused by a fast answer would otherwise
    // already be part of the count, and the wait for before + 1 would run out.
    const size_t before = climaUpdates();
    const size_t from = logSize();
    ASSERT_NO_FATAL_FAILURE(confirm());
    ASSERT_TRUE(waitSent(kClimaRequest, start.payload)) << frameLog();
    EXPECT_TRUE(waitWaiting("SID_AC_LABEL_CLIMATIZE_START_WAIT", from));
    if (c.result != nullptr) {
        EXPECT_TRUE(waitWaiting(c.result, from)) << key->log().substr(from);
    } else {
        ASSERT_TRUE(waitSent(kInfoRequest, kClimaUpdate, before + 1)) << frameLog();
        // Checked only after the repeated question was seen. Any earlier the page could look as if
        // it were still waiting merely because the answer had not arrived.
        EXPECT_EQ(std::string::npos, key->log().find("update Waiting page", from)) << "still waiting";
    }
}

// Ventilation 2 means success and a status of 2 gives error text 02, whatever else the answer
// holds. The last two cases send the same answer, climate(1, 0): power state 3 leads to another
// question, power state 9 to an error.
INSTANTIATE_TEST_SUITE_P(
    ClimateHybrid, StartJudging,
    ::testing::Values(JudgeCase{"Success", 0, climate(1, 0, 2), "SID_AC_LABEL_CLIMATIZE_START_SUCCESS"},
                      JudgeCase{"RefusedShowsTheErrorView", 0, climate(1, 0, 0, 2), "SID_AC_LABEL_ERROR_02"},
                      JudgeCase{"StillOffInPowerState3AsksAgain", 3, climate(1, 0), nullptr},
                      JudgeCase{"StillOffInPowerState9ShowsThePowerStateError", 9, climate(1, 0),
                                "SID_AC_LABEL_ERROR_ST_PWF"}),
    [](const ::testing::TestParamInfo<JudgeCase>& info) { return std::string(info.param.name); });

// For 20 s after a start the vehicle's refusals still reach the user, each
// new error code once.
TEST_F(HybridScreens, RefusalsAfterAStartShowEachNewErrorCodeOnce)
{
    const vehicle::Frame start = vehicle::ventilationRequest(true);
    // The start succeeds first, so the refusals that follow meet a page whose own request is
    // already settled.
    ASSERT_NO_FATAL_FAILURE(open({timer(4, 0x1F, 6, 45, true)}, vehicle::reply(start, climate(1, 0, 2))));
    const size_t from = logSize();
    ASSERT_NO_FATAL_FAILURE(confirm());
    const size_t success = page::waitLine(dir(), kWaiting, "SID_AC_LABEL_CLIMATIZE_START_SUCCESS", from, kPageWaitMs);
    ASSERT_NE(std::string::npos, success) << key->log().substr(from);
    ASSERT_TRUE(sendSection(climate(1, 0, 2, 4)));
    const size_t first = page::waitLine(dir(), kWaiting, "SID_AC_LABEL_ERROR_04", success, kPageWaitMs);
    ASSERT_NE(std::string::npos, first) << key->log().substr(success);
    // Status 4 comes again with different ventilation and must stay silent. Status 5 follows as
    // the marker: once its text is shown, the repeated 4 has had its turn.
    ASSERT_TRUE(sendSection(climate(1, 0, 0, 4)));
    ASSERT_TRUE(sendSection(climate(1, 0, 0, 5)));
    ASSERT_TRUE(waitWaiting("SID_AC_LABEL_ERROR_05", first)) << key->log().substr(first);
    // first lies behind the line that showed code 04, so a hit from there on would be a second
    // showing.
    EXPECT_EQ(std::string::npos, key->log().substr(first).find("SID_AC_LABEL_ERROR_04")) << "the same code twice";
}

struct BlockCase {
    const char* name;
    unsigned stPwf;
    unsigned slot263;
    bool enabled;
};

class StartBlocked : public HybridScreens, public ::testing::WithParamInterface<BlockCase> {};

// Only the page's dump is checked, without a tap. The check box is expected enabled in each case,
// which separates a blocked start from a page locked as a whole.
TEST_P(StartBlocked, ByPowerStateAndRangeData)
{
    const BlockCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(open({timer(4, 0x1F, 6, 45, true)}, "", c.stPwf, false, c.slot263));
    const std::vector<std::string> shown = hybridDump();
    EXPECT_TRUE(shows(shown, c.enabled ? "Start_Stop_Button:enabled" : "Start_Stop_Button:disabled"));
    EXPECT_TRUE(shows(shown, "checkboxButton:enabled")) << "the check box does not depend on them";
}

// The power-state cases keep the range data at 1 and the range cases keep power state 0, so each
// disabled button has a single cause. States 3 and 9 are absent here, but StartJudging opens the
// confirmation in both, which needs a working button.
INSTANTIATE_TEST_SUITE_P(ClimateHybrid, StartBlocked,
                         ::testing::Values(BlockCase{"PowerState2", 2, 1, true}, BlockCase{"PowerState7", 7, 1, false},
                                           BlockCase{"PowerState8", 8, 1, false},
                                           BlockCase{"PowerState10", 10, 1, false},
                                           BlockCase{"PowerState12", 12, 1, false},
                                           BlockCase{"RangeData0", 0, 0, false}, BlockCase{"RangeData2", 0, 2, false}),
                         [](const ::testing::TestParamInfo<BlockCase>& info) { return std::string(info.param.name); });

TEST_F(HybridScreens, OutOfRangeEverythingIsGreyAndNothingOpens)
{
    ASSERT_NO_FATAL_FAILURE(open({timer(4, 0x1F, 6, 45, true), climate(1, 1)}));
    // This has to come before the section that reports the vehicle away. Otherwise an answer to
    // the key's next connection check could bring it back into range and unlock the page.
    ASSERT_TRUE(mcuLine("on 0x85 none"));
    vehicle::Connection away;
    away.inRange = 0;
    const size_t from = logSize();
    ASSERT_TRUE(sendSection(vehicle::connection(away)));
    // Each control is awaited by itself, since the first dump after the section need not show all
    // three locked yet.
    for (const char* locked : {"Start_Stop_Button:disabled", "checkboxButton:disabled", "chargeModeButton:disabled"}) {
        ASSERT_TRUE(waitShown(locked, from)) << locked << key->log().substr(from);
    }
    // Climatisation at departure was on before the vehicle left, so the tick stays and only its
    // colour changes.
    EXPECT_TRUE(shows(hybridDump(from), "climate_checkbox_active_grey.png"));
    const size_t taps = logSize();
    tap(kCheckX, kCheckY);
    tap(120, kChargeModeRowY);
    tap(120, kStartStopY);
    // The proof that the taps were taken: the back key returns to the main
    // page, and nothing was opened or sent on the way.
    ASSERT_EQ(0, key->input("key 104"));
    ASSERT_NE(std::string::npos, page::waitDump(dir(), "Hero4", taps, kPageWaitMs));
    EXPECT_EQ(std::string::npos, key->log().find("hero421 start", taps));
    EXPECT_EQ(std::string::npos, key->log().find("hPrimary:", taps));
    EXPECT_TRUE(sent(kClimaRequest).empty());
}

// --- The departure text ----------------------------------------------------------

struct DepartureCase {
    const char* name;
    Frames timers;
    bool twelveHour;
    const char* text;
};

class DepartureText : public HybridScreens, public ::testing::WithParamInterface<DepartureCase> {};

TEST_P(DepartureText, OfTheSoonestActiveTimer)
{
    const DepartureCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(open(c.timers, "", 0, c.twelveHour));
    // The text must be a complete line of the dump. For example "Mo. 13:00" would not match a line
    // that held further words.
    EXPECT_TRUE(shows(hybridDump(), c.text)) << key->log();
}

// In twelve-hour form hour 0 becomes 12 am, 12 stays 12 pm and 13 becomes 01 pm. Hour 25 is
// invalid: the weekday from mask 0x01 remains and only the time turns into dashes. An inactive
// timer gives no departure at all.
INSTANTIATE_TEST_SUITE_P(
    ClimateHybrid, DepartureText,
    ::testing::Values(DepartureCase{"TwelveHourJustAfterMidnight", {timer(4, 0, 0, 5, true)}, true, "Mo. 12:05 am"},
                      DepartureCase{"TwelveHourNoon", {timer(4, 0, 12, 30, true)}, true, "Mo. 12:30 pm"},
                      DepartureCase{"TwelveHourAfternoon", {timer(4, 0, 13, 0, true)}, true, "Mo. 01:00 pm"},
                      DepartureCase{"TwentyFourHour", {timer(4, 0, 13, 0, true)}, false, "Mo. 13:00"},
                      DepartureCase{"InvalidTime", {timer(4, 0x01, 25, 0, true)}, false, "Mo. --:--"},
                      DepartureCase{"NoneActive", {timer(4, 0x01, 6, 0, false)}, false, "SID_AC_LABEL_PHEV_NO_TIMER"}),
    [](const ::testing::TestParamInfo<DepartureCase>& info) { return std::string(info.param.name); });

// --- List drag -------------------------------------------------------------------

TEST_F(HybridScreens, AListDragMakesTheRowsAndStartIgnoreTheirPress)
{
    ASSERT_NO_FATAL_FAILURE(open({timer(4, 0x1F, 6, 45, true), climate(0, 0)}));
    const size_t from = logSize();
    // Finger down on the check box, moved 12 px in the list, lifted there.
    ASSERT_EQ(0, key->input("drag 30 150 30 162"));
    // The three drags begin on the check box, the charge-mode row and the departure row in turn,
    // and each moves 12 px down.
    ASSERT_EQ(0, key->input("drag 120 190 120 202"));
    ASSERT_EQ(0, key->input("drag 120 100 120 112"));
    // The proof: a plain tap still acts.
    tap(kCheckX, kCheckY);
    // Departure becomes 1 while the charge mode stays 0, as the vehicle reported it. Had the drag
    // on the check box counted as a press, the list below would hold more than this one request.
    const Bytes on = vehicle::departureRequest(1, 0, 4, 0x1F, 6, 45, true).payload;
    ASSERT_TRUE(waitSent(kClimaRequest, on)) << frameLog();
    EXPECT_EQ(std::vector<Bytes>{on}, sent(kClimaRequest));
    EXPECT_EQ(std::string::npos, key->log().find("hero421 start", from));
}

// --- The charge-mode row ---------------------------------------------------------

TEST_F(HybridScreens, ChargeModeRowShowsTheVehiclesModeAndOpensTheChargeModePage)
{
    ASSERT_NO_FATAL_FAILURE(open({timer(4, 0x1F, 6, 45, true), climate(1, 0)}));
    std::vector<std::string> shown = hybridDump();
    EXPECT_TRUE(shows(shown, "climate_planning_plug.png"));
    EXPECT_TRUE(shows(shown, "SID_AC_LABEL_PHEV_CHARGEMODE_TITLE"));
    EXPECT_TRUE(shows(shown, "SID_AC_LABEL_PHEV_CHARGEMODE_CHARGENOW"));
    EXPECT_TRUE(shows(shown, "chargeModeButton:enabled"));
    const size_t from = logSize();
    // Only the charge mode changes, from 0 to 1. Text and picture on the row must follow the
    // vehicle without any tap.
    ASSERT_TRUE(sendSection(climate(1, 1)));
    ASSERT_TRUE(waitShown("SID_AC_LABEL_PHEV_CHARGEMODE_CHARGEFORDEPARTURE", from));
    EXPECT_TRUE(shows(hybridDump(from), "climate_planning_plug_timer.png"));
    ASSERT_NO_FATAL_FAILURE(toChargeMode());
    // The page must open with the mode from the latest section, not with the charge-now mode the
    // test began with.
    EXPECT_NE(std::string::npos, key->waitLog("chargeForDeparture:1", from));
}

// --- The charge-mode page --------------------------------------------------------

class ChargeMode : public HybridScreens {
protected:
    // Timers 1 (Monday 06:00) and 2 (Tuesday 06:00) active, climatisation at
    // departure on and charge now, on Sunday: the charge-mode page.
    void openChargeMode(const std::string& extra = "", const Frames& more = {})
    {
        // The climate frame is put last, behind the two standard timers and any that the test
        // adds.
        ASSERT_NO_FATAL_FAILURE(
            open(with(with({timer(4, 0x01, 6, 0, true), timer(5, 0x02, 6, 0, true)}, more), {climate(1, 0)}), extra));
        ASSERT_NO_FATAL_FAILURE(toChargeMode());
    }
};

TEST_F(ChargeMode, OkSendsTheSoonestTimerAndWaitsForTheVehiclesMode)
{
    ASSERT_NO_FATAL_FAILURE(openChargeMode());
    const size_t before = climaUpdates();
    const size_t from = logSize();
    tap(120, kForDepartureY);
    tap(120, kOkY);
    // Timer 1 on Monday comes before timer 2 on Tuesday, so its mask 0x01 and id 4 are sent. The
    // first byte is 0x05 here and 0x04 in the tests that confirm charge now.
    const Bytes forDeparture{0x05, 0x01, 0x00, 0x03, 0x04, 0x00, 0x06, 0x01};
    ASSERT_TRUE(waitSent(kClimaRequest, forDeparture)) << frameLog();
    EXPECT_EQ(std::vector<Bytes>{forDeparture}, sent(kClimaRequest));
    ASSERT_TRUE(waitWaiting("SID_AC_LABEL_SET_CHARGEMODE_WAIT", from)) << key->log().substr(from);
    // Neither this section nor the next one carries charge mode 1; they differ in ventilation
    // alone. Each must cause one more question, and waiting for the first before sending the
    // second keeps the two counts apart.
    ASSERT_TRUE(sendSection(climate(1, 0, 2)));
    ASSERT_TRUE(waitSent(kInfoRequest, kClimaUpdate, before + 1)) << frameLog();
    ASSERT_TRUE(sendSection(climate(1, 0, 0)));
    ASSERT_TRUE(waitSent(kInfoRequest, kClimaUpdate, before + 2)) << frameLog();
    EXPECT_EQ(std::string::npos, key->log().find("update Waiting page", from)) << "no result yet";
    ASSERT_TRUE(sendSection(climate(1, 1)));
    const size_t shown = page::waitLine(dir(), kWaiting, "SID_AC_LABEL_SET_CHARGEMODE_SUCCESS", from, kPageWaitMs);
    ASSERT_NE(std::string::npos, shown) << key->log().substr(from);
    ASSERT_NE(std::string::npos, page::waitDump(dir(), kHybrid, shown, kPageWaitMs)) << "back on state 9";
    // A late confirming update finds nothing pending.
    const size_t late = logSize();
    const size_t updates = climaUpdates();
    ASSERT_TRUE(sendSection(climate(1, 1, 2)));
    // This line shows that the late section was handled. Without it the two checks below would
    // pass simply because nothing had happened yet.
    ASSERT_NE(std::string::npos, key->waitLog("eCurStatus:0", late));
    EXPECT_EQ(updates, climaUpdates());
    EXPECT_EQ(std::string::npos, key->log().find("showHero421Success", late));
}

TEST_F(ChargeMode, WithTimer4ActiveOkSendsTimer4)
{
    // Id 7 is timer 4, as id 4 is timer 1. No option is tapped, so OK confirms the charge-now mode
    // the vehicle already has and still sends a request.
    ASSERT_NO_FATAL_FAILURE(openChargeMode("", {timer(7, 0x7F, 7, 15, true)}));
    tap(120, kOkY);
    const Bytes now{0x04, 0x7F, 0x00, 0x03, 0x07, 0x0F, 0x07, 0x01};
    // Timer 4 fires on Monday 07:15, after timer 1; it is sent all the same.
    ASSERT_TRUE(waitSent(kClimaRequest, now)) << frameLog();
    EXPECT_EQ(std::vector<Bytes>{now}, sent(kClimaRequest));
}

TEST_F(ChargeMode, NoTimerActiveOkSendsNothingAlsoAfterAnEarlierOk)
{
    ASSERT_NO_FATAL_FAILURE(openChargeMode());
    tap(120, kOkY);
    const Bytes now{0x04, 0x01, 0x00, 0x03, 0x04, 0x00, 0x06, 0x01};
    ASSERT_TRUE(waitSent(kClimaRequest, now)) << frameLog();
    // No answer: the waiting page gives up after 20 s and closes 5 s later.
    ASSERT_NE(std::string::npos, key->waitLog("preconditionErrorOverlayTimeout", 0, 40000));
    ASSERT_TRUE(sendSection(timer(4, 0x01, 6, 0, false)));
    ASSERT_TRUE(sendSection(timer(5, 0x02, 6, 0, false)));
    const size_t from = logSize();
    tap(120, kOkY);
    // The log line proves that OK was taken. The list after it then shows that the earlier request
    // was neither repeated nor replaced by one for an inactive timer.
    ASSERT_NE(std::string::npos, key->waitLog("no departure timer active", from)) << key->log().substr(from);
    EXPECT_EQ(std::vector<Bytes>{now}, sent(kClimaRequest));
}

TEST_F(ChargeMode, OptionTextsArePlacedByTheirLineCount)
{
    ASSERT_NO_FATAL_FAILURE(rewordText(board.dir(), standin::standInText("LS_AC_LABEL_PHEV_CHARGEMODE_CHARGENOW"),
                                       "Charge now at once"));
    ASSERT_NO_FATAL_FAILURE(openChargeMode());
    const std::string log = key->log();
    // Both texts end up centred on their option: 84 plus half of 50 is 109, close to the tap place
    // 110, and 178 plus half of 25 is about 190. Only option 0 was reworded, so option 1 keeps its
    // single line.
    EXPECT_NE(std::string::npos, log.find("option 0: 2 lines at y 84, height 50")) << log;
    EXPECT_NE(std::string::npos, log.find("option 1: 1 lines at y 178, height 25")) << log;
}

TEST_F(ChargeMode, LeavingWithoutOkShowsTheVehiclesModeOnReturn)
{
    ASSERT_NO_FATAL_FAILURE(openChargeMode());
    tap(120, kForDepartureY);
    size_t from = logSize();
    ASSERT_EQ(0, key->input("key 104"));
    ASSERT_NE(std::string::npos, page::waitDump(dir(), kHybrid, from, kPageWaitMs));
    from = logSize();
    ASSERT_NO_FATAL_FAILURE(toChargeMode());
    // The choice made before the back key is dropped: the page takes 0 from the vehicle's data
    // again, and no request was sent on the way.
    EXPECT_NE(std::string::npos, key->waitLog("chargeForDeparture:0", from));
    EXPECT_TRUE(sent(kClimaRequest).empty());
}

// --- The demo vehicle ---------------------------------------------------------------

TEST_F(HybridScreens, DemoHybridCheckBoxRoundTripSucceedsUnaided)
{
    std::string demo = readText(std::string(KEY_SOURCE_DIR) + "/sim/mcu/demo_hybrid.mcu");
    ASSERT_FALSE(demo.empty());
    ASSERT_NO_FATAL_FAILURE(startScript(sunday(), demo));
    ASSERT_NE(std::string::npos, toMainPage()) << key->log();
    size_t climaEvents = 0;
    // The page is opened only after four climate events have arrived, so the tap acts on data from
    // the demo vehicle. The increment keeps the next wait from finding the same event again.
    for (int i = 0; i < 4; ++i) {
        climaEvents = key->waitLog("event_type = 1 action = 10 ", climaEvents);
        ASSERT_NE(std::string::npos, climaEvents) << key->log();
        ++climaEvents;
    }
    ASSERT_NE(std::string::npos, toHybridPage()) << key->log();
    const size_t from = logSize();
    tap(kCheckX, kCheckY);
    // The demo starts with climatisation at departure on, so this tap switches it off. The answer
    // comes from the demo script itself; the test sends no section.
    EXPECT_TRUE(waitWaiting("SID_AC_LABEL_CLIMATIZEDEPARTURE_DEACTIVATE_SUCCESS", from)) << key->log().substr(from);
    ASSERT_NE(std::string::npos, key->waitLog("stop Waiting page", from));
    // The closing page drops the touches queued meanwhile.
    ASSERT_NO_FATAL_FAILURE(toChargeMode());
}

}  // namespace
