// The activity library that keyapp and burnin share: the layout list and
// the thread check.
#include "layout_list.h"
#include "thread_alive.h"
#include "ui_harness.h"

#include <pthread.h>
#include <stdlib.h>

#include <atomic>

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
