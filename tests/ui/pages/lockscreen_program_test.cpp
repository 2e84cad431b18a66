// The lock screen of the keyapp program beside mcusim, as a person runs it.
#include "keyapp_fixture.h"
#include "page_dump.h"
#include "standin_texts.h"
#include "vehicle_frames.h"

#include <gtest/gtest.h>

using namespace keytest;

namespace {

constexpr const char* kTag = "lockScreen";

class LockScreenProgram : public KeyappFixture {
protected:
    void startLocked()
    {
        ASSERT_NO_FATAL_FAILURE(startToRun());
        ASSERT_NE(std::string::npos, key->waitLog("show lockScreen")) << key->log();
    }
};

TEST_F(LockScreenProgram, AConfigurationFrameOfAPluginHybridBringsTheChargingDisplayIntoTheDump)
{
    ASSERT_NO_FATAL_FAILURE(startLocked());
    const size_t from = key->log().size();
    vehicle::Config config;
    config.motorType = 9;
    config.vehicleType = 75;
    ASSERT_TRUE(sendSection(vehicle::config(config)));
    ASSERT_NE(std::string::npos, page::waitDump(board.dir(), kTag, from)) << key->log().substr(from);
    EXPECT_EQ((std::vector<std::string>{"unlock_arrow.png", standin::standInSid("LS_SLIDEDOWN"), "", "", "",
                                        "vehicle_charging_plug_slider.png",
                                        "vehicle_charging_ring_slider_white.png"}),
              page::lastDump(board.dir(), from, kTag));
}

TEST_F(LockScreenProgram, AnUpwardDragOfKeyinputUnlocks)
{
    ASSERT_NO_FATAL_FAILURE(startLocked());
    const size_t from = key->log().size();
    ASSERT_EQ(0, key->input("drag 120 250 120 100"));
    EXPECT_NE(std::string::npos, key->waitLog("Dismiss LockScreen", from)) << key->log().substr(from);
}

}  // namespace
