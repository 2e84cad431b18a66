// The activity library that keyapp and burnin share: the layout list and
// the thread check and the hit-testing of a window's boxes.
#include "box_at_point.h"
#include "layout_list.h"
#include "thread_alive.h"
#include "ui_harness.h"

#include <pthread.h>
#include <stdlib.h>

#include <atomic>
#include <thread>

using namespace keytest::ui;

namespace {

class LayoutList : public UiTest {};

TEST_F(LayoutList, DestroysEachLayoutBoxOnceAndEmptiesTheList)
{
    LiteWindow* win = window(0, 0, 240, 320);
    ASSERT_NE(nullptr, win);
    LiteBox* keep = nullptr;
    ASSERT_EQ(DFB_OK, lite_new_box(&keep, win->box, 0, 0, 10, 10));
    activity_t act{};
    act.window = win;
    act.layoutCount = 3;
    act.layouts = static_cast<ui_layout_t*>(calloc(3, sizeof(ui_layout_t)));
    for (int i = 0; i < 3; ++i) {
        LiteBox* inner = nullptr;
        ASSERT_EQ(DFB_OK, lite_new_box(&act.layouts[i].box, win->box, 10 * i, 20, 10, 10));
        // A child of its own, so that a second destroy would touch freed memory.
        ASSERT_EQ(DFB_OK, lite_new_box(&inner, act.layouts[i].box, 0, 0, 5, 5));
        act.layouts[i].dx = i;
    }
    ASSERT_EQ(4, win->box->num_children);

    clearUiLayoutList(&act);
    EXPECT_EQ(nullptr, act.layouts);
    EXPECT_EQ(0, act.layoutCount);
    ASSERT_EQ(1, win->box->num_children) << "only the box outside the layout list stays";
    EXPECT_EQ(keep, win->box->children[0]);

    clearUiLayoutList(&act);  // an empty list again: nothing to destroy
    clearUiLayoutList(nullptr);
    EXPECT_EQ(1, win->box->num_children);
}

class BoxAtPoint : public UiTest {};

TEST_F(BoxAtPoint, DescendsIntoTheTopmostVisibleChildAndStopsAtACatchAllBox)
{
    LiteWindow* win = window(0, 0, 240, 320);
    ASSERT_NE(nullptr, win);
    LiteBox *panel = nullptr, *under = nullptr, *over = nullptr, *hidden = nullptr, *inner = nullptr;
    ASSERT_EQ(DFB_OK, lite_new_box(&panel, win->box, 20, 40, 200, 200));
    ASSERT_EQ(DFB_OK, lite_new_box(&under, panel, 0, 0, 100, 100));
    ASSERT_EQ(DFB_OK, lite_new_box(&over, panel, 50, 50, 100, 100));
    ASSERT_EQ(DFB_OK, lite_new_box(&hidden, panel, 0, 0, 200, 200));
    ASSERT_EQ(DFB_OK, lite_new_box(&inner, over, 10, 10, 20, 20));
    lite_set_box_visible(hidden, 0);

    struct Case {
        int x, y;
        LiteBox* hit;
        int hx, hy;
    };
    const Case cases[] = {
        {30, 50, under, 10, 10},  // the hidden box on top is skipped
        {75, 95, over, 5, 5},  // overlap: the later child wins
        {85, 105, inner, 5, 5},  // into the grandchild, point relative to it
        {10, 10, win->box, 10, 10},  // outside every child
        {219, 239, nullptr, 0, 0},  // last pixel of the panel, no child there
    };
    for (const Case& c : cases) {
        int x = c.x, y = c.y;
        LiteBox* hit = getBoxAtPoint(win->box, &x, &y);
        if (c.hit == nullptr) {
            EXPECT_EQ(panel, hit) << c.x << "," << c.y;
            EXPECT_EQ(199, x);
            EXPECT_EQ(199, y);
            continue;
        }
        EXPECT_EQ(c.hit, hit) << c.x << "," << c.y;
        EXPECT_EQ(c.hx, x) << c.x << "," << c.y;
        EXPECT_EQ(c.hy, y) << c.x << "," << c.y;
    }

    over->catches_all_events = 1;
    int x = 85, y = 105;
    EXPECT_EQ(over, getBoxAtPoint(win->box, &x, &y)) << "a catch-all box ends the descent";
    EXPECT_EQ(15, x);
    EXPECT_EQ(15, y);
    EXPECT_EQ(nullptr, getBoxAtPoint(nullptr, &x, &y));
}

// An animation thread shows and hides a picture while the UI thread
// hit-tests the point under it: each test sees the picture either shown or
// hidden, and the sanitizer build sees no unguarded read.
TEST_F(BoxAtPoint, APictureShownAndHiddenByAnotherThreadIsHitOrPassedWhole)
{
    LiteWindow* win = window(0, 0, 240, 320);
    ASSERT_NE(nullptr, win);
    LiteBox *base = nullptr, *picture = nullptr;
    ASSERT_EQ(DFB_OK, lite_new_box(&base, win->box, 0, 0, 240, 320));
    ASSERT_EQ(DFB_OK, lite_new_box(&picture, win->box, 100, 100, 40, 40));
    std::atomic<bool> stop{false};
    std::thread animation([&] {
        for (int i = 0; !stop.load(); ++i) {
            lite_set_box_visible(picture, i % 2);
        }
    });
    int hits = 0, passes = 0;
    for (int i = 0; i < 2000; ++i) {
        int x = 110, y = 120, active = -1;
        LiteBox* hit = getBoxAtPoint(win->box, &x, &y, &active);
        EXPECT_EQ(1, active);
        if (hit == picture) {
            ++hits;
            EXPECT_EQ(10, x);
            EXPECT_EQ(20, y);
        } else {
            ++passes;
            ASSERT_EQ(base, hit);
            EXPECT_EQ(110, x);
            EXPECT_EQ(120, y);
        }
    }
    stop.store(true);
    animation.join();
    EXPECT_EQ(2000, hits + passes);
}

TEST(ThreadAlive, ZeroHandleIsNotAliveARunningThreadIs)
{
    EXPECT_FALSE(isThreadAlive(pthread_t{}));
    EXPECT_TRUE(isThreadAlive(pthread_self()));

    static std::atomic<bool> release{false};
    pthread_t worker{};
    ASSERT_EQ(0, pthread_create(
                     &worker, nullptr,
                     [](void*) -> void* {
                         while (!release.load()) {
                             sched_yield();
                         }
                         return nullptr;
                     },
                     nullptr));
    EXPECT_TRUE(isThreadAlive(worker));
    release = true;
    pthread_join(worker, nullptr);
}

}  // namespace
