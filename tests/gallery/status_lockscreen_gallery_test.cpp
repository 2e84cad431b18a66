// The lock screen's pictures for the screen gallery, from the keyapp program
// beside mcusim: a plug-in hybrid charging through its states, and the slide
// held part-way by keyinput.
#include "gallery.h"
#include "keyapp_fixture.h"
#include "local_time.h"
#include "page_dump.h"
#include "vehicle_frames.h"

#include <gtest/gtest.h>

#include <string>

using namespace keytest;

namespace {

constexpr int kLockScreenState = 29;
constexpr const char* kTag = "lockScreen";

struct RingShot {
    const char* name;
    unsigned state;
    unsigned rawMode;
    unsigned minutes;
    const char* caption;
};

class LockScreenGallery : public KeyappFixture {
protected:
    void startHybrid()
    {
        // A Wednesday morning, so that the end times read alike in every run;
        // set before the start, so that the status bar's clock shows it in
        // every shot.
        ASSERT_TRUE(page::setKeyClock(board.dir(), localTime(2026, 6, 10, 10, 0)));
        ASSERT_NO_FATAL_FAILURE(startToRun());
        ASSERT_NE(std::string::npos, key->waitLog("show lockScreen")) << key->log();
        vehicle::Config config;
        config.motorType = 9;
        config.vehicleType = 75;
        const size_t from = key->log().size();
        ASSERT_TRUE(sendSection(vehicle::config(config)));
        ASSERT_NE(std::string::npos, page::waitDump(board.dir(), kTag, from));
    }

    // The screen as keyinput saves it, into the gallery.
    void shoot(const std::string& name, const std::string& caption)
    {
        const std::string file = board.path("/tmp/" + name + ".png");
        Picture picture;
        ASSERT_TRUE(key->screenshot(file, picture));
        EXPECT_TRUE(gallery::add({name, kLockScreenState, caption}, file));
    }
};

TEST_F(LockScreenGallery, TheChargingRingOfAPluginHybrid)
{
    ASSERT_NO_FATAL_FAILURE(startHybrid());
    const RingShot shots[] = {
        {"status-lockscreen-plain", 0, 0, 0, "A plug-in hybrid not plugged in: the unlock arrow and the slide text"},
        {"status-lockscreen-plugged", 0, 1, 0, "Plugged in, not charging: plug and white ring"},
        {"status-lockscreen-init", 1, 1, 0, "Charging starts: the yellow ring turns"},
        {"status-lockscreen-charging", 2, 1, 90, "Charging at 80 %, ends today at 11:30: the blue ring turns"},
        {"status-lockscreen-charging-another-day", 2, 1, 1500, "Charging, ends tomorrow at 11:00"},
        {"status-lockscreen-paused", 3, 1, 0, "Charging paused at 80 %"},
        {"status-lockscreen-charged", 4, 1, 0, "Fully charged: the green ring"},
        {"status-lockscreen-error", 5, 1, 0, "Charging error: the red ring blinks"},
    };
    for (const RingShot& s : shots) {
        SCOPED_TRACE(s.name);
        vehicle::Range range;
        range.chargingState = s.state;
        range.chargingMode = s.rawMode;
        range.remainingMinutes = s.minutes;
        range.soc = 160;
        // A touch above the arrow renews the 15 s the lock screen waits
        // before the key suspends, which would stop the charging display.
        ASSERT_EQ(0, key->input("tap 120 40"));
        const size_t from = key->log().size();
        ASSERT_TRUE(sendSection(vehicle::range(range)));
        ASSERT_NE(std::string::npos, page::waitDump(board.dir(), kTag, from));
        shoot(s.name, s.caption);
    }
}

TEST_F(LockScreenGallery, TheSlideHeldPartWay)
{
    ASSERT_NO_FATAL_FAILURE(startHybrid());
    Picture still;
    ASSERT_TRUE(key->screenshot(board.path("/tmp/still.png"), still));
    ASSERT_EQ(0, key->input("down 120 250"));
    ASSERT_EQ(0, key->input("move 120 190"));
    // The windows follow the finger once the UI thread has the move: the
    // unlock arrow comes up into the ring's row.
    const std::string file = board.path("/tmp/slide.png");
    Picture held;
    ASSERT_TRUE(waitFor([&] { return key->screenshot(file, held) && held.at(120, 120) != still.at(120, 120); }));
    EXPECT_TRUE(gallery::add({"status-lockscreen-slide", kLockScreenState, "The slide held 60 px up"}, file));
    ASSERT_EQ(0, key->input("up"));
}

}  // namespace
