// Drawing from other threads while the UI thread runs its loop, and threads
// cancelled in the middle of their toolkit work.
#include "solid_box.h"
#include "ui_harness.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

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

// A page's own draw function, which the toolkit runs without its lock: it
// takes the box's surface, lets the placing thread in, then fills it.
DFBResult slowFill(LiteBox* box)
{
    IDirectFBSurface* surface = box->surface;
    usleep(100);
    return surface->Clear(surface, 0, 0, 0xFF, 0xFF);
}

TEST_F(Threads, ABoxPlacedWhileAnotherThreadDrawsItIsNeverDrawnFreed)
{
    LiteWindow* w = window(0, 0, 240, 320, true, 255, DFBColor{0xFF, 0, 0, 0});
    LiteBox* back = solidBox(w->box, 0, 0, 240, 320, 0x000000);
    LiteBox* box = nullptr;
    ASSERT_EQ(DFB_OK, lite_new_box(&box, back, 0, 40, 240, 100));
    box->Draw = slowFill;
    std::atomic<bool> stop{false};
    std::atomic<int> draws{0};
    std::thread animation([&] {
        while (!stop.load()) {
            lite_draw_box(back, nullptr, DFB_TRUE);
            draws.fetch_add(1);
        }
    });
    // As the background sizes its parallax picture by the vehicle's kind.
    for (int i = 0; i < 400 || draws.load() < 50; ++i) {
        const DFBRectangle rect{0, 40, i % 2 == 0 ? 120 : 240, 100};
        ASSERT_EQ(DFB_OK, lite_set_box_rect(box, &rect));
    }
    stop = true;
    animation.join();
    const DFBRectangle last{10, 60, 100, 50};
    ASSERT_EQ(DFB_OK, lite_set_box_rect(box, &last));
    ASSERT_EQ(DFB_OK, lite_draw_box(back, nullptr, DFB_TRUE));
    EXPECT_EQ(argb(0xFF, 0, 0, 0xFF), pixel(10, 60));
    EXPECT_EQ(argb(0xFF, 0, 0, 0xFF), pixel(109, 109));
    EXPECT_EQ(argb(0xFF, 0, 0, 0), pixel(110, 60));
    EXPECT_EQ(argb(0xFF, 0, 0, 0), pixel(10, 40));
}

// The stored names and string ids of the widgets, read back by the page
// dumps on the UI thread while an animation thread may store new ones.
struct Named {
    const char* what;
    std::function<void(const char*)> set;
    std::function<const char*()> get;
};

TEST_F(Threads, NameHandedOutStaysIntactWhileTheNextNamesAreStored)
{
    LiteWindow* w = window(0, 0, 240, 320);
    const DFBRectangle r{0, 0, 40, 40};
    LiteImage* image = nullptr;
    LiteLabel* label = nullptr;
    LiteButton* button = nullptr;
    LiteTextButton* textButton = nullptr;
    ASSERT_EQ(DFB_OK, lite_new_image(w->box, &r, nullptr, &image));
    ASSERT_EQ(DFB_OK, lite_new_label(w->box, &r, nullptr, 16, &label));
    ASSERT_EQ(DFB_OK, lite_new_button(w->box, &r, nullptr, &button));
    ASSERT_EQ(DFB_OK, lite_new_text_button(w->box, &r, "OK", nullptr, &textButton));
    const Named named[] = {
        {"image name", [&](const char* s) { lite_set_image_name(image, s); },
         [&] { return lite_get_image_name(image); }},
        {"label sid", [&](const char* s) { lite_set_label_sid(label, s); }, [&] { return lite_get_label_sid(label); }},
        {"button image name", [&](const char* s) { lite_set_button_image_name(button, s); },
         [&] { return lite_get_button_image_name(button); }},
        {"text button image name", [&](const char* s) { lite_set_text_button_image_name(textButton, s); },
         [&] { return lite_get_text_button_image_name(textButton); }},
        {"text button sid", [&](const char* s) { lite_set_text_button_sid(textButton, s); },
         [&] { return lite_get_text_button_sid(textButton); }},
    };
    const std::vector<std::string> names = {"keybattery_charging_large_01", "full", "keybattery_charging_large_02",
                                            "LS_STATUSHERO_BATTERY_LEVEL_CHARGING_LONG_NAME", "low"};
    for (const Named& n : named) {
        SCOPED_TRACE(n.what);
        EXPECT_STREQ("", n.get());
        // The name handed out to the dump stays whole while the animation
        // stores the next frames' names, shorter and longer ones alike.
        n.set(names[0].c_str());
        const char* handedOut = n.get();
        for (size_t i = 1; i < names.size(); ++i) {
            n.set(names[i].c_str());
            EXPECT_STREQ(names[0].c_str(), handedOut);
            EXPECT_STREQ(names[i].c_str(), n.get());
        }
    }
}

}  // namespace
