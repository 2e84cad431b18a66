// keyapp beside mcusim under a flood of vehicle data while a person swipes
// between the main pages: bursts of a thousand changing frames, as fast as
// the link carries them, queue hundreds of change events for the pages, and
// the UI thread still ends every pass within its budget, so the watchdog is
// fed throughout.
#include "keyapp_fixture.h"
#include "strokes.h"
#include "vehicle_frames.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

using namespace keytest;

namespace {

constexpr int kBursts = 8;
constexpr int kFramesPerBurst = 1000;

// Lines of the supervisor that tell a thread overran its budget.
size_t overrunLines(const std::string& log)
{
    size_t count = 0;
    for (const char* line : {"is dead", "no kick of watchdog"}) {
        for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) {
            ++count;
        }
    }
    return count;
}

// Frame n of a burst: the range and the central locking, each changed from
// its previous frame, so every frame is a change the pages hear of.
vehicle::Frame floodFrame(int n)
{
    if (n % 2 == 0) {
        vehicle::Range range;
        range.range = 100 + static_cast<unsigned>(n % 400);
        range.fuel = static_cast<unsigned>(n % 200);
        return vehicle::range(range);
    }
    vehicle::Cl cl;
    cl.lockState = (n / 2) % 2 == 0 ? 2u : 1u;
    cl.minute = static_cast<unsigned>(n % 60);
    return vehicle::cl(cl);
}

class FrameFlood : public KeyappFixture {};

TEST_F(FrameFlood, BurstsOfVehicleDataWhileSwipingNeverOverrunTheUiThreadsBudget)
{
    ASSERT_NO_FATAL_FAILURE(startToRun());
    ASSERT_NE(std::string::npos, key->waitLog("show lockScreen")) << key->log();
    size_t from = key->log().size();
    ASSERT_EQ(0, key->input(dragCommand(kUnlockStroke)));
    ASSERT_NE(std::string::npos, key->waitLog("Dismiss LockScreen", from)) << key->log().substr(from);
    from = key->log().size();

    std::atomic<bool> flooding{true};
    std::atomic<int> sent{0};
    std::thread mcu([&] {
        for (int burst = 0; burst < kBursts; ++burst) {
            for (int n = 0; n < kFramesPerBurst; ++n) {
                std::string line = floodFrame(burst * kFramesPerBurst + n).line();
                line.pop_back();
                if (mcuLine(line)) {
                    ++sent;
                }
            }
            mcuLine("wait 1500");
        }
        flooding.store(false);
    });
    int swipes = 0;
    while (flooding.load()) {
        key->input(dragCommand(swipes % 4 < 2 ? kNextPageStroke : kPreviousPageStroke));
        ++swipes;
    }
    mcu.join();
    // The supervisor checks every 2 s: a pass that overran at the end of the
    // flood is reported by the next check.
    std::this_thread::sleep_for(std::chrono::seconds(5));
    const std::string log = key->log().substr(from);
    EXPECT_EQ(kBursts * kFramesPerBurst, sent.load());
    EXPECT_GT(swipes, 0);
    EXPECT_EQ(0u, overrunLines(log)) << overrunLines(log) << " overrun lines in " << sent.load() << " frames, "
                                     << swipes << " swipes";
    EXPECT_TRUE(key->running());
}

}  // namespace
