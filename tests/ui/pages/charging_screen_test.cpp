// The charging screen's animation in the test's process, on the headless
// toolkit and the thread system as keyapp starts them, without the
// lifecycle: its starts and stops as the charging states call them.
#include "keyapp_inproc.h"
#include "pages.h"
#include "standin_images.h"
#include "thread_handler_api.h"
#include "ui_harness.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <string>
#include <thread>

using namespace keytest;

namespace {

// The threads of this process.
int threadCount()
{
    int n = 0;
    DIR* d = opendir("/proc/self/task");
    if (d == nullptr) {
        return -1;
    }
    while (dirent* e = readdir(d)) {
        n += e->d_name[0] != '.' ? 1 : 0;
    }
    closedir(d);
    return n;
}

uint32_t colour(const std::string& picture)
{
    return standin::colourOf(picture) & 0xFFFFFF;
}

uint32_t frameColour(int frame)
{
    char name[48];
    snprintf(name, sizeof name, "keybattery_charging_large_%02d.png", frame);
    return colour(name);
}

bool screenShows(uint32_t wanted)
{
    return ui::waitUntil([wanted] { return (ui::pixel(120, 160) & 0xFFFFFF) == wanted; }, 20000);
}

TEST(ChargingScreen, OneAnimationAtATimeAStopHidesTheFramesAndTheNextStartBeginsAtTheFirst)
{
    ASSERT_TRUE(ui::openToolkit());
    initThreadHandlerSystem();
    ASSERT_EQ(0, initChargingScreen());
    EXPECT_TRUE(screenShows(colour("background_overlay.png")));

    // A stop while none runs changes nothing.
    stopChargingscreenAnimation();
    EXPECT_TRUE(screenShows(colour("background_overlay.png")));

    ASSERT_EQ(0, startChargingscreenAnimation());
    EXPECT_TRUE(screenShows(frameColour(1)));
    const int threads = threadCount();
    EXPECT_EQ(0, startChargingscreenAnimation());
    EXPECT_EQ(threads, threadCount()) << "a second animation thread";
    EXPECT_TRUE(screenShows(frameColour(3)));

    stopChargingscreenAnimation();
    // The joined thread leaves the process's task list a moment later.
    EXPECT_TRUE(ui::waitUntil([threads] { return threadCount() == threads - 1; })) << threadCount();
    EXPECT_TRUE(screenShows(colour("background_overlay.png")));

    // After a stop the animation starts again, from the first frame.
    ASSERT_EQ(0, startChargingscreenAnimation());
    uint32_t firstShown = 0;
    ASSERT_TRUE(ui::waitUntil([&firstShown] {
        firstShown = ui::pixel(120, 160) & 0xFFFFFF;
        return firstShown != colour("background_overlay.png");
    }));
    EXPECT_EQ(frameColour(1), firstShown);

    // Closing the screen stops a running animation first.
    deinitChargingScreen();
    EXPECT_EQ(threads - 2, threadCount()) << "the animation and the event-loop thread end";
}

// The flag the event-loop thread writes and the lifecycle thread reads.
TEST(ChargingScreen, TheOnOffKeysFlagIsSharedBetweenThreads)
{
    setPowerOffButton(0);
    std::thread writer([] {
        for (int i = 0; i < 1000; ++i) {
            setPowerOffButton(static_cast<uint8_t>(i & 1));
        }
        setPowerOffButton(1);
    });
    int seen = 0;
    for (int i = 0; i < 1000; ++i) {
        seen += getPowerOffButton();
    }
    writer.join();
    EXPECT_EQ(1, getPowerOffButton());
    EXPECT_LE(seen, 1000);
}

}  // namespace
