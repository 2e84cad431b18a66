// The climate detail page in the real keyapp: the requests its check boxes
// and start button send as mcusim receives them, and the round trips from a
// request through the vehicle's answer to the waiting page's result.
#include "climate_screens.h"

#include "local_time.h"
#include "page_dump.h"
#include "standin_images.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace keytest;
using namespace climatetest;

namespace {

constexpr uint16_t kClimaRequest = 0x50;
constexpr uint16_t kInfoRequest = 0x55;
const Bytes kClimaUpdate{0x00, 0x00, 0x10};
constexpr const char* kWaiting = "limateFeedbackScreen";
constexpr int kBackKey = 104;

// The detail page's places: the rows' check boxes (the additional timer's
// first), the start button and the confirmation's buttons.
constexpr int kCheckX = 30;
constexpr int kAdditionalCheckY = 92;
constexpr int kTimer1CheckY = 164;
constexpr int kTimer1RowY = 170;
constexpr int kTimer2CheckYScrolled = 168;
constexpr int kStartY = 250;
constexpr int kConfirmY = 220;
constexpr int kDoneY = 270;

// A Wednesday morning.
time_t wednesday()
{
    return localTime(2026, 12, 16, 10, 0, 0);
}

Bytes request(const vehicle::Frame& f)
{
    return f.payload;
}

vehicle::Frame climate(unsigned heating, unsigned status = 0, unsigned ventilation = 0)
{
    vehicle::Clima c;
    c.heating = heating;
    c.status = status;
    c.ventilation = ventilation;
    return vehicle::clima(c);
}

using Frames = std::vector<vehicle::Frame>;

Frames with(Frames frames, const vehicle::Frame& more)
{
    frames.push_back(more);
    return frames;
}

struct FrameCase {
    const char* name;
    Frames timers;
    std::string extra;
    // What the user does on the detail page.
    std::function<void(ClimateScreens&)> act;
    // The one request sent: the act's, or the proof that the act sent
    // nothing (a later act that does send).
    Bytes expected;
    std::function<void(ClimateScreens&)> proof;
};

void confirmStart(ClimateScreens& t)
{
    const size_t from = t.logSize();
    t.tap(120, kStartY);
    ASSERT_NE(std::string::npos, t.keyapp().waitLog("hPrimary:", from));
    t.tap(120, kConfirmY);
}

std::vector<FrameCase> frameCases()
{
    const Frames demo = demoTimers();
    return {
        {"Timer1CheckBox", demo, "", [](ClimateScreens& t) { t.tap(kCheckX, kTimer1CheckY); },
         request(vehicle::timerRequest(4, 0x1F, 8, 0, false)), nullptr},
        {"Timer2CheckBoxAfterScrolling", demo, "",
         [](ClimateScreens& t) {
             ASSERT_EQ(0, t.keyapp().input("drag 120 200 120 120"));
             t.tap(kCheckX, kTimer2CheckYScrolled);
         },
         request(vehicle::timerRequest(5, 0x60, 6, 30, true)), nullptr},
        {"StartConfirmed", demo, "", confirmStart, request(vehicle::ventilationRequest(true)), nullptr},
        {"StopConfirmed", with(demo, climate(2)), "", confirmStart,
         request(vehicle::ventilationRequest(false)), nullptr},
        {"InvalidRecordSendsNothing",
         Frames{timer(4, 0x1F, 25, 0, true), timer(7, 0x7F, 7, 0, false)}, "",
         [](ClimateScreens& t) { t.tap(kCheckX, kTimer1CheckY); }, request(vehicle::timerRequest(7, 0x7F, 7, 0, true)),
         [](ClimateScreens& t) { t.tap(kCheckX, kAdditionalCheckY); }},
        {"RowsLockedWhileTheAdditionalTimerIsActive", with(demo, timer(7, 0x7F, 7, 0, true)), "",
         [](ClimateScreens& t) {
             t.tap(kCheckX, kTimer1CheckY);
             t.tap(150, kTimer1RowY);
         },
         request(vehicle::timerRequest(7, 0x7F, 7, 0, false)),
         [](ClimateScreens& t) { t.tap(kCheckX, kAdditionalCheckY); }},
        {"DragOverSixPixelsSendsNothing", demo, "",
         [](ClimateScreens& t) { ASSERT_EQ(0, t.keyapp().input("drag 30 160 30 172")); },
         request(vehicle::timerRequest(4, 0x1F, 8, 0, false)),
         [](ClimateScreens& t) { t.tap(kCheckX, kTimer1CheckY); }},
    };
}

class DetailFrames : public ClimateScreens, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(DetailFrames, OneRequestAfterTheWait)
{
    const FrameCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(startWith(wednesday(), c.timers, c.extra));
    ASSERT_NE(std::string::npos, toMainPage()) << key->log();
    ASSERT_NE(std::string::npos, toDetailPage()) << key->log();
    const size_t from = logSize();
    ASSERT_NO_FATAL_FAILURE(c.act(*this));
    if (c.proof) {
        ASSERT_NO_FATAL_FAILURE(c.proof(*this));
    }
    ASSERT_TRUE(waitSent(kClimaRequest, c.expected)) << frameLog();
    EXPECT_EQ(std::vector<Bytes>{c.expected}, sent(kClimaRequest));
    EXPECT_EQ(std::string::npos, key->log().find("to state:7", from)) << "a locked row opens nothing";
}

INSTANTIATE_TEST_SUITE_P(ClimateDetail, DetailFrames, ::testing::ValuesIn(frameCases()),
                         [](const ::testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.name); });

TEST_F(ClimateScreens, OutOfRangeEverythingIsLockedUntilTheVehicleIsBack)
{
    vehicle::Connection away;
    away.inRange = 0;
    ASSERT_NO_FATAL_FAILURE(startWith(wednesday(), demoTimers()));
    // The vehicle no longer answers the key's connection checks.
    ASSERT_TRUE(mcuLine("on 0x85 none"));
    ASSERT_TRUE(sendSection(vehicle::connection(away)));
    ASSERT_NE(std::string::npos, toMainPage()) << key->log();
    const size_t from = logSize();
    ASSERT_NE(std::string::npos, toDetailPage()) << key->log();
    // An answer to a connection check asked before the vehicle fell silent
    // may still put it back in range for a moment: the page locks once the
    // key's own check has failed.
    const char* const lockedWidgets[] = {"startButton:disabled", "checkbox1:disabled",   "checkbox2:disabled",
                                         "checkbox3:disabled",   "timer1Button:disabled", "timer3Button:disabled"};
    for (const char* locked : lockedWidgets) {
        ASSERT_NE(std::string::npos, page::waitLine(dir(), "Hero41", locked, from, kPageWaitMs)) << locked;
    }
    const std::vector<std::string> shown = page::lastDump(dir(), from, "Hero41");
    for (const char* locked : lockedWidgets) {
        EXPECT_NE(shown.end(), std::find(shown.begin(), shown.end(), locked)) << locked;
    }
    tap(kCheckX, kTimer1CheckY);
    tap(120, kStartY);
    const size_t back = logSize();
    ASSERT_TRUE(sendSection(vehicle::connection({})));
    ASSERT_NE(std::string::npos, page::waitLine(dir(), "Hero41", "checkbox1:enabled", back));
    tap(kCheckX, kTimer1CheckY);
    const Bytes off = request(vehicle::timerRequest(4, 0x1F, 8, 0, false));
    ASSERT_TRUE(waitSent(kClimaRequest, off)) << frameLog();
    EXPECT_EQ(std::vector<Bytes>{off}, sent(kClimaRequest));
}

TEST_F(ClimateScreens, BackWithTheConfirmationUpClosesOnlyIt)
{
    ASSERT_NO_FATAL_FAILURE(startWith(wednesday(), demoTimers()));
    ASSERT_NE(std::string::npos, toMainPage()) << key->log();
    ASSERT_NE(std::string::npos, toDetailPage()) << key->log();
    size_t from = logSize();
    tap(120, kStartY);
    ASSERT_NE(std::string::npos, key->waitLog("hPrimary:", from));
    from = logSize();
    ASSERT_EQ(0, key->input("key " + std::to_string(kBackKey)));
    // The key reaches the page through the key manager and the UI thread, a
    // range section through the link: the page may dump for a section before
    // it has the key, so sections go until a dump shows the confirmation
    // closed.
    std::vector<std::string> shown;
    const auto closed = [&] { return std::find(shown.begin(), shown.end(), "cancelButton:unvisible") != shown.end(); };
    for (int fuel = 40; fuel < 50 && !closed(); ++fuel) {
        const size_t at = logSize();
        vehicle::Range range;
        range.fuel = fuel;
        ASSERT_TRUE(sendSection(vehicle::range(range)));
        ASSERT_NE(std::string::npos, page::waitDump(dir(), "Hero41", at)) << "still the detail page";
        shown = page::lastDump(dir(), at, "Hero41");
    }
    EXPECT_NE(shown.end(), std::find(shown.begin(), shown.end(), "cancelButton:unvisible"));
    EXPECT_NE(shown.end(), std::find(shown.begin(), shown.end(), "startButton:enabled"));
    EXPECT_EQ(std::string::npos, key->log().find("to state:3", from));
}

// --- Round trips ---------------------------------------------------------------

class RoundTrips : public ClimateScreens {
protected:
    // To the detail page with the demo's timers, extra (reply rules) and
    // st_pwf.
    void open(const std::string& extra, unsigned stPwf = 0, const Frames& timers = demoTimers())
    {
        ASSERT_NO_FATAL_FAILURE(startWith(wednesday(), timers, extra, stPwf));
        ASSERT_NE(std::string::npos, toMainPage()) << key->log();
        ASSERT_NE(std::string::npos, toDetailPage()) << key->log();
    }

    // The stand-in colour of the picture shown at (x, y), 0 without a
    // screenshot.
    uint32_t colourAt(int x, int y)
    {
        Picture screen;
        const std::string file = dir() + "/tmp/shot.png";
        return key->screenshot(file, screen) ? screen.at(x, y) : 0;
    }

    static uint32_t colourOf(const char* image) { return standin::colourOf(image) & 0xFFFFFF; }

    // How often the key asked the vehicle for its climate data.
    size_t climaUpdates() const
    {
        const std::vector<Bytes> requests = sent(kInfoRequest);
        return static_cast<size_t>(std::count(requests.begin(), requests.end(), kClimaUpdate));
    }

    // The waiting page's lines after from, up to the end of the dump that
    // holds the line ending at shown, once that dump is written whole. The
    // waiting page's dumps have no footer.
    std::vector<std::string> waitingDump(size_t from, size_t shown) const
    {
        return page::dumpLines(dir(), from, kWaiting, page::waitDumpEnd(dir(), kWaiting, shown));
    }
};

TEST_F(RoundTrips, StartAnsweredWithHeatingOnSucceedsAndClosesByItself)
{
    const vehicle::Frame start = vehicle::ventilationRequest(true);
    ASSERT_NO_FATAL_FAILURE(open(vehicle::reply(start, climate(2))));
    const size_t from = logSize();
    ASSERT_NO_FATAL_FAILURE(confirmStart(*this));
    const size_t shown = page::waitLine(dir(), kWaiting, "SID_AC_LABEL_TIMER_START_SUCCESS", from);
    ASSERT_NE(std::string::npos, shown) << key->log().substr(from);
    const std::vector<std::string> dump = waitingDump(from, shown);
    ASSERT_GE(dump.size(), 5u);
    EXPECT_EQ("overlay_check_ok.png", dump[dump.size() - 5]);
    // The dump is written before the screen is drawn.
    EXPECT_TRUE(waitFor([&] { return colourAt(120, 270) == colourOf("background_overlay.png"); })) << "no Done button";
    ASSERT_NE(std::string::npos, key->waitLog("stopHero41Overlay", shown)) << "closed 5 s later";
    ASSERT_NE(std::string::npos, key->waitLog("stop Waiting page", shown));
    EXPECT_NE(std::string::npos, page::waitLine(dir(), "Hero41", "SID_AC_LABEL_STOP_BUTTON", from));
}

TEST_F(RoundTrips, RefusedStartShowsTheErrorCodeUntilDone)
{
    const vehicle::Frame start = vehicle::ventilationRequest(true);
    ASSERT_NO_FATAL_FAILURE(open(vehicle::reply(start, climate(0, 4))));
    const size_t from = logSize();
    ASSERT_NO_FATAL_FAILURE(confirmStart(*this));
    const size_t shown = page::waitLine(dir(), kWaiting, "SID_AC_LABEL_ERROR_04", from);
    ASSERT_NE(std::string::npos, shown) << key->log().substr(from);
    const std::vector<std::string> dump = waitingDump(from, shown);
    ASSERT_GE(dump.size(), 5u);
    EXPECT_EQ("overlay_triangle_white.png", dump[dump.size() - 5]);
    EXPECT_EQ("SID_AC_LABEL_ERROR_HEADLINE_ERROR", dump[dump.size() - 4]);
    // The dump is written before the screen is drawn.
    EXPECT_TRUE(waitFor([&] { return colourAt(120, 270) == colourOf("button_standard.png"); })) << "the Done button";
    tap(120, kDoneY);
    EXPECT_NE(std::string::npos, key->waitLog("disableACErrorChecking", shown));
    EXPECT_NE(std::string::npos, key->waitLog("stop Waiting page", shown));
}

// For 20 s after a start the vehicle's refusals still reach the user, each
// new error code once, also after the start's own result.
TEST_F(RoundTrips, RefusalsAfterAStartShowEachNewErrorCodeOnce)
{
    const vehicle::Frame start = vehicle::ventilationRequest(true);
    ASSERT_NO_FATAL_FAILURE(open(vehicle::reply(start, climate(2))));
    const size_t from = logSize();
    ASSERT_NO_FATAL_FAILURE(confirmStart(*this));
    const size_t success = page::waitLine(dir(), kWaiting, "SID_AC_LABEL_TIMER_START_SUCCESS", from);
    ASSERT_NE(std::string::npos, success) << key->log().substr(from);

    ASSERT_TRUE(sendSection(climate(2, 4)));
    const size_t first = page::waitLine(dir(), kWaiting, "SID_AC_LABEL_ERROR_04", success);
    ASSERT_NE(std::string::npos, first) << key->log().substr(success);
    ASSERT_TRUE(sendSection(climate(0, 4)));
    ASSERT_TRUE(sendSection(climate(0, 5)));
    ASSERT_NE(std::string::npos, page::waitLine(dir(), kWaiting, "SID_AC_LABEL_ERROR_05", first))
        << key->log().substr(first);
    const std::string after = key->log().substr(first);
    EXPECT_EQ(std::string::npos, after.find("SID_AC_LABEL_ERROR_04")) << "the same code shown twice";
}

TEST_F(RoundTrips, NothingOnYetInAWaitingPowerStateAsksAgain)
{
    const vehicle::Frame start = vehicle::ventilationRequest(true);
    ASSERT_NO_FATAL_FAILURE(open(vehicle::reply(start, climate(0)), 3));
    const size_t before = climaUpdates();
    ASSERT_NO_FATAL_FAILURE(confirmStart(*this));
    ASSERT_TRUE(waitSent(kInfoRequest, kClimaUpdate, before + 1)) << frameLog();
    EXPECT_EQ(std::string::npos, key->log().find("update Waiting page")) << "still waiting";
}

TEST_F(RoundTrips, NothingOnInAnotherPowerStateShowsThePowerStateError)
{
    const vehicle::Frame start = vehicle::ventilationRequest(true);
    ASSERT_NO_FATAL_FAILURE(open(vehicle::reply(start, climate(0)), 9));
    const size_t from = logSize();
    ASSERT_NO_FATAL_FAILURE(confirmStart(*this));
    const size_t shown = page::waitLine(dir(), kWaiting, "SID_AC_LABEL_ERROR_ST_PWF", from);
    ASSERT_NE(std::string::npos, shown) << key->log().substr(from);
    const std::vector<std::string> dump = waitingDump(from, shown);
    EXPECT_EQ("SID_AC_LABEL_ERROR_HEADLINE_ERROR", dump[dump.size() - 4]);
}

TEST_F(RoundTrips, AnswersForAnotherTimerAskAgainUntilTheRightOneComes)
{
    const vehicle::Frame on = vehicle::timerRequest(4, 0x1F, 8, 0, true);
    const Frames timers{timer(4, 0x1F, 8, 0, false), timer(7, 0x7F, 7, 0, false)};
    ASSERT_NO_FATAL_FAILURE(open(vehicle::reply(on, timer(5, 0x60, 6, 30, false)), 0, timers));
    const size_t before = climaUpdates();
    const size_t from = logSize();
    tap(kCheckX, kTimer1CheckY);
    ASSERT_TRUE(waitSent(kInfoRequest, kClimaUpdate, before + 1)) << frameLog();
    ASSERT_TRUE(sendSection(timer(6, 0x01, 9, 0, true)));
    ASSERT_TRUE(waitSent(kInfoRequest, kClimaUpdate, before + 2)) << frameLog();
    EXPECT_EQ(std::string::npos, key->log().find("update Waiting page", from)) << "no result yet";
    ASSERT_TRUE(sendSection(timer(4, 0x1F, 8, 0, true)));
    EXPECT_NE(std::string::npos, page::waitLine(dir(), kWaiting, "SID_AC_LABEL_TIMER_ACTIVATE_SUCCESS", from));
    EXPECT_EQ(before + 2, climaUpdates());
}

// The one test that waits the vehicle's 20 s out.
TEST_F(RoundTrips, NoAnswerShowsTheTimerErrorAfter20sAndClosesAfter5More)
{
    ASSERT_NO_FATAL_FAILURE(open(""));
    const size_t from = logSize();
    tap(kCheckX, kTimer1CheckY);
    ASSERT_NE(std::string::npos, page::waitLine(dir(), kWaiting, "SID_AC_LABEL_TIMER_DEACTIVATE_WAIT", from));
    // The key's own timers (20 s, then 5 s) run on the key's clock; under
    // emulation beside other tests the key reaches each state late, so the
    // waits are for the state, with room to spare.
    const size_t shown = page::waitLine(dir(), kWaiting, "SID_AC_LABEL_TIMER_ERROR", from, 90000);
    ASSERT_NE(std::string::npos, shown) << key->log().substr(from);
    const std::vector<std::string> dump = waitingDump(from, shown);
    ASSERT_GE(dump.size(), 5u);
    EXPECT_EQ("overlay_triangle_white.png", dump[dump.size() - 5]);
    // The dump is written before the screen is drawn. The overlay closes by
    // itself 5 s later, sooner than a screenshot under emulation beside
    // other tests may be taken: the button is looked for until it closed.
    EXPECT_TRUE(waitFor(
        [&] {
            return colourAt(120, 270) == colourOf("background_overlay.png") ||
                   key->log().find("preconditionErrorOverlayTimeout", shown) != std::string::npos;
        },
        60000))
        << "no Done button";
    ASSERT_NE(std::string::npos, key->waitLog("preconditionErrorOverlayTimeout", shown, 60000));
    EXPECT_NE(std::string::npos, key->waitLog("stop Waiting page", shown, 60000));
}

// The demo vehicle of scripts/run, as a user reaches its detail page.
TEST_F(ClimateScreens, DemoVehicleTimer1RoundTripSucceedsUnaided)
{
    std::string demo = readText(std::string(KEY_SOURCE_DIR) + "/sim/mcu/demo.mcu");
    ASSERT_FALSE(demo.empty());
    ASSERT_NO_FATAL_FAILURE(startScript(wednesday(), demo));
    ASSERT_NE(std::string::npos, toMainPage()) << key->log();
    // The demo's three timers have reached the info manager.
    size_t climaEvents = 0;
    for (int i = 0; i < 3; ++i) {
        climaEvents = key->waitLog("event_type = 1 action = 10 ", climaEvents);
        ASSERT_NE(std::string::npos, climaEvents) << key->log();
        ++climaEvents;
    }
    const size_t at = toDetailPage();
    ASSERT_NE(std::string::npos, at) << key->log();
    const std::vector<std::string> shown = page::lastDump(dir(), 0, "Hero41");
    EXPECT_NE(shown.end(), std::find(shown.begin(), shown.end(), "timerID:4  08:00 active"));
    const size_t from = logSize();
    tap(kCheckX, kTimer1CheckY);
    EXPECT_NE(std::string::npos, page::waitLine(dir(), kWaiting, "SID_AC_LABEL_TIMER_DEACTIVATE_SUCCESS", from));
    EXPECT_NE(std::string::npos, page::waitLine(dir(), "Hero41", "timerID:4  08:00 deactive", from));
}

}  // namespace
