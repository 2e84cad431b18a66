// The plug-in hybrid's climate and charge-mode pages for the gallery: the
// real keyapp beside mcusim, reached by frames and input as a user reaches
// them.
#include "climate_screens.h"

#include "gallery.h"
#include "local_time.h"
#include "page_dump.h"
#include "picture.h"
#include "standin_texts.h"

#include <gtest/gtest.h>

using namespace keytest;
using namespace climatetest;

namespace {

using Frames = std::vector<vehicle::Frame>;

constexpr const char* kHybrid = "Hero42";
constexpr const char* kWaiting = "limateFeedbackScreen";
constexpr int kHybridState = 9;
constexpr int kChargeModeState = 10;
constexpr int kWaitingState = 36;
constexpr unsigned kHybridMotor = 9;

// A Sunday evening.
time_t sunday()
{
    // At 23:00 a timer set for 06:45 is next due 7 h 45 min later, on Monday, which is why the
    // captions expect "Mo.".
    return localTime(2026, 12, 13, 23, 0, 0);
}

// The arguments are positional and mostly bare numbers in the tests: climate(1, 1, 2) is departure
// 1, charge mode 1, ventilation 2, status 0.
vehicle::Frame climate(unsigned departure, unsigned chargeMode, unsigned ventilation = 0, unsigned status = 0)
{
    vehicle::Clima c;
    c.departure = departure;
    c.chargeMode = chargeMode;
    c.ventilation = ventilation;
    c.status = status;
    return vehicle::clima(c);
}

vehicle::Frame startPossible()
{
    vehicle::Range r;
    r.b12Hi2 = 1;
    r.fuel = 40;
    return vehicle::range(r);
}

// A failed ASSERT in one of these helpers returns from the helper only. The tests therefore wrap
// each call in ASSERT_NO_FATAL_FAILURE, or they would go on tapping on the wrong page.
class HybridGallery : public ClimateScreens {
protected:
    // The name serves twice: "hybrid-no-timer" is saved as tmp/hybrid-no-timer.png and added to
    // the gallery as "climate-hybrid-no-timer", so it must be unique. Without a screenshot the
    // helper stops; a failed add is reported and the test goes on.
    void shot(const std::string& name, int state, const std::string& caption)
    {
        Picture screen;
        const std::string file = dir() + "/tmp/" + name + ".png";
        ASSERT_TRUE(key->screenshot(file, screen)) << name;
        EXPECT_TRUE(gallery::add({"climate-" + name, state, caption}, file)) << name;
    }

    // Starts the keyapp, goes to the main page and from there to the hybrid page, so it comes
    // first in a test. The extra string goes to startWith unchanged; tests use it for the
    // vehicle's replies to requests.
    void open(Frames frames, const std::string& extra = "", bool twelveHour = false)
    {
        // The start-possible frame goes in front, so a test's own frames follow it. The list is a
        // copy, and the caller's stays as it was.
        frames.insert(frames.begin(), startPossible());
        ASSERT_NO_FATAL_FAILURE(startWith(sunday(), frames, extra, 0, kHybridMotor, twelveHour));
        ASSERT_NE(std::string::npos, toMainPage()) << key->log();
        // The log position is taken before the tap. Taken later, it could miss a dump the tap has
        // already caused; a search from the log's start could match an older one.
        const size_t from = logSize();
        tap(120, 200);
        ASSERT_NE(std::string::npos, page::waitDump(dir(), kHybrid, from, kPageWaitMs)) << key->log();
    }

    // The same tap serves for starting and stopping; the climate state last received decides which
    // question appears.
    void openConfirmation()
    {
        const size_t from = logSize();
        tap(120, 250);
        ASSERT_NE(std::string::npos, key->waitLog("hPrimary:", from));
    }

    // This taps the same spot as open does on the main page, so it works only once the hybrid page
    // is up.
    void toChargeMode()
    {
        const size_t from = logSize();
        tap(120, 200);
        ASSERT_NE(std::string::npos, key->waitLog("hero421 start", from, kPageWaitMs));
    }
};

TEST_F(HybridGallery, NoTimerAndOutOfRange)
{
    ASSERT_NO_FATAL_FAILURE(open({timer(4, 0x1F, 6, 45, false), climate(0, 0)}));
    ASSERT_NO_FATAL_FAILURE(
        shot("hybrid-no-timer", kHybridState, "No departure timer active: no next departure, check box greyed"));
    // Replies to the key's connection checks are switched off first, so that none contradicts the
    // out-of-range section sent next.
    ASSERT_TRUE(mcuLine("on 0x85 none"));
    vehicle::Connection away;
    away.inRange = 0;
    const size_t from = logSize();
    ASSERT_TRUE(sendSection(vehicle::connection(away)));
    // Waiting for the disabled button makes sure the page has taken in the section before the
    // picture is taken.
    ASSERT_NE(std::string::npos, page::waitLine(dir(), kHybrid, "chargeModeButton:disabled", from, kPageWaitMs));
    ASSERT_NO_FATAL_FAILURE(shot("hybrid-out-of-range", kHybridState, "Out of range: every control greyed"));
}

TEST_F(HybridGallery, NextDepartureCheckBoxAndConfirmations)
{
    // The reply is tied to one exact request: departure on, with timer 4 unchanged at 06:45.
    // Ticking the check box must produce just that request to be answered with climate(1, 1).
    ASSERT_NO_FATAL_FAILURE(open({timer(4, 0x1F, 6, 45, true), timer(7, 0x7F, 7, 15, false), climate(0, 1)},
                                 vehicle::reply(vehicle::departureRequest(1, 1, 4, 0x1F, 6, 45, true), climate(1, 1))));
    ASSERT_NO_FATAL_FAILURE(shot("hybrid-next-departure", kHybridState,
                                 "Timer 1 fires next: Mo. 06:45; charge for departure"));
    ASSERT_NO_FATAL_FAILURE(openConfirmation());
    ASSERT_NO_FATAL_FAILURE(shot("hybrid-confirm-start", kHybridState, "Climatise now? confirmation"));
    // This tap leaves the question without a start, so the next one reaches the check box on the
    // page below.
    tap(120, 265);
    size_t from = logSize();
    tap(30, 156);
    // The waiting page must be gone before the next section is sent, since the wait after it looks
    // for a dump of the hybrid page.
    ASSERT_NE(std::string::npos, key->waitLog("stop Waiting page", from, kPageWaitMs));
    from = logSize();
    ASSERT_TRUE(sendSection(climate(1, 1, 2)));
    ASSERT_NE(std::string::npos, page::waitLine(dir(), kHybrid, "climate_checkbox_active.png", from, kPageWaitMs));
    ASSERT_NO_FATAL_FAILURE(
        shot("hybrid-checkbox-on", kHybridState, "Climatisation at departure on; the climate running: Stop"));
    ASSERT_NO_FATAL_FAILURE(openConfirmation());
    ASSERT_NO_FATAL_FAILURE(shot("hybrid-confirm-stop", kHybridState, "Climate on: stop? confirmation"));
}

TEST_F(HybridGallery, NextDepartureTwelveHour)
{
    // Hour 13 shows the conversion to 01:00 pm. At 23:00 on Sunday that hour has passed, so the
    // next departure is Monday's.
    ASSERT_NO_FATAL_FAILURE(open({timer(4, 0, 13, 0, true), climate(1, 0)}, "", true));
    ASSERT_NO_FATAL_FAILURE(shot("hybrid-next-departure-twelve-hour", kHybridState, "12-hour clock: Mo. 01:00 pm"));
}

TEST_F(HybridGallery, RefusedStart)
{
    // The vehicle answers the start request with status 2 and nothing running, and the waiting
    // page turns that status into SID_AC_LABEL_ERROR_02.
    ASSERT_NO_FATAL_FAILURE(
        open({timer(4, 0x1F, 6, 45, true)}, vehicle::reply(vehicle::ventilationRequest(true), climate(0, 0, 0, 2))));
    ASSERT_NO_FATAL_FAILURE(openConfirmation());
    const size_t from = logSize();
    tap(120, 210);
    ASSERT_NE(std::string::npos, page::waitLine(dir(), kWaiting, "SID_AC_LABEL_ERROR_02", from, kPageWaitMs));
    ASSERT_NO_FATAL_FAILURE(shot("waiting-refused", kWaitingState, "Start refused, status 2, with Done"));
}

TEST_F(HybridGallery, ChargeModes)
{
    ASSERT_NO_FATAL_FAILURE(open({timer(4, 0x1F, 6, 45, true), climate(1, 0)}));
    ASSERT_NO_FATAL_FAILURE(toChargeMode());
    ASSERT_NO_FATAL_FAILURE(shot("chargemode-now", kChargeModeState, "The vehicle charges now"));
    // This only moves the choice to the other option. OK is not tapped, so the picture shows a
    // choice not yet confirmed.
    tap(120, 190);
    ASSERT_NO_FATAL_FAILURE(shot("chargemode-departure", kChargeModeState, "Charge for departure chosen, before OK"));
}

TEST_F(HybridGallery, ChargeModeTwoLineText)
{
    // The text is replaced before open starts the keyapp, so the page is laid out with the longer
    // wording from the beginning.
    ASSERT_NO_FATAL_FAILURE(rewordText(board.dir(), standin::standInText("LS_AC_LABEL_PHEV_CHARGEMODE_CHARGENOW"),
                                       "Charge now at once"));
    ASSERT_NO_FATAL_FAILURE(open({timer(4, 0x1F, 6, 45, true), climate(1, 0)}));
    ASSERT_NO_FATAL_FAILURE(toChargeMode());
    ASSERT_NO_FATAL_FAILURE(shot("chargemode-two-line", kChargeModeState, "An option text of two lines"));
}

}  // namespace
