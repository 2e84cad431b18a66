// The remote-parking time-out on its real 10 s period.
#include "infomanager_link_fixture.h"

#include "im_checks.h"
#include "im_events.h"

#include <chrono>
#include <thread>

namespace {

using namespace imtest;

using ParkingTimeout = LinkScenario;

TEST_F(ParkingTimeout, RestartingWhileRunningRestartsThePeriodWithOneWorker)
{
    run([&](keytest::InfoManagerRig& rig) {
        EXPECT_EQ(-1, stop_RCP_timeout_timer()) << "never started";
        Listener l;
        l.listen(EC_RCP_TIME_OUT, 0);
        const auto t0 = std::chrono::steady_clock::now();
        ASSERT_EQ(0, start_RCP_timeout_timer());
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        // Taken before the restart, so the new period starts after it.
        const auto restarted = std::chrono::steady_clock::now();
        ASSERT_EQ(0, start_RCP_timeout_timer());
        // The old period would end 10 s after t0: nothing then, as long as
        // the new one cannot have ended either.
        std::this_thread::sleep_until(t0 + std::chrono::milliseconds(10700));
        const size_t afterOldPeriod = l.count();
        if (std::chrono::steady_clock::now() - restarted < std::chrono::milliseconds(10000)) {
            EXPECT_EQ(0u, afterOldPeriod);
        }
        ASSERT_TRUE(rig.waitUntil([&] { return l.count() == 1; }, 10000));
        const auto firstAt = std::chrono::steady_clock::now() - restarted;
        EXPECT_GE(firstAt, std::chrono::milliseconds(10000));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(1u, l.count()) << "one worker, one event per period";
        EXPECT_TRUE(pthread_equal(l.got()[0].thread, rig.uiThread()));
        EXPECT_EQ(0, stop_RCP_timeout_timer());
        EXPECT_EQ(-1, stop_RCP_timeout_timer());
    });
}

}  // namespace
