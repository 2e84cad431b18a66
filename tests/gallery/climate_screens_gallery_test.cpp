// The climate screens' shots for the gallery: the real keyapp beside
// mcusim, reached by frames and input as a user reaches them.
#include "climate_screens.h"

#include "gallery.h"
#include "local_time.h"
#include "page_dump.h"
#include "picture.h"

#include <gtest/gtest.h>

using namespace keytest;
using namespace climatetest;

namespace {

using Frames = std::vector<vehicle::Frame>;

constexpr const char* kWaiting = "limateFeedbackScreen";
constexpr int kMainState = 3;
constexpr int kDetailState = 6;
constexpr int kWaitingState = 36;

// At 10:00 a timer set for 08:00 has passed for the day and is next due on Thursday, 22 hours
// later, while one set for 18:45 is still ahead today.
time_t wednesday()
{
    return localTime(2026, 12, 16, 10, 0, 0);
}

// The first argument is heating, and the other climate fields keep their defaults. In these tests
// climate(2) reports a running climate, and climate(0, 4) a refused start with status 4.
vehicle::Frame climate(unsigned heating, unsigned status = 0)
{
    vehicle::Clima c;
    c.heating = heating;
    c.status = status;
    return vehicle::clima(c);
}

class ClimateGallery : public ClimateScreens {
protected:
    // The state is stored with the picture as the caller gives it; nothing here compares it with
    // the page on screen. A test must therefore wait for its page before it calls this.
    void shot(const std::string& name, int state, const std::string& caption)
    {
        Picture screen;
        const std::string file = dir() + "/tmp/" + name + ".png";
        ASSERT_TRUE(key->screenshot(file, screen)) << name;
        EXPECT_TRUE(gallery::add({"climate-" + name, state, caption}, file)) << name;
    }

    // The detail page is reached through the main page, so the order matters, and startWith must
    // have run before.
    void toDetail()
    {
        ASSERT_NE(std::string::npos, toMainPage()) << key->log();
        ASSERT_NE(std::string::npos, toDetailPage()) << key->log();
    }

    // Needs the detail page in front. It returns once the log shows the confirmation, so a tap
    // that follows meets its buttons and not the page below.
    void openConfirmation()
    {
        const size_t from = logSize();
        tap(120, 250);
        ASSERT_NE(std::string::npos, key->waitLog("hPrimary:", from));
    }

    // Looks for a text's ID, not its wording, in the waiting page's dump, so the tests don't
    // depend on the language. Take from before the tap that opens the page, or a quick dump may be
    // missed.
    void waitFor(const char* sid, size_t from, int timeoutMs = 20000)
    {
        ASSERT_NE(std::string::npos, page::waitLine(dir(), kWaiting, sid, from, timeoutMs)) << sid;
    }
};

TEST_F(ClimateGallery, MainPageWithoutAndWithATimer)
{
    ASSERT_NO_FATAL_FAILURE(startWith(wednesday(), {timer(4, 0x1F, 8, 0, false)}));
    ASSERT_NE(std::string::npos, toMainPage()) << key->log();
    ASSERT_NO_FATAL_FAILURE(shot("main-settimer", kMainState, "No timer active: the invitation to set one"));
    // The keyapp is already running here, so this also shows that the main page follows a timer
    // change without being opened again.
    const size_t from = logSize();
    ASSERT_TRUE(sendSection(timer(4, 0x1F, 8, 0, true)));
    ASSERT_NE(std::string::npos, page::waitLine(dir(), "Hero4", "08:00", from));
    ASSERT_NO_FATAL_FAILURE(shot("main-next-timer", kMainState, "Timer 1 fires next: Thursday 08:00"));
}

TEST_F(ClimateGallery, MainPageTwelveHourClock)
{
    // The bare values after the empty reply string are power state 0, motor 0 and the 12-hour
    // clock switched on, which turns 18:45 into 06:45 PM.
    ASSERT_NO_FATAL_FAILURE(startWith(wednesday(), {timer(5, 0x7F, 18, 45, true)}, "", 0, 0, true));
    ASSERT_NE(std::string::npos, toMainPage()) << key->log();
    ASSERT_NO_FATAL_FAILURE(shot("main-next-timer-twelve-hour", kMainState, "12-hour clock: 06:45 PM"));
}

TEST_F(ClimateGallery, MainPageOfAPlugInHybrid)
{
    // The section is built by hand because climate() sets only heating and status, and this page
    // needs the departure field.
    vehicle::Clima departure;
    departure.departure = 1;
    ASSERT_NO_FATAL_FAILURE(startWith(wednesday(),
                                      {timer(4, 0x1F, 6, 45, true), timer(5, 0x20, 9, 0, true), vehicle::clima(departure)},
                                      "", 0, 9));
    ASSERT_NE(std::string::npos, toMainPage()) << key->log();
    ASSERT_NO_FATAL_FAILURE(
        shot("main-hybrid", kMainState, "Plug-in hybrid, climate off: planning picture and the departure fan"));
}

TEST_F(ClimateGallery, DetailPageConfirmationsAndAStartThatSucceeds)
{
    // The start request is answered with heating 2. The rest of the test depends on it: the
    // success text, the stop question and the animated main page.
    ASSERT_NO_FATAL_FAILURE(startWith(wednesday(), demoTimers(),
                                      vehicle::reply(vehicle::ventilationRequest(true), climate(2))));
    ASSERT_NO_FATAL_FAILURE(toDetail());
    ASSERT_NO_FATAL_FAILURE(shot("detail-in-range", kDetailState, "In range: timers and start now"));
    ASSERT_NO_FATAL_FAILURE(openConfirmation());
    ASSERT_NO_FATAL_FAILURE(shot("detail-confirm-start", kDetailState, "Start now? confirmation"));
    const size_t from = logSize();
    tap(120, 220);
    ASSERT_NO_FATAL_FAILURE(waitFor("SID_AC_LABEL_TIMER_START_SUCCESS", from));
    ASSERT_NO_FATAL_FAILURE(shot("waiting-success", kWaitingState, "Climatisation started"));
    // The success page closes by itself, without a tap. The search can reuse the position from
    // before the tap, because the page's end is logged after its text.
    ASSERT_NE(std::string::npos, key->waitLog("stop Waiting page", from));
    ASSERT_NO_FATAL_FAILURE(openConfirmation());
    ASSERT_NO_FATAL_FAILURE(shot("detail-confirm-stop", kDetailState, "Climatisation on: stop? confirmation"));
    // The first key press closes the confirmation and the second leaves the detail page. The log
    // position is taken between them, so only a main page dump after the second press counts.
    ASSERT_EQ(0, key->input("key 104"));
    const size_t back = logSize();
    ASSERT_EQ(0, key->input("key 104"));
    ASSERT_NE(std::string::npos, page::waitDump(dir(), "Hero4", back)) << key->log().substr(back);
    ASSERT_NO_FATAL_FAILURE(shot("main-animated", kMainState, "Heating on: the picture is animated"));
}

TEST_F(ClimateGallery, DetailPageLockedRows)
{
    // Timers 4 and 7 are both active: 7 is the additional timer, and while it is on, the rows of
    // timers 1 and 2 are locked.
    ASSERT_NO_FATAL_FAILURE(startWith(wednesday(), {timer(4, 0x1F, 8, 0, true), timer(7, 0x7F, 7, 0, true)}));
    ASSERT_NO_FATAL_FAILURE(toDetail());
    ASSERT_NO_FATAL_FAILURE(
        shot("detail-additional-active", kDetailState, "Additional timer active: timers 1 and 2 greyed"));
    // The vehicle no longer answers the key's connection checks.
    ASSERT_TRUE(mcuLine("on 0x85 none"));
    vehicle::Connection away;
    away.inRange = 0;
    const size_t from = logSize();
    ASSERT_TRUE(sendSection(vehicle::connection(away)));
    ASSERT_NE(std::string::npos, page::waitLine(dir(), "Hero41", "startButton:disabled", from));
    ASSERT_NO_FATAL_FAILURE(shot("detail-out-of-range", kDetailState, "Out of range: everything locked"));
}

TEST_F(ClimateGallery, WaitingPageWarningAndErrors)
{
    const vehicle::Frame on = vehicle::timerRequest(4, 0x1F, 8, 0, true);
    // Two replies are joined into one string. The timer request asks for 08:00 but is answered
    // with 07:00, so the timer is on at another time and the page warns; the start request is
    // answered with status 4.
    ASSERT_NO_FATAL_FAILURE(startWith(wednesday(), {timer(4, 0x1F, 8, 0, false), timer(7, 0x7F, 7, 0, false)},
                                      vehicle::reply(on, timer(4, 0x1F, 7, 0, true)) +
                                          vehicle::reply(vehicle::ventilationRequest(true), climate(0, 4))));
    ASSERT_NO_FATAL_FAILURE(toDetail());
    size_t from = logSize();
    tap(30, 164);
    ASSERT_NO_FATAL_FAILURE(waitFor("SID_AC_LABEL_TIMER_ERROR", from));
    ASSERT_NO_FATAL_FAILURE(shot("waiting-warning", kWaitingState, "Timer kept at another time: the warning"));
    // The warning page has to close before the confirmation can be opened on the detail page.
    ASSERT_NE(std::string::npos, key->waitLog("stop Waiting page", from));
    ASSERT_NO_FATAL_FAILURE(openConfirmation());
    // A new position keeps the wait for the error away from the dumps of the warning page before
    // it.
    from = logSize();
    tap(120, 220);
    ASSERT_NO_FATAL_FAILURE(waitFor("SID_AC_LABEL_ERROR_04", from));
    ASSERT_NO_FATAL_FAILURE(shot("waiting-error", kWaitingState, "Start refused, error 4, with Done"));
}

TEST_F(ClimateGallery, WaitingPagePowerStateError)
{
    ASSERT_NO_FATAL_FAILURE(
        startWith(wednesday(), demoTimers(), vehicle::reply(vehicle::ventilationRequest(true), climate(0)), 9));
    ASSERT_NO_FATAL_FAILURE(toDetail());
    ASSERT_NO_FATAL_FAILURE(openConfirmation());
    const size_t from = logSize();
    tap(120, 220);
    ASSERT_NO_FATAL_FAILURE(waitFor("SID_AC_LABEL_ERROR_ST_PWF", from));
    ASSERT_NO_FATAL_FAILURE(shot("waiting-stpwf-error", kWaitingState, "Nothing on in power state 9, with Done"));
}

TEST_F(ClimateGallery, WaitingPageWaitAndTimerError)
{
    // No replies are given, so the timer request stays unanswered and the page runs into its
    // timeout.
    ASSERT_NO_FATAL_FAILURE(startWith(wednesday(), demoTimers()));
    ASSERT_NO_FATAL_FAILURE(toDetail());
    const size_t from = logSize();
    tap(30, 92);
    ASSERT_NO_FATAL_FAILURE(waitFor("SID_AC_LABEL_TIMER_ACTIVATE_WAIT", from));
    ASSERT_NO_FATAL_FAILURE(shot("waiting-wait", kWaitingState, "Activating the additional timer: spinner"));
    // The page gives up after 20 s, so the default wait of 20000 ms would be too tight; 30000
    // leaves a margin. The text is the same one that a timer kept at another time brings up.
    ASSERT_NO_FATAL_FAILURE(waitFor("SID_AC_LABEL_TIMER_ERROR", from, 30000));
    ASSERT_NO_FATAL_FAILURE(shot("waiting-timer-error", kWaitingState, "No answer after 20 s"));
}

}  // namespace
