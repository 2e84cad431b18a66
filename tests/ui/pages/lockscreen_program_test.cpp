// The lock screen of the keyapp program beside mcusim, as a person runs it.
#include "keyapp_fixture.h"
#include "page_dump.h"
#include "standin_texts.h"
#include "strokes.h"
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
    // The lock screen dumps on other events as well; a dump before the
    // ring's picture is set is no fault.
    const std::vector<std::string> expected{"unlock_arrow.png", standin::standInSid("LS_SLIDEDOWN"), "", "", "",
                                            "vehicle_charging_plug_slider.png",
                                            "vehicle_charging_ring_slider_white.png"};
    EXPECT_TRUE(waitFor([&] { return page::lastDump(board.dir(), from, kTag) == expected; }))
        << ::testing::PrintToString(page::lastDump(board.dir(), from, kTag)) << "\n"
        << key->log().substr(from);
}

// The vehicle speaks as soon as the key has asked for the connection, while
// the UI is still being built: the configuration's change event waits for
// the UI thread, reaches the lock screen, and the slide still unlocks.
TEST_F(LockScreenProgram, FramesSentWhileTheUiIsBuiltReachTheLockScreenAndTheSlideStillUnlocks)
{
    vehicle::Coding coding;
    coding.language = 2;
    vehicle::Config config;
    config.motorType = 9;
    config.vehicleType = 75;
    const vehicle::Frame configFrame = vehicle::config(config);
    ASSERT_NO_FATAL_FAILURE(startToRun(std::string(kInRange) + "expect 0x85 20000\nframe 0x8A 1 00 05\n" +
                                       vehicle::coding(coding).line() + configFrame.line()));
    const std::string logPath = board.path("/tmp/keyapp.log");
    const size_t queued = waitSectionEvent(logPath, configFrame.action(), 0, 20000);
    ASSERT_NE(std::string::npos, queued) << key->log();
    // The bring-up ends with a 2 s pause before the UI thread starts; the
    // run state is logged after it.
    const size_t run = key->waitLog("build time: ");
    ASSERT_NE(std::string::npos, run) << key->log();
    ASSERT_LT(queued, run) << "the configuration came after the bring-up:\n" << key->log();

    ASSERT_NE(std::string::npos, key->waitLog("show lockScreen")) << key->log();
    // The coding frame resets the connection status: the ring shows once the
    // key has asked again and heard that the vehicle is in range.
    const std::vector<std::string> hybrid{"unlock_arrow.png", standin::standInSid("LS_SLIDEDOWN"), "", "", "",
                                          "vehicle_charging_plug_slider.png",
                                          "vehicle_charging_ring_slider_white.png"};
    EXPECT_TRUE(waitFor([&] { return page::lastDump(board.dir(), queued, kTag) == hybrid; }))
        << key->log().substr(queued);
    const size_t from = key->log().size();
    ASSERT_EQ(0, key->input(dragCommand(kUnlockStroke)));
    EXPECT_NE(std::string::npos, key->waitLog("Dismiss LockScreen", from)) << key->log().substr(from);
}

TEST_F(LockScreenProgram, AnUpwardDragOfKeyinputUnlocks)
{
    ASSERT_NO_FATAL_FAILURE(startLocked());
    const size_t from = key->log().size();
    ASSERT_EQ(0, key->input(dragCommand(kUnlockStroke)));
    EXPECT_NE(std::string::npos, key->waitLog("Dismiss LockScreen", from)) << key->log().substr(from);
}

}  // namespace
