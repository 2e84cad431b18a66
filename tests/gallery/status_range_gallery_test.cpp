// The range main page's pictures for the screen gallery, from the keyapp
// program beside mcusim, reached by the slide and two swipes: a combustion
// car with its range and with a low one, and a plug-in hybrid charging and
// charged.
#include "gallery.h"
#include "keyapp_fixture.h"
#include "local_time.h"
#include "page_dump.h"
#include "vehicle_frames.h"

#include <gtest/gtest.h>

#include <string>

using namespace keytest;
namespace v = keytest::vehicle;

namespace {

constexpr int kRangeState = 2;
constexpr const char* kTag = "Hero3";

class RangeGallery : public KeyappFixture {
protected:
    void SetUp() override
    {
        KeyappFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(startToRun());
        ASSERT_TRUE(page::setKeyClock(board.dir(), localTime(2026, 6, 10, 10, 0)));
        v::Coding coding;
        coding.language = 2;
        sendSection(v::coding(coding));
        config_.vehicleType = 75;
        sendSection(v::config(config_));
        const size_t from = key->log().size();
        ASSERT_TRUE(page::goToMainPage(board.dir(), [&](const std::string& args) { return key->input(args); },
                                       kRangeState, 0));
        ASSERT_NE(std::string::npos, page::waitDump(board.dir(), kTag, from));
    }

    // Sends a section and waits for the page's dump of it.
    void send(const v::Frame& frame)
    {
        const size_t from = key->log().size();
        ASSERT_TRUE(sendSection(frame));
        ASSERT_NE(std::string::npos, page::waitDump(board.dir(), kTag, from));
    }

    void shoot(const std::string& name, const std::string& caption)
    {
        const std::string file = board.path("/tmp/" + name + ".png");
        Picture picture;
        ASSERT_TRUE(key->screenshot(file, picture));
        EXPECT_TRUE(gallery::add({name, kRangeState, caption}, file));
    }

    v::Config config_;
};

v::Range range(unsigned total, unsigned electric, unsigned fuel, unsigned state, unsigned soc)
{
    v::Range r;
    r.range = total;
    r.electricRange = electric;
    r.fuel = fuel;
    r.chargingState = state;
    r.chargingMode = 1;
    r.remainingMinutes = 90;
    r.soc = soc;
    return r;
}

TEST_F(RangeGallery, CombustionAndPluginHybrid)
{
    send(v::range(range(420, 0, 48, 15, 0)));
    shoot("status-range-combustion", "A combustion car: 420 km, the fuel gauge at level 7");
    send(v::range(range(38, 0, 4, 15, 0)));
    shoot("status-range-combustion-low", "38 km left: the fuel station icon warns, the gauge at level 1");

    config_.motorType = 9;
    send(v::config(config_));
    send(v::range(range(384, 24, 40, 2, 90)));
    shoot("status-range-hybrid-charging", "A plug-in hybrid charging at 45 %: the blue ring turns over the plug");
    send(v::range(range(420, 60, 40, 4, 200)));
    shoot("status-range-hybrid-charged", "Charged: the green ring, the battery gauge full");
}

}  // namespace
