// Page pre-creation with the creator's first build held on a latch, so that
// the queue can be read while the creator waits.
#include "hero_creator.h"
#include "recording_pages.h"
#include "state.h"
#include "ui_activity.h"
#include "ui_core_rig.h"
#include "ui_harness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace keytest;

namespace {

std::vector<HeroIndex> rising(std::vector<HeroIndex> head, int from, int to)
{
    for (int s = from; s <= to; ++s) {
        head.push_back(s);
    }
    return head;
}

class HeroCreator : public ::testing::Test {
protected:
    void SetUp() override
    {
        uicore::BringUp how;
        how.latchFirstBuild = true;
        ASSERT_TRUE(uicore::bringUp(how));
        // The creator starts with page 1 and waits there.
        ASSERT_EQ(1, pages::waitHeld());
    }
    void TearDown() override { pages::releaseBuildLatch(); }
};

TEST_F(HeroCreator, OpeningAPageReordersTheQueue)
{
    struct Case {
        int opened;
        std::vector<HeroIndex> queue;
    };
    // Page 0 is built at start-up; page 1 is still in construction, so it
    // counts as not built.
    const Case cases[] = {
        {15, {15, 19, 20, 21, 22, 23, 24, 25, 26, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 18, 27, 28}},
        {1, {1, 2, 15, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28}},
        {0, rising({16, 17}, 1, 15)},
        {3, {3, 4, 6, 9, 1, 2, 5, 7, 8, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28}},
        {4, rising({4, 14, 1, 2, 3}, 5, 13)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opened);
        requestNewHero(c.opened);
        std::vector<HeroIndex> expected = c.queue;
        if (c.opened == 0) {
            expected = rising(expected, 18, 28);
        } else if (c.opened == 4) {
            expected = rising(expected, 15, 28);
        }
        EXPECT_EQ(expected, heroCreateQueueSnapshot());
    }
}

TEST_F(HeroCreator, InitialQueueLeavesOutTheFirstPageAndRunsDry)
{
    EXPECT_EQ(std::vector<HeroIndex>({16, 17, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 18, 19, 20, 21, 22,
                                      23, 24, 25, 26, 27, 28}),
              heroCreateQueueSnapshot());
    EXPECT_EQ(0, getAllCreateStatus());
    pages::releaseBuildLatch();
    ASSERT_TRUE(uicore::waitCreatorDone());
    EXPECT_TRUE(isHeroCreatorDone());
    requestNewHero(15);
    EXPECT_TRUE(heroCreateQueueSnapshot().empty()) << "a dry queue stays dry";
    for (int s = 0; s <= 28; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(1, isActivityCreated(pages::page(s)));
        EXPECT_EQ(1u, pages::countOf(s, "onCreate"));
    }
    // Main pages were built on the strip, sub-pages in pool windows.
    EXPECT_EQ(getMainHeroWindow(), pages::page(3)->window);
    EXPECT_GE(heroWinSlot(pages::page(16)->window), 0);
}

// Regression: the UI thread needing a page that the creator is building
// built it a second time.
TEST_F(HeroCreator, PageInConstructionIsBuiltOnceWhenTheUiNeedsItToo)
{
    std::atomic<bool> done{false};
    std::thread ui([&done] {
        createActivityByState(getUiStateRow(1));
        done = true;
    });
    // The second builder waits for the first.
    ui::waitUntil([&done] { return done.load(); }, 200);
    EXPECT_FALSE(done.load());
    pages::releaseBuildLatch();
    ui.join();
    EXPECT_TRUE(done.load());
    ASSERT_TRUE(uicore::waitCreatorDone());
    EXPECT_EQ(1u, pages::countOf(1, "onCreate"));
    EXPECT_EQ(1, isActivityCreated(pages::page(1)));
}

}  // namespace
