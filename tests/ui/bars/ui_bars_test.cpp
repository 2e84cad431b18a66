// The status bar, the page footer, the background and the firmware dialog in
// the UI brought up as keyapp brings it up, acting on the info manager's
// events and the UI state machine's.
#include "background.h"
#include "bars_view.h"
#include "dialog.h"
#include "event_writer.h"
#include "im_events.h"
#include "indicatorbar.h"
#include "info_manager_slots.h"
#include "key_root.h"
#include "log_output.h"
#include "recording_pages.h"
#include "state.h"
#include "statehandler.h"
#include "statusbar.h"
#include "ui_activity.h"
#include "ui_core_rig.h"
#include "ui_harness.h"
#include "ui_services.h"

#include <lite/box.h>
#include <lite/image.h>
#include <lite/label.h>
#include <lite/window.h>

#include <gtest/gtest.h>

#include <stdio.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace keytest;
using namespace keytest::bars;

namespace {

// Offsets of single bytes in the info manager's image, which the setters below write directly.
constexpr int kVehicleTypeByte = 42;
constexpr int kClockCodingByte = 9;
// The footer's line on the screen: the indicator window at 290, the line at 8 in it.
constexpr int kFooterTop = 298;
// The clock label on the screen (the status window stands at 0, 0).
constexpr int kClockLeft = 60, kClockRight = 180, kClockTop = 4, kClockBottom = 30;

// Runs fn on the UI thread. The assertion returns only from this helper: after a failure the
// calling test goes on, so results captured by reference need a starting value.
void onUi(const std::function<void()>& fn)
{
    ASSERT_TRUE(uicore::onUi(fn));
}

// Queues an info manager event and waits until the UI thread delivered it.
void raise(uint32_t type, uint32_t action, intptr_t argument)
{
    add_event_notify(type, action, argument);
    ASSERT_TRUE(uicore::sync());
}

std::string batteryIcon()
{
    std::string name;
    onUi([&] { name = imageName(child(getStatusWindow(), kStatusBattery)); });
    return name;
}

// Replaces function N of the info manager, on the UI thread so that the change falls between two
// events and not inside one. Nothing here puts the former function back, so a replacement stays in
// force for the tests that follow. The functions passed in capture nothing; values they have to
// return sit in static variables.
template <int N, typename Fn>
void setSlot(Fn fn)
{
    onUi([fn] { im_slot<N>(getInfoManager()) = fn; });
}

// Writes the one byte atomically, as other threads may read the image meanwhile. The bars do not
// learn of it from the store: a test has to send an event afterwards.
void setVehicleType(uint8_t type)
{
    uint8_t* image = reinterpret_cast<uint8_t*>(&getInfoManager()->image);
    __atomic_store_n(&image[kVehicleTypeByte], type, __ATOMIC_RELAXED);
}

// The vehicle's coding of the clock: 12 or 24 hours.
void setTwelveHours(bool twelve)
{
    uint8_t* image = reinterpret_cast<uint8_t*>(&getInfoManager()->image);
    // Clears bits 4 and 5 and sets bit 4 for twelve hours, leaving the other bits of the byte as
    // they were: 0x25 becomes 0x15 for twelve hours and 0x05 for twenty-four.
    const uint8_t value = __atomic_load_n(&image[kClockCodingByte], __ATOMIC_RELAXED);
    __atomic_store_n(&image[kClockCodingByte], static_cast<uint8_t>((value & ~0x30) | (twelve ? 0x10 : 0)),
                     __ATOMIC_RELAXED);
}

// Measures spans of time. The monotonic clock does not jump when the time of day is set, which
// tests in this suite do.
int64_t monotonicMs()
{
    struct timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1000000;
}

// Sets the board's clock to hour:minute of today.
void setClock(int hour, int minute)
{
    // Starts from the board's own date and goes through local time both ways, so hour and minute
    // are what the clock label should read in the current time zone.
    time_t now = keyroot::now();
    struct tm local {};
    localtime_r(&now, &local);
    local.tm_hour = hour;
    local.tm_min = minute;
    // A full minute lies ahead from second 0, so the label does not move on by itself right after
    // the setting.
    local.tm_sec = 0;
    const struct timeval at{mktime(&local), 0};
    ASSERT_EQ(0, keyroot::setTimeOfDay(&at));
}

std::string logPath()
{
    return keyroot::resolve("/tmp/bars.log");
}

// Returns what follows the needle in each log line that holds it: "footer: " on a line ending in
// "footer: SID_CONNECTED" gives "SID_CONNECTED". The log is drained first, so that lines still
// queued are in the file. The file holds the output of earlier tests too, so callers compare with
// a count taken before their action.
std::vector<std::string> logLinesWith(const std::string& needle)
{
    keylog::drainNow();
    std::ifstream in(logPath());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        const size_t at = line.find(needle);
        if (at != std::string::npos) {
            lines.push_back(line.substr(at + needle.size()));
        }
    }
    return lines;
}

// Counts the lines of the command log that hold the needle, a line once however often it occurs
// there. A log that does not exist yet counts as 0. Commands of earlier tests are included, so
// callers compare with a count taken before.
size_t commandCount(const std::string& needle)
{
    std::ifstream in(keyroot::resolve("/var/log/commands.log"));
    size_t n = 0;
    for (std::string line; std::getline(in, line);) {
        n += line.find(needle) != std::string::npos ? 1 : 0;
    }
    return n;
}

// Brings the UI up once for the whole suite, with the log started first so that the bring-up is
// logged as well. The tests work on the same windows and state machine, so what one leaves
// changed, the next one finds; tests that switch the page or fit parking set it back at their end.
class Bars : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(0, keylog::startOutput(logPath().c_str()));
        ASSERT_EQ(0, set_current_lang_by_id(2));
        uicore::BringUp how;
        how.parking = false;
        how.recordBars = false;
        ASSERT_TRUE(uicore::bringUp(how));
        ASSERT_TRUE(uicore::waitCreatorDone());
    }
};

TEST_F(Bars, BatteryIconFollowsTheCapacityAndUnplugIsReportedPerEvent)
{
    // Static, because the callback captures nothing and stays installed after this test has
    // returned.
    static size_t unplugs = 0;
    onUi([] { get_statehandler()->usbUnplug = [] { ++unplugs; }; });
    setSlot<149>([] { return false; });
    struct Case {
        int capacity;
        const char* icon;
    };
    // Neighbouring values stand on both sides of a change of picture: 38 and 39, 93 and 94, 100
    // and 101. The value -1 is expected to give the lowest picture and 101 one of its own above
    // that for 100.
    const Case cases[] = {
        {38, "keybattery_00.png"}, {39, "keybattery_01.png"}, {44, "keybattery_01.png"},
        {87, "keybattery_09.png"}, {93, "keybattery_09.png"}, {94, "keybattery_10.png"},
        {100, "keybattery_10.png"}, {101, "keybattery_11.png"}, {-1, "keybattery_00.png"},
    };
    const size_t unplugsBefore = unplugs;
    for (const Case& c : cases) {
        raise(EC_BATT, 0, c.capacity);
        EXPECT_EQ(c.icon, batteryIcon()) << "capacity " << c.capacity;
    }
    // One report for each event, so the nine cases add nine, also where the picture stayed the
    // same.
    EXPECT_EQ(unplugsBefore + std::size(cases), unplugs);

    setSlot<149>([] { return true; });
    raise(EC_BATT, 0, 50);
    EXPECT_EQ(unplugsBefore + std::size(cases), unplugs) << "not while USB powers the key";
}

TEST_F(Bars, ChargingTurnsTheFramesAndFullStopsOnTheLast)
{
    // In place of a percentage, 0xFFFD starts the charging animation and 0xFFFE ends it with the
    // battery full. Seeing picture 02 and then 03 shows that the frames really turn.
    raise(EC_BATT, 0, 0xFFFD);
    EXPECT_TRUE(ui::waitUntil([] { return batteryIcon() == "keybattery_charging_02.png"; }));
    EXPECT_TRUE(ui::waitUntil([] { return batteryIcon() == "keybattery_charging_03.png"; }));

    raise(EC_BATT, 0, 0xFFFE);
    // Read without waiting: raise() returns only after the event was delivered, and the last
    // picture has to be there by then.
    EXPECT_EQ("keybattery_charging_05.png", batteryIcon());
    // Longer than the second that a frame lasts, so an animation still running would have changed
    // the picture.
    usleep(1500 * 1000);
    EXPECT_EQ("keybattery_charging_05.png", batteryIcon()) << "the animation stopped";
}

TEST_F(Bars, TheChargingAnimationStopsAtAnyMomentAndStartsAgainWhole)
{
    // Stopped while it waits for charging, while it waits between frames and
    // while it turns one; every start after finds its lock free.
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        onUi([] { createChargingAnimation(); });
        // Even rounds start the charging and odd ones report a full battery, so the animation is
        // stopped both while it turns and while it waits.
        raise(EC_BATT, 0, i % 2 == 0 ? 0xFFFD : 0xFFFE);
        // Spreads the moment of the stop over 0 to 399 ms: the rounds wait 0, 71, 142, 213, 284,
        // 355, then 426 % 400 = 26 ms and so on.
        usleep(static_cast<useconds_t>((i * 71) % 400) * 1000);
        onUi([] { destroyChargingAnimation(); });
    }
    // The last round destroyed the animation, so it is created once more. The two pictures in turn
    // prove that it still runs after all the stops, and later tests need it in place.
    onUi([] { createChargingAnimation(); });
    raise(EC_BATT, 0, 0xFFFD);
    EXPECT_TRUE(ui::waitUntil([] { return batteryIcon() == "keybattery_charging_02.png"; }));
    EXPECT_TRUE(ui::waitUntil([] { return batteryIcon() == "keybattery_charging_03.png"; }));
    raise(EC_BATT, 0, 0xFFFE);
}

TEST_F(Bars, TwelveHourClockAndTheParkingDetailPage)
{
    // The coding has to be set before the clock event, since the label is written when that event
    // arrives. 13:05 then reads "01:05 PM", with the hour padded to two digits.
    setTwelveHours(true);
    setClock(13, 5);
    raise(EC_CLOCK, 0, 0);
    std::string clock;
    int visible = 0;
    onUi([&] {
        clock = sidOf(child(getStatusWindow(), kStatusClock));
        visible = lite_is_box_visible(child(getStatusWindow(), kStatusClock));
    });
    EXPECT_EQ("01:05 PM", clock);
    EXPECT_EQ(1, visible);

    uiCtl_t* ctl = getUiControlObj();
    uiStateEntry_t* before = nullptr;
    // Sets the current row by hand instead of changing the page, so that only the status bar hears
    // of the parking detail page. The old row is kept, as the state machine is shared with the
    // tests that follow.
    onUi([&] {
        before = ctl->current;
        ctl->current = &uiStates[UI_STATE_RCP_DETAIL];
        statusAct.onEvent(3, &uiStates[UI_STATE_RCP_DETAIL]);
    });
    // The clock event writes the label anew and must not bring it back into view on this page.
    raise(EC_CLOCK, 0, 0);
    onUi([&] { visible = lite_is_box_visible(child(getStatusWindow(), kStatusClock)); });
    EXPECT_EQ(0, visible) << "hidden on the parking detail page when the minute changes";

    onUi([&] {
        ctl->current = before;
        statusAct.onEvent(1, before);
        visible = lite_is_box_visible(child(getStatusWindow(), kStatusClock));
    });
    EXPECT_EQ(1, visible);
    setTwelveHours(false);
}

// A new minute reaches the screen, not only the label.
TEST_F(Bars, ClockOnTheScreenFollowsTheMinute)
{
    // Pixels are compared below, so the window has to be fully opaque first; a fade still running
    // would change them without a new minute. A call that does not reach the UI thread leaves 0
    // and is tried again.
    ASSERT_TRUE(ui::waitUntil([] {
        uint8_t opacity = 0;
        uicore::onUi([&] { opacity = opacityOf(getStatusWindow()); });
        return opacity == 255;
    })) << "the status bar shows once the start-up ended";
    // Cuts the clock's rectangle out of the whole screen, row by row: 26 rows of 120 pixels. A
    // change of the battery or lock icon beside it therefore cannot pass for a new minute.
    auto clockPixels = [] {
        const std::vector<uint32_t> px = ui::screen();
        std::vector<uint32_t> out;
        for (int y = kClockTop; y < kClockBottom; ++y) {
            out.insert(out.end(), px.begin() + y * ui::kScreenWidth + kClockLeft,
                       px.begin() + y * ui::kScreenWidth + kClockRight);
        }
        return out;
    };
    setClock(10, 15);
    raise(EC_CLOCK, 0, 0);
    const std::vector<uint32_t> before = clockPixels();
    setClock(10, 16);
    raise(EC_CLOCK, 0, 0);
    std::string clock;
    onUi([&] { clock = sidOf(child(getStatusWindow(), kStatusClock)); });
    EXPECT_EQ("10:16", clock);
    EXPECT_TRUE(ui::waitUntil([&] { return clockPixels() != before; }));
}

TEST_F(Bars, DumpNamesTheStatusBarAndTheFooter)
{
    // Puts the lock icon and the battery into known pictures, so that their lines in the dump can
    // be looked for by name.
    raise(EC_RKE, UR_CL, 0);
    raise(EC_BATT, 0, 60);
    const size_t before = logLinesWith("statusbar: ").size();
    const size_t footerBefore = logLinesWith("footer: ").size();
    onUi([] { statusAct.onEvent(60, nullptr); });
    // The log's writer thread and a drain may put lines out of order in the
    // file, so the dump's three lines (lock icon, key battery, clock) are
    // looked for among the new ones, and the footer's line waited for too.
    // The clock's own line at a change of minute may come between.
    std::vector<std::string> added;
    auto has = [&](const std::string& name) { return std::find(added.begin(), added.end(), name) != added.end(); };
    const bool dumped = ui::waitUntil([&] {
        const std::vector<std::string> lines = logLinesWith("statusbar: ");
        // Keeps only the lines that are new since the count was taken. The smaller of the two
        // numbers keeps the start inside the list if fewer lines are read back than before.
        added.assign(lines.begin() + static_cast<long>(std::min(before, lines.size())), lines.end());
        return added.size() >= 3 && has("vehicle_unlocked_01.png") && has("keybattery_04.png") &&
               logLinesWith("footer: ").size() == footerBefore + 1;
    });
    ASSERT_TRUE(dumped) << added.size() << " new status bar lines";
    // The clock's text depends on the time, so it is recognised by being neither empty nor one of
    // the two pictures.
    EXPECT_TRUE(std::any_of(added.begin(), added.end(), [](const std::string& l) {
        return !l.empty() && l != "vehicle_unlocked_01.png" && l != "keybattery_04.png";
    })) << "the clock's line names its text";
}

TEST_F(Bars, FooterDotsFollowTheNumberOfMainPages)
{
    // Reads the places and the visibility of the five inactive dots in one call on the UI thread,
    // so both lists belong to the same moment.
    auto dots = [](std::vector<int>* xs, std::vector<int>* shown) {
        onUi([=] {
            xs->clear();
            shown->clear();
            for (int i = 0; i < 5; ++i) {
                LiteBox* dot = child(getIndicatorWindow(), kDotInactive + i);
                xs->push_back(dot->rect.x);
                shown->push_back(lite_is_box_visible(dot));
            }
        });
    };
    std::vector<int> xs;
    std::vector<int> shown;
    uicore::setParkingFitted(false);
    onUi([] { indicatorAct.onEvent(1, &uiStates[0]); });
    dots(&xs, &shown);
    // The dots stand 12 pixels apart around the same middle whatever their number: four run from
    // 99 to 135 and five from 93 to 141, both centred on 117. Only four places are compared here,
    // because the fifth dot is hidden.
    EXPECT_EQ((std::vector<int>{99, 111, 123, 135}), std::vector<int>(xs.begin(), xs.begin() + 4));
    EXPECT_EQ((std::vector<int>{1, 1, 1, 1, 0}), shown);

    uicore::setParkingFitted(true);
    onUi([] { indicatorAct.onEvent(1, &uiStates[1]); });
    dots(&xs, &shown);
    EXPECT_EQ((std::vector<int>{93, 105, 117, 129, 141}), xs);
    EXPECT_EQ((std::vector<int>{1, 1, 1, 1, 1}), shown) << "the fifth dot appears with parking";
    int active = -1;
    // The active dots follow the inactive ones among the children, so the second main page has its
    // own at kDotActive + 1.
    onUi([&] { active = lite_is_box_visible(child(getIndicatorWindow(), kDotActive + 1)); });
    EXPECT_EQ(1, active);

    // A sub-page hides the dots but keeps the line; the parking detail page
    // hides the line, also when the time refreshes.
    int line = 0;
    onUi([&] {
        indicatorAct.onEvent(1, &uiStates[15]);
        line = lite_is_box_visible(child(getIndicatorWindow(), kFooterLabel));
    });
    dots(&xs, &shown);
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0, 0}), shown);
    EXPECT_EQ(1, line);
    uiCtl_t* ctl = getUiControlObj();
    uiStateEntry_t* before = nullptr;
    // The time refresh has to arrive while the parking detail page is current, so the row is
    // swapped before the event and put back only after it was delivered.
    onUi([&] {
        before = ctl->current;
        ctl->current = &uiStates[UI_STATE_RCP_DETAIL];
        indicatorAct.onEvent(1, &uiStates[UI_STATE_RCP_DETAIL]);
    });
    raise(EC_TIME_REFRESH, 0, 0);
    onUi([&] {
        // The line is read before the main page is restored in the same call, since that brings it
        // back.
        line = lite_is_box_visible(child(getIndicatorWindow(), kFooterLabel));
        ctl->current = before;
        indicatorAct.onEvent(1, &uiStates[0]);
    });
    EXPECT_EQ(0, line);
    uicore::setParkingFitted(false);
    onUi([] { indicatorAct.onEvent(1, &uiStates[0]); });
}

TEST_F(Bars, FooterLineSaysHowFreshTheDataAre)
{
    // Static, as the two functions put into the slots capture nothing and read their values here.
    static int status = 1;
    static uint8_t receiving = 0;
    setSlot<170>([] { return status; });
    setSlot<171>([] { return receiving; });
    char lastUpdate[96] = "";
    // The text of the last update is asked from the info manager itself, so the expected string
    // needs no fixed date or time.
    onUi([&] { im_slot<168>(getInfoManager())(lastUpdate, sizeof lastUpdate); });
    struct Case {
        int status;
        uint8_t receiving;
        std::string sid;
    };
    // Status 1 reads as connected, while 2 and -1 fall back to the last update. Data being
    // received win over the connected text, as the last case shows.
    const Case cases[] = {
        {1, 0, "SID_CONNECTED"}, {2, 0, lastUpdate}, {-1, 0, lastUpdate}, {1, 1, "SID_LOADINGDATA"},
    };
    for (const Case& c : cases) {
        // Changed on the UI thread, which also delivers the event below, so both values are in
        // place together when the footer is written.
        onUi([&] {
            status = c.status;
            receiving = c.receiving;
        });
        raise(EC_CONNECTION, 1, c.status);
        std::string sid;
        onUi([&] { sid = sidOf(child(getIndicatorWindow(), kFooterLabel)); });
        EXPECT_EQ(c.sid, sid) << "status " << c.status << " receiving " << int(c.receiving);
    }
    // The slots stay installed after the test, so their values go back to connected and not
    // receiving.
    onUi([&] { receiving = 0; status = 1; });
}

// The page dump names the footer's text of the moment, and a new text
// reaches the screen.
TEST_F(Bars, FooterTextInTheDumpAndOnTheScreen)
{
    static int status = 1;
    static uint8_t receiving = 0;
    setSlot<170>([] { return status; });
    setSlot<171>([] { return receiving; });
    // Enters a main page first: the footer line may be hidden, and a hidden line would never
    // change the screen.
    onUi([] { indicatorAct.onEvent(1, &uiStates[0]); });
    auto footerPixels = [] {
        const std::vector<uint32_t> px = ui::screen();
        return std::vector<uint32_t>(px.begin() + kFooterTop * ui::kScreenWidth, px.end());
    };
    struct Case {
        int status;
        uint8_t receiving;
        const char* sid;
    };
    // The third case returns to the first text, so each step changes the text and the screen is
    // compared in both directions.
    const Case cases[] = {{1, 0, "SID_CONNECTED"}, {1, 1, "SID_LOADINGDATA"}, {1, 0, "SID_CONNECTED"}};
    std::vector<uint32_t> before;
    for (const Case& c : cases) {
        onUi([&] {
            status = c.status;
            receiving = c.receiving;
        });
        raise(EC_CONNECTION, 1, c.status);
        // Counted after the event and before the dump, so that exactly one more line means this
        // dump's line has arrived and is the last one.
        const size_t dumped = logLinesWith("footer: ").size();
        onUi([] { statusAct.onEvent(60, nullptr); });
        ASSERT_TRUE(ui::waitUntil([&] { return logLinesWith("footer: ").size() == dumped + 1; }));
        EXPECT_EQ(c.sid, logLinesWith("footer: ").back());
        // The first case has no earlier picture to differ from.
        if (!before.empty()) {
            EXPECT_TRUE(ui::waitUntil([&] { return footerPixels() != before; })) << c.sid << " shows";
        }
        before = footerPixels();
    }
}

TEST_F(Bars, ParallaxPictureByVehicleTypeAndParking)
{
    struct Case {
        uint8_t type;
        bool parking;
        const char* picture;
        int width;
    };
    // The type chooses the number of the picture and parking its width: 880 pixels with it, 719
    // for the short one without.
    const Case cases[] = {
        {86, false, "background_streamline_parallax_short_001.png", 719},
        {82, true, "background_streamline_parallax_016.png", 880},
        {112, false, "background_streamline_parallax_short_015.png", 719},
    };
    for (const Case& c : cases) {
        setVehicleType(c.type);
        uicore::setParkingFitted(c.parking);
        std::string name;
        int width = 0;
        onUi([&] {
            // Event 7 makes the background look at type and parking again. Name and width are read
            // in the same call, before anything else can touch the picture.
            backAct.onEvent(7, nullptr);
            LiteBox* parallax = child(getBackgroundWindow(), kParallax);
            name = imageName(parallax);
            width = parallax->rect.w;
        });
        EXPECT_EQ(c.picture, name) << "type " << int(c.type);
        EXPECT_EQ(c.width, width);
    }
    // An update that changes neither loads nothing.
    std::string name;
    // Gives the image a name that no vehicle has. Loading a picture would overwrite it, so finding
    // it again after the update shows that nothing was loaded.
    onUi([&] { lite_set_image_name(reinterpret_cast<LiteImage*>(child(getBackgroundWindow(), kParallax)), "mark"); });
    raise(EC_RKE, UR_CONFIG, 0);
    onUi([&] { name = imageName(child(getBackgroundWindow(), kParallax)); });
    EXPECT_EQ("mark", name);
    uicore::setParkingFitted(false);
}

TEST_F(Bars, StartScreenOverTheMainPageBehindTheLockScreen)
{
    int x = 0;
    int normal = 0;
    int charging = 0;
    int line = 1;
    onUi([&] {
        // The start screen's place depends on the page behind the lock screen. That entry is
        // changed and restored within one call on the UI thread, so no other event sees the
        // borrowed value.
        const int back = uiStates[UI_STATE_LOCKSCREEN].back;
        uiStates[UI_STATE_LOCKSCREEN].back = 3;
        backAct.onEvent(8, nullptr);
        x = child(getBackgroundWindow(), kStartNormal)->rect.x;
        normal = lite_is_box_visible(child(getBackgroundWindow(), kStartNormal));
        charging = lite_is_box_visible(child(getBackgroundWindow(), kStartCharging));
        line = lite_is_box_visible(child(getIndicatorWindow(), kFooterLabel));
        uiStates[UI_STATE_LOCKSCREEN].back = back;
    });
    // The values above count only if the lock screen is the current state, so a test before this
    // one must have restored the state it changed.
    ASSERT_EQ(UI_STATE_LOCKSCREEN, get_current_ui_state());
    EXPECT_EQ(440, x);
    EXPECT_EQ(1, normal);
    EXPECT_EQ(0, charging);
    EXPECT_EQ(0, line) << "the footer line goes with the start screen";

    onUi([&] {
        // The argument chooses the picture: null shows the normal start screen, anything else the
        // charging one in its place.
        backAct.onEvent(8, reinterpret_cast<void*>(1));
        normal = lite_is_box_visible(child(getBackgroundWindow(), kStartNormal));
        charging = lite_is_box_visible(child(getBackgroundWindow(), kStartCharging));
    });
    EXPECT_EQ(0, normal);
    EXPECT_EQ(1, charging);

    onUi([&] {
        // Event 6 takes the start screen away, and the footer line has to return with it.
        backAct.onEvent(6, nullptr);
        normal = lite_is_box_visible(child(getBackgroundWindow(), kStartNormal));
        line = lite_is_box_visible(child(getIndicatorWindow(), kFooterLabel));
    });
    EXPECT_EQ(0, normal);
    EXPECT_EQ(1, line);
}

TEST_F(Bars, StartAnimationEndsWithTheLockScreenAndStatusBarShown)
{
    EXPECT_TRUE(ui::waitUntil([] {
        bool done = false;
        // The three conditions are read in one call, so they must hold at the same moment and not
        // merely one after the other.
        uicore::onUi([&] {
            done = opacityOf(getLockScreenWindow()) == 255 && opacityOf(getStatusWindow()) == 255 &&
                   !lite_is_box_visible(child(getBackgroundWindow(), kStartCover));
        });
        return done;
    }));
}

// Adds access to the firmware dialog's widgets. SetUpTestSuite is inherited, so GoogleTest runs
// the bring-up again for this suite. Each test ends with the dialog cancelled, also after a failed
// assertion, so the next one starts with it closed.
class Dialog : public Bars {
protected:
    // Places among the window's children: the three labels come first, then the buttons.
    enum { kOk = 3, kCancel = 4 };
    void TearDown() override { onUi([] { cancel_dialog(); }); }

    static std::vector<std::string> labels()
    {
        std::vector<std::string> out;
        uicore::onUi([&] {
            for (int i = 0; i < 3; ++i) {
                out.push_back(sidOf(child(getDialogWindow(), i)));
            }
        });
        return out;
    }
    static int children()
    {
        int n = 0;
        uicore::onUi([&] { n = getDialogWindow()->box->num_children; });
        return n;
    }
    // A tap on a button of the dialog as the input layer hands it over, on
    // the UI thread.
    static void pressNow(int button)
    {
        LiteBox* box = child(getDialogWindow(), button);
        box->OnButtonDown(box, 10, 10, DIBI_LEFT);
        box->OnButtonUp(box, 10, 10, DIBI_LEFT);
    }
    // For callers on the test's own thread; code that already runs inside onUi uses pressNow().
    static void press(int button)
    {
        onUi([button] { pressNow(button); });
    }
};

TEST_F(Dialog, FirmwareQuestionShowsOnceOverEverything)
{
    onUi([] { dialogAct.onEvent(4, nullptr); });
    EXPECT_EQ(1, is_dialog_active());
    EXPECT_EQ(255, opacityOf(getDialogWindow()));
    EXPECT_EQ((std::vector<std::string>{"Current Software Version: 2.0.7",
                                        "New software version: V0.0.Unknown Version",
                                        "Do you want to update software?"}),
              labels());
    // A point at the bottom left, in the rows of the footer: opaque black there shows that the
    // dialog covers the bars and not only the page.
    EXPECT_TRUE(ui::waitUntil([] { return ui::pixel(5, 305) == ui::argb(255, 0, 0, 0); }));

    // With another version in the file, building the dialog again would show 9.9.9. The old text
    // proves that the open dialog was left alone. The file is put back afterwards for the tests
    // that read it later.
    FILE* f = fopen(keyroot::resolve("/etc/fw_version").c_str(), "w");
    ASSERT_NE(nullptr, f);
    fputs("9.9.9\n", f);
    fclose(f);
    onUi([] { dialogAct.onEvent(4, nullptr); });
    EXPECT_EQ("Current Software Version: 2.0.7", labels()[0]) << "a second request rebuilds nothing";
    f = fopen(keyroot::resolve("/etc/fw_version").c_str(), "w");
    fputs("2.0.7\n", f);
    fclose(f);
}

TEST_F(Dialog, OkStartsTheUpdateOnceAndCancelClosesWithoutABarLeft)
{
    // Counted with the dialog closed, as the measure for the progress bar that comes and goes
    // below.
    const int widgets = children();
    onUi([] { dialogAct.onEvent(4, nullptr); });
    const std::string command = "software_update.sh ";
    const size_t before = commandCount(command);
    const size_t accepted = logLinesWith("Do firmware upgrade").size();
    // Two presses 300 ms apart; the gap the guard sees lies within the time
    // taken from before the first to after the second.
    int64_t spanMs = 0;
    // Both presses happen within one call on the UI thread, so no other event is handled between
    // them.
    onUi([&spanMs] {
        const int64_t start = monotonicMs();
        pressNow(kOk);
        usleep(300 * 1000);
        pressNow(kOk);
        spanMs = monotonicMs() - start;
    });
    // On a loaded machine the presses may lie further apart than the guard,
    // and both are taken.
    EXPECT_TRUE(ui::waitUntil([&] { return commandCount(command) >= before + 1; }));
    // The gap between the presses is never longer than the span, so a span of 310 ms proves the
    // second one came too early. A span of 520 ms may hold a gap of 490 or of 510, and then
    // nothing can be said.
    if (spanMs < 500) {
        EXPECT_EQ(before + 1, commandCount(command)) << "a press within 500 ms is ignored";
        EXPECT_EQ(accepted + 1, logLinesWith("Do firmware upgrade").size()) << "a press within 500 ms is ignored";
    }
    // Holds for one accepted press as well as for two: a second one must not add another bar.
    EXPECT_EQ(widgets + 1, children()) << "one progress bar";

    onUi([] { cancel_dialog(); });
    EXPECT_EQ(0, opacityOf(getDialogWindow()));
    EXPECT_EQ(0, is_dialog_active());
    EXPECT_EQ(widgets, children()) << "the bar goes with the dialog";

    // The next question shows its buttons, with no bar over OK.
    int okShown = 0;
    onUi([&] {
        dialogAct.onEvent(4, nullptr);
        okShown = lite_is_box_visible(child(getDialogWindow(), 3));
    });
    EXPECT_EQ(1, okShown);
    EXPECT_EQ(widgets, children());

    press(kCancel);
    EXPECT_EQ(0, opacityOf(getDialogWindow())) << "Cancel closes the question";
    EXPECT_EQ(0, is_dialog_active());
}

TEST_F(Dialog, CancelWithoutADialogStillHidesTheWindow)
{
    onUi([] {
        // Makes the window opaque with no question open, so the cancel has to hide it by the
        // window alone and not by what the dialog remembers.
        lite_set_window_opacity(getDialogWindow(), 255);
        cancel_dialog();
    });
    EXPECT_EQ(0, opacityOf(getDialogWindow()));
}

// Through the board's input node and the main window, as a finger reaches
// the key: while the question shows, a tap goes to the dialog's buttons and
// not to the page under it; once it is closed, the page has the touches back.
std::atomic<int> pageButtonDowns{0};
// Counted on the UI thread and read by the test's thread, hence atomic.
std::atomic<int> pageButtonUps{0};

int countPageDown(LiteBox*, int, int, DFBInputDeviceButtonIdentifier)
{
    ++pageButtonDowns;
    return 0;
}

int countPageUp(LiteBox*, int, int, DFBInputDeviceButtonIdentifier)
{
    ++pageButtonUps;
    return 0;
}

TEST_F(Dialog, TouchesGoToTheDialogNotThePageUnderIt)
{
    keyinput::EventWriter finger;
    // Without a reader on the input node no tap could arrive, and the zero counts for the page
    // would pass for the wrong reason.
    ASSERT_TRUE(finger.ok()) << "the board's input driver does not read the node: " << finger.error();
    constexpr int kSubPage = 15;
    // The middles of the dialog's OK and Cancel buttons on the screen.
    constexpr int kOkX = 40 + 74, kOkY = 110 + 45, kCancelX = 40 + 74, kCancelY = 210 + 45;
    uiCtl_t* ctl = getUiControlObj();
    const int before = get_current_ui_state();
    LiteBox* pageButton = nullptr;
    onUi([&] {
        // A real change of page, since the sub-page's window has to be up to receive touches.
        changeToNextState(ctl, kSubPage);
        // A button of the page lying under both of the dialog's.
        LiteWindow* page = getUiStateRow(kSubPage)->activity->window;
        // Subtracting the window's origin turns screen coordinates into the page's own. The button
        // covers x 20 to 219 and y 100 to 309 on the screen, which takes in both OK at 114, 155
        // and Cancel at 114, 255.
        lite_new_box(&pageButton, page->box, 20 - page->x, 100 - page->y, 200, 210);
        // A plain box made into a button by hand, with handlers that only count.
        pageButton->type = LITE_TYPE_BUTTON;
        pageButton->OnButtonDown = countPageDown;
        pageButton->OnButtonUp = countPageUp;
    });
    ASSERT_EQ(kSubPage, get_current_ui_state());
    auto dialogOpacity = [] {
        uint8_t opacity = 0;
        uicore::onUi([&] { opacity = opacityOf(getDialogWindow()); });
        return opacity;
    };

    onUi([] { dialogAct.onEvent(4, nullptr); });
    ASSERT_EQ(255, dialogOpacity());
    const std::string command = "software_update.sh ";
    const size_t updates = commandCount(command);
    // Past the guard against a second OK within 500 ms of an earlier test's.
    usleep(600 * 1000);
    ASSERT_EQ(0, finger.tap(kOkX, kOkY));
    EXPECT_TRUE(ui::waitUntil([&] { return commandCount(command) == updates + 1; })) << "OK takes the tap";
    onUi([] { cancel_dialog(); });

    // Opens the question again, so that Cancel is tapped on a dialog without a progress bar.
    onUi([] { dialogAct.onEvent(4, nullptr); });
    ASSERT_EQ(0, finger.tap(kCancelX, kCancelY));
    EXPECT_TRUE(ui::waitUntil([&] { return dialogOpacity() == 0; })) << "Cancel takes the tap";
    EXPECT_EQ(0, is_dialog_active());
    EXPECT_EQ(0, pageButtonDowns.load()) << "nothing reaches the page under the dialog";
    EXPECT_EQ(0, pageButtonUps.load());

    // The same point as before, now with nothing above the page: this tap proves that the page
    // button could be hit all along and that the zero counts mean something.
    ASSERT_EQ(0, finger.tap(kCancelX, kCancelY));
    // Waits for the release, which comes after the press, so the count of presses can be read
    // right afterwards without waiting.
    EXPECT_TRUE(ui::waitUntil([] { return pageButtonUps.load() == 1; })) << "with the dialog closed the page has it";
    EXPECT_EQ(1, pageButtonDowns.load());

    onUi([&] {
        // The button belongs to this test and goes before the page is left, so the page keeps no
        // box that calls the counters.
        lite_destroy_box(pageButton);
        changeToNextState(ctl, before);
    });
}

}  // namespace
