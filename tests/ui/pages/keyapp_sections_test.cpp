// Sections sent to the running keyapp through mcusim's control socket.
#include "keyapp_fixture.h"
#include "vehicle_frames.h"

#include <gtest/gtest.h>

using namespace keytest;

namespace {

// Sends configuration sections to a keyapp started by the fixture and checks that sendSection
// reports true for new content and false for a repeat.
class KeyappSections : public KeyappFixture {};

TEST_F(KeyappSections, ASectionSentIsQueuedOnceAndAnEqualOneRaisesNothing)
{
    ASSERT_NO_FATAL_FAILURE(startToRun());
    vehicle::Config config;
    config.vehicleType = 75;
    config.motorType = 9;
    EXPECT_TRUE(sendSection(vehicle::config(config))) << key->log();
    EXPECT_FALSE(sendSection(vehicle::config(config)));
    // One changed field makes the section new again.
    config.motorType = 8;
    EXPECT_TRUE(sendSection(vehicle::config(config)));
}

}  // namespace
