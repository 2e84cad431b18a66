// Drawing from other threads while the UI thread runs its loop, and threads
// cancelled in the middle of their toolkit work.
#include "solid_box.h"
#include "ui_harness.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

using namespace keytest::ui;

namespace {

class Threads : public UiTest {};

struct Animation {
    LiteBox* frames[2];
    std::atomic<int> passes{0};
};

void* animate(void* arg)
{
    Animation* a = static_cast<Animation*>(arg);
    for (int c = 0;; c ^= 1) {
        lite_set_box_visible(a->frames[c ^ 1], 0);
        lite_set_box_visible(a->frames[c], 1);
        lite_draw_box(a->frames[c], nullptr, DFB_TRUE);
        a->passes.fetch_add(1);
        usleep(200);  // where the thread is cancelled
    }
    return nullptr;
}

TEST_F(Threads, AnimationThreadsDrawWhileTheLoopRunsAndCanBeCancelled)
{
    LiteWindow* w = window(0, 0, 240, 320, true, 255, DFBColor{0xFF, 0, 0, 0});
    Animation a;
    a.frames[0] = solidBox(w->box, 0, 80, 240, 160, 0xFF0000);
    a.frames[1] = solidBox(w->box, 0, 80, 240, 160, 0x00FF00);
    static std::atomic<int> fired{0};
    fired = 0;
    std::thread poster([] {
        for (int i = 0; i < 200; ++i) {
            lite_enqueue_window_timeout(0, [](int) { return fired.fetch_add(1); }, i, nullptr);
            usleep(100);
        }
    });
    pthread_t threads[2];
    ASSERT_EQ(0, pthread_create(&threads[0], nullptr, animate, &a));
    ASSERT_EQ(0, pthread_create(&threads[1], nullptr, animate, &a));
    ASSERT_TRUE(pumpUntil(w, [&] { return a.passes.load() > 200 && fired.load() == 200; }, 10000));
    poster.join();

    for (pthread_t t : threads) {
        ASSERT_EQ(0, pthread_cancel(t));
        ASSERT_EQ(0, pthread_join(t, nullptr));
    }

    // Nothing was left locked: another thread still gets through at once.
    auto probe = std::async(std::launch::async, [&] {
        lite_set_box_visible(a.frames[0], 0);
        lite_set_box_visible(a.frames[1], 1);
        return lite_draw_box(w->box, nullptr, DFB_TRUE);
    });
    ASSERT_EQ(std::future_status::ready, probe.wait_for(std::chrono::seconds(5)));
    EXPECT_EQ(DFB_OK, probe.get());
    EXPECT_EQ(argb(0xFF, 0, 0xFF, 0), pixel(120, 160));
}

}  // namespace
