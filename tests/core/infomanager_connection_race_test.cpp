// The connection status changes on two threads at once: the MCU link's
// decode thread sets it from the vehicle's connection messages while the
// lifecycle thread forgets it on entering run. The pages must be told every
// change, and the last thing they are told must be the status that stands.
#include "infomanager_fixture.h"

#include "im_connection.h"
#include "im_events.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using namespace imtest;

TEST(ConnectionChanges, FromTwoThreadsTheLastEventIsTheStandingStatusAndNoneRepeats)
{
    inFreshProcess([] {
        Listener connection;
        connection.listen(EC_CONNECTION, 1);
        Listener sentinel;
        sentinel.listen(EC_CLOCK, 0);

        constexpr int kRounds = 4000;
        std::atomic<int> ready{0};
        auto changer = [&](int32_t first, int32_t second) {
            ready.fetch_add(1);
            while (ready.load() < 2) {
            }
            for (int i = 0; i < kRounds; ++i) {
                im_set_connection_status((i & 1) != 0 ? second : first);
                check_connection_status_change();
            }
        };
        std::thread decode(changer, IM_IN_RANGE, IM_OUT_OF_RANGE);
        std::thread lifecycle(changer, IM_CONNECTION_UNKNOWN, IM_CONNECTION_UNKNOWN);
        decode.join();
        lifecycle.join();

        // Events are delivered in queueing order: the clock event comes last.
        add_event_notify(EC_CLOCK, 0, 0);
        ASSERT_TRUE(pumpUntil([&] { return sentinel.count() == 1; }, 60000));

        const std::vector<Delivered> got = connection.got();
        ASSERT_FALSE(got.empty());
        for (size_t i = 1; i < got.size(); ++i) {
            ASSERT_NE(got[i - 1].argument, got[i].argument) << "event " << i << " repeats the status before it";
        }
        EXPECT_EQ(im_connection_status(), got.back().argument) << "after " << got.size() << " events";
    });
}

}  // namespace
