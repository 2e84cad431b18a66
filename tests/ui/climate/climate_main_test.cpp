// The climate main page in the real keyapp on a Wednesday: the next timer
// it shows, and its animation over many visits.
#include "climate_screens.h"

#include "local_time.h"
#include "page_dump.h"
#include "picture.h"
#include "standin_images.h"
#include "strokes.h"

#include <gtest/gtest.h>

#include <stdio.h>

#include <chrono>
#include <fstream>
#include <set>

using namespace keytest;
using namespace climatetest;

namespace {

using Frames = std::vector<vehicle::Frame>;

struct NextTimerCase {
    const char* name;
    time_t clock;
    Frames timers;
    bool twelveHour;
    // The weekday, time and AM/PM labels' texts or string ids.
    std::string weekday;
    std::string time;
    std::string amPm;
};

std::vector<NextTimerCase> nextTimerCases()
{
    const time_t wednesday10 = localTime(2026, 12, 16, 10, 0, 0);
    return {
        {"SoonestOfTimers1And2", wednesday10, {timer(4, 0x01, 8, 0, true), timer(5, 0x04, 10, 30, true)}, false,
         "We.", "10:30", ""},
        {"EqualFiringShowsTimer2", wednesday10, {timer(4, 0x10, 9, 0, true), timer(5, 0x10, 9, 0, true)}, false,
         "Fr.", "09:00", ""},
        {"AdditionalTimerPassedTodayIsTomorrow", localTime(2026, 12, 16, 7, 0, 30),
         {timer(4, 0x01, 8, 0, true), timer(7, 0x7F, 7, 0, true)}, false, "Th.", "07:00", ""},
        {"TwelveHourClockAfterMidnight", wednesday10, {timer(4, 0x08, 0, 5, true)}, true, "Th.", "12:05",
         "SID_AC_LABEL_AM"},
        {"NoTimerInvitesToSetOne", wednesday10, {timer(4, 0x1F, 8, 0, false), timer(5, 0x60, 6, 30, false)}, false,
         "", "", ""},
    };
}

class NextTimer : public ClimateScreens, public ::testing::WithParamInterface<NextTimerCase> {};

TEST_P(NextTimer, ShownUnderTheClimatePicture)
{
    const NextTimerCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(startWith(c.clock, c.timers, "", 0, 0, c.twelveHour));
    const size_t at = toMainPage();
    ASSERT_NE(std::string::npos, at) << key->log();
    // The dump: fan icon, headline, set-timer, weekday, time, AM/PM, next
    // departure, button.
    const std::vector<std::string> shown = page::lastDump(dir(), 0, "Hero4");
    ASSERT_EQ(8u, shown.size());
    EXPECT_EQ("SID_AC_LABEL_CLIMATE", shown[1]);
    EXPECT_EQ("SID_AC_LABEL_CLIMATE_SETTIMER", shown[2]);
    EXPECT_EQ(c.weekday, shown[3]);
    EXPECT_EQ(c.time, shown[4]);
    EXPECT_EQ(c.amPm, shown[5]);
    EXPECT_EQ("climateFadeBtn:enabled", shown[7]);
}

INSTANTIATE_TEST_SUITE_P(ClimateMain, NextTimer, ::testing::ValuesIn(nextTimerCases()),
                         [](const ::testing::TestParamInfo<NextTimerCase>& info) { return std::string(info.param.name); });

// Text pixels (near white) in the AM/PM label's place on the screen.
bool amPmShows(const ClimateScreens& t)
{
    Picture screen;
    if (!t.keyapp().screenshot(t.dir() + "/tmp/ampm.png", screen)) {
        return false;
    }
    for (int y = 80; y < 144; ++y) {
        for (int x = 184; x < 228; ++x) {
            const uint32_t p = screen.at(x, y);
            if ((p >> 16 & 0xFF) > 200 && (p >> 8 & 0xFF) > 200 && (p & 0xFF) > 200) {
                return true;
            }
        }
    }
    return false;
}

// With the 12-hour clock a timer the vehicle reports with an impossible
// hour shows no time and no AM or PM; the page dumps after every event
// it hears while it is current, the locks' too, which it does not act on.
TEST_F(ClimateScreens, AnInvalidTimerShowsNoAmPmAndEveryEventIsDumped)
{
    ASSERT_NO_FATAL_FAILURE(
        startWith(localTime(2026, 12, 16, 10, 0, 0), {timer(4, 0x08, 0, 5, true)}, "", 0, 0, true));
    ASSERT_NE(std::string::npos, toMainPage()) << key->log();
    std::vector<std::string> shown = page::lastDump(dir(), 0, "Hero4");
    ASSERT_EQ(8u, shown.size());
    EXPECT_EQ("12:05", shown[4]);
    EXPECT_EQ("SID_AC_LABEL_AM", shown[5]);
    EXPECT_TRUE(waitFor([this] { return amPmShows(*this); }));

    size_t from = logSize();
    ASSERT_TRUE(sendSection(timer(4, 0x08, 25, 5, true)));
    ASSERT_NE(std::string::npos, page::waitDump(dir(), "Hero4", from, kPageWaitMs));
    shown = page::lastDump(dir(), from, "Hero4");
    ASSERT_EQ(8u, shown.size());
    EXPECT_EQ(" --:--", shown[4]);
    EXPECT_TRUE(waitFor([this] { return !amPmShows(*this); }));

    vehicle::Cl cl;
    cl.b5Bit6 = 1;
    from = logSize();
    ASSERT_TRUE(sendSection(vehicle::cl(cl)));
    EXPECT_NE(std::string::npos, page::waitDump(dir(), "Hero4", from, kPageWaitMs)) << key->log().substr(from);
}

// The climate picture's colour: each frame's stand-in has its own.
uint32_t pictureColour(const ClimateScreens& t, int shot)
{
    Picture screen;
    const std::string file = t.dir() + "/tmp/frame" + std::to_string(shot) + ".png";
    if (!t.keyapp().screenshot(file, screen)) {
        return 0;
    }
    return screen.at(120, 230);
}

// The frames advance while the page is the current one, each with its
// picture; a finger dragging the carousel holds them.
TEST_F(ClimateScreens, FramesAdvanceOnThePageButNotWhileASwipeIsDragged)
{
    vehicle::Clima ventilation;
    ventilation.ventilation = 2;
    ASSERT_NO_FATAL_FAILURE(startWith(localTime(2026, 12, 16, 10, 0, 0), {vehicle::clima(ventilation)}));
    ASSERT_NE(std::string::npos, toMainPage()) << key->log();
    int shot = 0;
    std::set<uint32_t> seen;
    const auto advances = [&] {
        seen = {pictureColour(*this, shot++)};
        for (int i = 0; i < 200 && seen.size() < 3; ++i) {
            seen.insert(pictureColour(*this, shot++));
        }
        return seen.size() >= 3;
    };
    ASSERT_TRUE(advances()) << "the frames run on the page";
    // The frames are decoded as the animation starts: none shows empty.
    std::set<uint32_t> frames;
    for (int n = 1; n <= 5; ++n) {
        char name[48];
        snprintf(name, sizeof name, "climate_ventilation_large_%02d.png", n);
        frames.insert(standin::colourOf(name) & 0xFFFFFF);
    }
    for (uint32_t colour : seen) {
        EXPECT_EQ(1u, frames.count(colour)) << std::hex << colour << " is no frame's colour";
    }

    size_t from = logSize();
    ASSERT_EQ(0, key->input("down 120 230"));
    ASSERT_EQ(0, key->input("move 90 230"));
    ASSERT_NE(std::string::npos, key->waitLog("deltaY:0", from, kPageWaitMs));
    // The frame thread takes a step every 65 ms. A step that passed its
    // check before the finger moved may still show its frame: once the
    // screen has kept one frame for half a second, twenty more screenshots
    // span many steps and show that frame alone.
    uint32_t held = pictureColour(*this, shot++);
    auto since = std::chrono::steady_clock::now();
    for (int i = 0; i < 200 && std::chrono::steady_clock::now() - since < std::chrono::milliseconds(500); ++i) {
        const uint32_t next = pictureColour(*this, shot++);
        if (next != held) {
            held = next;
            since = std::chrono::steady_clock::now();
        }
    }
    std::set<uint32_t> whileDragged{held};
    for (int i = 0; i < 20; ++i) {
        whileDragged.insert(pictureColour(*this, shot++));
    }
    EXPECT_EQ(1u, whileDragged.size()) << "frames shown while dragging";

    // The finger lets go short of a swipe: the page stays and its frames
    // run again.
    ASSERT_EQ(0, key->input("up"));
    EXPECT_TRUE(advances()) << "the frames run again once the finger lets go";
}

// The thread stacks the process holds: mappings of exactly the default
// 8 MiB stack, read and write. Stacks of joined threads are reused.
int threadStacks(pid_t pid)
{
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    int stacks = 0;
    for (std::string line; std::getline(maps, line);) {
        unsigned long from = 0, to = 0;
        char perms[8] = "";
        if (sscanf(line.c_str(), "%lx-%lx %7s", &from, &to, perms) == 3 && to - from == 8UL << 20 &&
            std::string(perms).rfind("rw", 0) == 0) {
            ++stacks;
        }
    }
    return stacks;
}

// A thread that ended by itself when the page was left keeps its stack
// until it is joined: twenty visits would keep twenty stacks.
TEST_F(ClimateScreens, TwentyVisitsWithClimateOnLeaveNoThreadBehind)
{
    vehicle::Clima heating;
    heating.heating = 2;
    ASSERT_NO_FATAL_FAILURE(startWith(localTime(2026, 12, 16, 10, 0, 0), {vehicle::clima(heating)}));
    ASSERT_NE(std::string::npos, toMainPage()) << key->log();
    const auto input = [&](const std::string& args) { return key->input(args); };
    const auto visit = [&] {
        const size_t from = logSize();
        ASSERT_EQ(0, input(dragCommand(kPreviousPageStroke)));
        ASSERT_NE(std::string::npos, key->waitLog("climate_main.cpp", from)) << "the animation ended on leaving";
        const size_t back = logSize();
        ASSERT_EQ(0, input(dragCommand(kNextPageStroke)));
        ASSERT_NE(std::string::npos, page::waitDump(dir(), "Hero4", back)) << key->log().substr(back);
    };
    ASSERT_NO_FATAL_FAILURE(visit());
    const int first = threadStacks(key->pid());
    for (int i = 0; i < 20; ++i) {
        ASSERT_NO_FATAL_FAILURE(visit()) << "visit " << i;
    }
    const int last = threadStacks(key->pid());
    ASSERT_GT(first, 0);
    EXPECT_LT(last - first, 4) << "stacks kept by threads nobody joined";
}

}  // namespace
