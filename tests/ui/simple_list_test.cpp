// The simple list on the headless toolkit: items, separators, the scroll bar
// and its edges on the screen, the rubber band, the fling and the spring
// back run by the loop's idle callbacks.
#include "simple_list.h"
#include "standin_images.h"
#include "ui_harness.h"

#include <stdlib.h>

#include <string>
#include <vector>

using namespace keytest::ui;

namespace {

// Drives a list 240 wide through its C functions and checks both its fields and the pixels drawn.
// The offset is 0 at the top and falls to the list height less contentHeight at the bottom, so 200
// high with four items of 100 gives -200 to 0. Tests often set the offset directly and then call
// draging, which lays the items out at once, or dragEnd, which only schedules an idle callback
// when there is something to animate. Those steps run while the window's loop is pumped, and
// idleCallback is 0 again once the list rests.
const std::string kImages = "/usr/local/share/zol/image/";

uint32_t colourOf(const char* name)
{
    return standin::colourOf(name);
}

class SimpleList : public ScreenTest {
protected:
    void TearDown() override
    {
        // items_ also holds items that a test removed or that the list refused, so each one is
        // freed here exactly once whether it is listed or not.
        for (simpleListItem_t* item : items_) {
            free(item);
        }
        if (list_ != nullptr) {
            // The animation has to stop before the list is freed, or a pending idle callback could
            // still run on freed memory.
            stopSimpleListAnim(list_);
            free(list_);
        }
        UiTest::TearDown();
    }
    // A list of height h with n items of itemHeight each.
    simpleList_t* make(int h, int n, int itemHeight = 100)
    {
        // Call this once in a test: TearDown frees only the list that list_ points to last.
        list_ = createSimpleList(win_->box, 0, 0, 240, h);
        EXPECT_NE(nullptr, list_);
        for (int i = 0; i < n; ++i) {
            items_.push_back(createSimpleListItemRect(list_, 0, 0, 240, itemHeight));
            // The list takes ten items at most, so a larger n fails here.
            EXPECT_EQ(1, addSimpleListItem(list_, items_.back()));
        }
        return list_;
    }
    // The path strings end with this helper, but rects_ is a member because the call writes the
    // placed position back into it and a test reads that later.
    void scrollBar()
    {
        const std::string top = kImages + "key_scrollbar_1.png";
        const std::string middle = kImages + "scrollbar_middle.png";
        const std::string bottom = kImages + "key_scrollbar_2.png";
        const char* paths[3] = {top.c_str(), middle.c_str(), bottom.c_str()};
        rects_[0] = DFBRectangle{0, 0, 4, 8};
        rects_[1] = DFBRectangle{0, 0, 4, 56};
        rects_[2] = DFBRectangle{0, 0, 4, 8};
        setSimpleListScrollBar(list_, paths, rects_);
    }
    LiteBox* part(int i) { return LITE_BOX(list_->scrollBarParts[i]); }
    // Pumps the loop until no animation step is scheduled; the offset is final only after that.
    bool atRest()
    {
        return pumpUntil(win_, [&] { return list_->idleCallback == 0; });
    }

    simpleList_t* list_ = nullptr;
    std::vector<simpleListItem_t*> items_;
    DFBRectangle rects_[3];
};

TEST_F(SimpleList, RubberBandDampsAndHoldsTheMovePastEitherEnd)
{
    make(200, 4);
    ASSERT_EQ(400, list_->contentHeight);
    struct Case {
        int from;
        int dy;
        int to;
    } cases[] = {
        {0, 100, 26},     // past the top, held at 26
        {20, 10, 25},     // factor (200 - 5 x 20) / 200
        {0, -150, -150},  // inside the range
        {0, -300, -226},  // past the bottom, held 26 beyond it
        {-200, -10, -210},
        {-210, -10, -217},  // factor (200 - 5 x 10) / 200, truncated toward zero
        {26, 10, 26},
        {-10, 30, 20},  // the factor is taken at the old offset, which is inside
    };
    // The pull is scaled by how far the old offset is already outside, then held at 26. From -210
    // the list is 10 past the bottom: 150 / 200 of -10 is -7.5, cut to -7, which gives -217. From
    // 26 the scaled step would pass the limit, so nothing moves.
    for (const Case& c : cases) {
        list_->offset = c.from;
        draging(list_, c.dy);
        EXPECT_EQ(c.to, list_->offset) << c.from << " by " << c.dy;
        EXPECT_EQ(c.to, items_[0]->box->rect.y) << "laid out";
        EXPECT_EQ(c.to + 100, items_[1]->box->rect.y);
    }
}

TEST_F(SimpleList, ItemsThatFitNeverScroll)
{
    // Two items of 100 fill the 200 exactly, the largest content that still has nowhere to scroll.
    make(200, 2);
    draging(list_, -50);
    EXPECT_EQ(0, list_->offset);
    dragEnd(list_, -2000);
    EXPECT_EQ(0, list_->idleCallback);
    pumpFor(win_, 30);
    EXPECT_EQ(0, list_->offset);
}

TEST_F(SimpleList, FlingUpwardsDeceleratesAndRestsInsideTheRange)
{
    make(200, 4);
    dragEnd(list_, -101);
    EXPECT_NE(0, list_->idleCallback) << "101 px/s starts a fling";
    ASSERT_TRUE(atRest());
    // Where a slow fling stops is left open; only the range -200 to 0 is required.
    EXPECT_LE(list_->offset, 0);
    EXPECT_GE(list_->offset, 200 - 400);

    list_->offset = 0;
    dragEnd(list_, -3000);
    ASSERT_TRUE(atRest());
    EXPECT_EQ(-200, list_->offset) << "a fast fling ends at the bottom after springing back";
}

TEST_F(SimpleList, SlowReleaseSpringsBackFromEitherEnd)
{
    make(200, 4);
    list_->offset = 26;
    dragEnd(list_, 100);
    ASSERT_NE(0, list_->idleCallback);
    ASSERT_TRUE(atRest());
    EXPECT_EQ(0, list_->offset);

    list_->offset = -226;
    dragEnd(list_, -100);
    ASSERT_TRUE(atRest());
    EXPECT_EQ(-200, list_->offset);

    list_->offset = -100;
    dragEnd(list_, 0);
    EXPECT_EQ(0, list_->idleCallback) << "inside the range nothing moves";
}

TEST_F(SimpleList, NoStepRunsAfterTheAnimationIsStopped)
{
    make(200, 4);
    dragEnd(list_, -5000);
    ASSERT_NE(0, list_->idleCallback);
    stopSimpleListAnim(list_);
    EXPECT_EQ(0, list_->idleCallback);
    // The offset is read after the stop, so any step still run by the pump would show as a
    // difference.
    const int offset = list_->offset;
    pumpFor(win_, 50);
    EXPECT_EQ(offset, list_->offset);

    dragEnd(list_, -5000);
    // Nothing is pumped between the two calls, so dragEnd has only scheduled its first step, and a
    // new touch cancels it before the list moves.
    dragStart(list_);
    EXPECT_EQ(0, list_->idleCallback);
    pumpFor(win_, 50);
    EXPECT_EQ(offset, list_->offset);
}

TEST_F(SimpleList, AddInsertAndRemoveKeepTheStackClosed)
{
    make(300, 10, 20);
    simpleListItem_t* extra = createSimpleListItemRect(list_, 0, 0, 240, 20);
    items_.push_back(extra);
    EXPECT_EQ(0, addSimpleListItem(list_, extra)) << "an 11th item";
    EXPECT_EQ(0, insertSimpleListItem(list_, extra, 0));
    EXPECT_EQ(0, addSimpleListItem(list_, items_[3])) << "an item already listed";
    EXPECT_EQ(10, getSimpleListItemCount(list_));

    EXPECT_EQ(1, removeSimpleListItem(list_, items_[1]));
    EXPECT_EQ(0, removeSimpleListItem(list_, items_[1]));
    EXPECT_EQ(9, getSimpleListItemCount(list_));
    EXPECT_FALSE(lite_is_box_visible(items_[1]->box));
    EXPECT_EQ(20, items_[2]->box->rect.y) << "the gap closes";
    EXPECT_EQ(-1, getSimpleListItemIndex(list_, items_[1]));
    EXPECT_EQ(180, list_->contentHeight);

    // Moving item 0 to index 2 swaps the two.
    EXPECT_EQ(1, insertSimpleListItem(list_, items_[0], 2));
    // The list now runs 3, 2, 0, 4 and on to 9. Item 2 keeps index 1, which shows a swap and not a
    // shift.
    EXPECT_EQ(2, getSimpleListItemIndex(list_, items_[0]));
    EXPECT_EQ(0, getSimpleListItemIndex(list_, items_[3]));
    EXPECT_EQ(0, insertSimpleListItem(list_, items_[0], 9)) << "a listed item past the end";

    // A new item at index 1 pushes the rest down and is shown.
    EXPECT_EQ(1, insertSimpleListItem(list_, items_[1], 1));
    EXPECT_TRUE(lite_is_box_visible(items_[1]->box));
    EXPECT_EQ(1, getSimpleListItemIndex(list_, items_[1]));
    EXPECT_EQ(3, getSimpleListItemIndex(list_, items_[0]));
    EXPECT_EQ(10, getSimpleListItemCount(list_));
    // With item 1 back at index 1 the order is 3, 1, 2, 0, so three items of 20 lie above item 0.
    EXPECT_EQ(60, items_[0]->box->rect.y);
}

TEST_F(SimpleList, SeparatorsLieBetweenTheItemsOnly)
{
    make(200, 3, 40);
    setSimpleListSeparator(list_, (kImages + "separator.png").c_str(), 0, 0, 240, 3);
    EXPECT_EQ(2, list_->separatorCount);
    EXPECT_EQ(3 * 40 + 2 * 3, list_->contentHeight);
    EXPECT_EQ(40, LITE_BOX(list_->separators[0])->rect.y);
    EXPECT_EQ(43, items_[1]->box->rect.y);
    // Item 0 covers y 0 to 39, the first separator 40 to 42, item 1 43 to 82 and the second
    // separator 83 to 85, so both samples fall on a middle row.
    EXPECT_EQ(colourOf("separator.png"), pixel(120, 41));
    EXPECT_EQ(colourOf("separator.png"), pixel(120, 84));

    // The separator after the last item is hidden but not destroyed, so adding an item can show it
    // again. Two items and one separator make 2 x 40 + 3 = 83.
    removeSimpleListItem(list_, items_[2]);
    EXPECT_TRUE(lite_is_box_visible(LITE_BOX(list_->separators[0])));
    EXPECT_FALSE(lite_is_box_visible(LITE_BOX(list_->separators[1])));
    EXPECT_EQ(83, list_->contentHeight);
    addSimpleListItem(list_, items_[2]);
    EXPECT_TRUE(lite_is_box_visible(LITE_BOX(list_->separators[1]))) << "shown again with a third item";

    setSimpleListSeparator(list_, (kImages + "separator.png").c_str(), 0, 0, 240, 3);
    EXPECT_EQ(2, list_->separatorCount) << "the same path changes nothing";
    // A null path takes the separators away, and the items close up to 3 x 40 = 120.
    setSimpleListSeparator(list_, nullptr, 0, 0, 0, 0);
    EXPECT_EQ(0, list_->separatorCount);
    EXPECT_EQ(120, list_->contentHeight);
}

TEST_F(SimpleList, ScrollBarThumbFollowsTheVisibleShareAndEdgesShowWhereContentLies)
{
    make(200, 4);
    scrollBar();
    EXPECT_EQ(226, rects_[0].x) << "the caller's rectangles follow";
    ASSERT_NE(nullptr, list_->scrollBarParts[0]);
    EXPECT_EQ(1, list_->scrollBarShown);
    // The list shows 200 of 400, so the thumb is half of the 200 high track; the two caps of 8
    // leave 84 for the middle part.
    EXPECT_EQ(200 / 2 - 16, part(1)->rect.h) << "thumb 100 less the caps";
    struct Case {
        int offset;
        int top;
        bool edgeTop;
        bool edgeBottom;
    } cases[] = {
        {0, 0, false, true},
        {-1, 1, true, true},  // half a pixel starts at the next one
        {-150, 75, true, true},
        {-200, 100, true, false},
        {-226, 113, true, false},
    };
    // The thumb's top is the offset times 200 / 400 with the sign turned, so -150 gives 75. The
    // top edge shows below offset 0 and the bottom edge above -200. At -226 the thumb runs from
    // 113 to 213, past the list's own end.
    for (const Case& c : cases) {
        list_->offset = c.offset;
        // A drag of 0 keeps the offset and only lays the list out again, even at -226 outside the
        // range.
        draging(list_, 0);
        ASSERT_EQ(c.offset, list_->offset);
        EXPECT_EQ(c.top, part(0)->rect.y) << c.offset;
        EXPECT_EQ(c.top + 8, part(1)->rect.y);
        EXPECT_EQ(c.top + 8 + 84, part(2)->rect.y);
        EXPECT_EQ(c.edgeTop, lite_is_box_visible(LITE_BOX(list_->edgeTop)) != 0) << c.offset;
        EXPECT_EQ(c.edgeBottom, lite_is_box_visible(LITE_BOX(list_->edgeBottom)) != 0) << c.offset;
    }
    // On the screen: the bar over the items at x 226, the edges over both ends.
    list_->offset = -110;
    draging(list_, -40);
    // The drag ends at -150, so the top cap covers y 75 to 82 and the middle part 83 to 166.
    EXPECT_EQ(colourOf("key_scrollbar_1.png"), pixel(227, 75));
    EXPECT_EQ(colourOf("scrollbar_middle.png"), pixel(227, 120));
    EXPECT_EQ(colourOf("scroll_top_01.png"), pixel(100, 5));
    EXPECT_EQ(colourOf("scroll_bottom.png"), pixel(100, 195));

    // Content that fits hides the bar and both edges.
    removeSimpleListItem(list_, items_[3]);
    removeSimpleListItem(list_, items_[2]);
    EXPECT_EQ(0, list_->scrollBarShown);
    EXPECT_FALSE(lite_is_box_visible(part(0)));
    EXPECT_FALSE(lite_is_box_visible(LITE_BOX(list_->edgeTop)));
    EXPECT_FALSE(lite_is_box_visible(LITE_BOX(list_->edgeBottom)));
    // The remaining 200 of content fit exactly, so the old offset of -150 must return to 0 or the
    // items would stay shifted.
    EXPECT_EQ(0, list_->offset);

    setSimpleListScrollBar(list_, nullptr, nullptr);
    EXPECT_EQ(nullptr, list_->scrollBarParts[0]);
    EXPECT_STREQ("", list_->scrollBarPaths[0]);
}

TEST_F(SimpleList, ShortListTakesTheSmallTopEdge)
{
    make(160, 4);
    scrollBar();
    list_->offset = -50;
    // The drag ends at -60, inside the range of -240 to 0, so the top edge is showing when the
    // pixel is read.
    draging(list_, -10);
    EXPECT_EQ(colourOf("scroll_top_02.png"), pixel(100, 5));
}

TEST_F(SimpleList, TouchCountsOnlyStrictlyInsideAVisibleList)
{
    list_ = createSimpleList(win_->box, 10, 20, 100, 50);
    struct Case {
        int x;
        int y;
        int in;
    } cases[] = {{50, 40, 1}, {10, 40, 0}, {11, 21, 1}, {110, 40, 0}, {109, 69, 1}, {50, 70, 0}};
    // The list spans x 10 to 110 and y 20 to 70, and a point on any of these limits counts as
    // outside: 11,21 and 109,69 are the extreme corners that still count.
    for (const Case& c : cases) {
        EXPECT_EQ(c.in, checkIsInListField(list_, c.x, c.y)) << c.x << "," << c.y;
    }
    lite_set_box_visible(list_->box, 0);
    EXPECT_EQ(0, checkIsInListField(list_, 50, 40));
}

}  // namespace
