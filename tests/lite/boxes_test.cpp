// The box tree: linking, destroy and re-parenting, clipping, visibility and
// drawing order as seen on the screen.
#include "colours.h"
#include "png_fixture.h"
#include "solid_box.h"
#include "ui_harness.h"

#include <stdlib.h>

using namespace keytest::ui;

namespace {

class Boxes : public ScreenTest {};

using litetest::kBlack;
using litetest::kRed;
using litetest::kGreen;
using litetest::kBlue;

TEST_F(Boxes, ChildrenKeepAddOrderAndKnowTheirParent)
{
    LiteBox* a = solidBox(win_->box, 0, 0, 10, 10, 0xFF0000);
    LiteBox* b = solidBox(win_->box, 0, 0, 10, 10, 0x00FF00);
    LiteBox* c = solidBox(a, 1, 1, 5, 5, 0x0000FF);
    ASSERT_EQ(2, win_->box->num_children);
    EXPECT_EQ(a, win_->box->children[0]);
    EXPECT_EQ(b, win_->box->children[1]);
    EXPECT_EQ(win_->box, a->parent);
    EXPECT_EQ(a, c->parent);
    EXPECT_EQ(win_, c->window);
    EXPECT_EQ(LITE_TYPE_BOX, a->type);
    EXPECT_TRUE(a->is_visible);
    EXPECT_TRUE(a->is_active);
    EXPECT_FALSE(a->catches_all_events);
}

TEST_F(Boxes, DestroyUnlinksFromTheParentSoEmptyingTheParentDoesNotFreeItTwice)
{
    LiteBox* keep1 = solidBox(win_->box, 0, 0, 10, 10, 0xFF0000);
    LiteBox* gone = solidBox(win_->box, 0, 0, 10, 10, 0x00FF00);
    solidBox(gone, 0, 0, 5, 5, 0x0000FF);
    LiteBox* keep2 = solidBox(win_->box, 0, 0, 10, 10, 0x0000FF);

    ASSERT_EQ(DFB_OK, lite_destroy_box(gone));
    ASSERT_EQ(2, win_->box->num_children);
    EXPECT_EQ(keep1, win_->box->children[0]);
    EXPECT_EQ(keep2, win_->box->children[1]);

    // How a window's content is emptied for reuse: every child's own destroy
    // operation, then the array freed by the caller and the count reset.
    LiteBox* root = win_->box;
    for (int i = 0; i < root->num_children; ++i) {
        root->children[i]->Destroy(root->children[i]);
    }
    free(root->children);
    root->children = nullptr;
    root->num_children = 0;

    // The emptied box takes new children again.
    LiteBox* again = solidBox(root, 0, 0, 10, 10, 0xFF0000);
    ASSERT_EQ(1, root->num_children);
    EXPECT_EQ(again, root->children[0]);
    EXPECT_EQ(DFB_INVARG, lite_destroy_box(root));
}

TEST_F(Boxes, ReparentingMovesTheBoxAndItsSubtree)
{
    LiteBox* list = nullptr;
    ASSERT_EQ(DFB_OK, lite_new_box(&list, win_->box, 100, 100, 100, 100));
    LiteBox* item = solidBox(win_->box, 0, 0, 20, 20, 0x00FF00);
    solidBox(item, 5, 5, 5, 5, 0x0000FF);
    ASSERT_EQ(2, win_->box->num_children);

    const DFBRectangle at{10, 10, 20, 20};
    ASSERT_EQ(DFB_OK, lite_init_box_at(item, list, &at));
    EXPECT_EQ(1, win_->box->num_children);
    ASSERT_EQ(1, list->num_children);
    EXPECT_EQ(list, item->parent);
    lite_update_box(win_->box, nullptr);
    EXPECT_EQ(kGreen, pixel(111, 111));
    EXPECT_EQ(kBlue, pixel(116, 116));
    EXPECT_EQ(kBlack, pixel(2, 2));
    // Not into its own subtree.
    EXPECT_EQ(DFB_INVARG, lite_init_box_at(list, item, nullptr));
}

TEST_F(Boxes, ContainerClipsItsChildren)
{
    LiteBox* list = nullptr;
    ASSERT_EQ(DFB_OK, lite_new_box(&list, win_->box, 50, 50, 100, 60));
    LiteBox* item = solidBox(list, 0, 40, 100, 60, 0x00FF00);
    lite_update_box(win_->box, nullptr);
    EXPECT_EQ(kGreen, pixel(60, 95));
    EXPECT_EQ(kGreen, pixel(60, 109));
    EXPECT_EQ(kBlack, pixel(60, 110));  // below the list, still inside the item

    // Scrolling the item up by writing its rectangle and re-initialising.
    item->rect.y = -30;
    lite_reinit_box_and_children(list);
    lite_update_box(list, nullptr);
    EXPECT_EQ(kGreen, pixel(60, 50));
    EXPECT_EQ(kGreen, pixel(60, 79));
    EXPECT_EQ(kBlack, pixel(60, 80));
    EXPECT_EQ(kBlack, pixel(60, 45));  // above the list
}

TEST_F(Boxes, HiddenBoxesDoNotDrawAndHidingShowsWhatLiesBeneath)
{
    solidBox(win_->box, 0, 0, 100, 100, 0xFF0000);
    LiteBox* cover = solidBox(win_->box, 0, 0, 50, 50, 0x00FF00);
    LiteBox* inner = solidBox(cover, 10, 10, 10, 10, 0x0000FF);
    lite_update_box(win_->box, nullptr);
    EXPECT_EQ(kGreen, pixel(5, 5));
    EXPECT_EQ(kBlue, pixel(15, 15));

    lite_set_box_visible(cover, 0);
    EXPECT_FALSE(lite_is_box_visible(cover));
    EXPECT_EQ(kRed, pixel(5, 5));
    EXPECT_EQ(kRed, pixel(15, 15));  // children of a hidden box stay hidden

    lite_draw_box(inner, nullptr, DFB_TRUE);
    EXPECT_EQ(kRed, pixel(15, 15));

    lite_set_box_visible(cover, 1);
    EXPECT_EQ(kBlue, pixel(15, 15));
}

TEST_F(Boxes, LaterSiblingsAndBoxesBroughtToFrontDrawOnTop)
{
    LiteBox* first = solidBox(win_->box, 0, 0, 60, 60, 0xFF0000);
    solidBox(win_->box, 30, 30, 60, 60, 0x00FF00);
    lite_update_box(win_->box, nullptr);
    EXPECT_EQ(kGreen, pixel(45, 45));

    ASSERT_EQ(DFB_OK, lite_bring_box_to_front(first));
    EXPECT_EQ(first, win_->box->children[1]);
    // Redrawing only the lower box repaints the overlap in stacking order.
    lite_draw_box(first, nullptr, DFB_TRUE);
    EXPECT_EQ(kRed, pixel(45, 45));
}

TEST_F(Boxes, DrawRegionLimitsTheRedrawAndNoFlipKeepsItOffScreen)
{
    LiteBox* b = solidBox(win_->box, 0, 0, 100, 100, 0xFF0000);
    lite_update_box(win_->box, nullptr);
    b->marker = 0x00FF00;
    const DFBRegion left{0, 0, 49, 99};
    lite_draw_box(b, &left, DFB_FALSE);
    EXPECT_EQ(kRed, pixel(10, 10));  // drawn, not yet shown

    lite_draw_box(b, &left, DFB_TRUE);
    EXPECT_EQ(kGreen, pixel(10, 10));
    EXPECT_EQ(kRed, pixel(60, 10));  // outside the region
}

TEST_F(Boxes, EmptyRectanglesAndBoxesOffTheWindowAreHarmless)
{
    LiteBox* empty = nullptr;
    ASSERT_EQ(DFB_OK, lite_new_box(&empty, win_->box, 0, 0, 0, 0));
    LiteBox* off = solidBox(win_->box, -500, 900, 40, 40, 0xFF0000);
    solidBox(empty, 0, 0, 10, 10, 0x00FF00);
    EXPECT_EQ(DFB_OK, lite_draw_box(empty, nullptr, DFB_TRUE));
    EXPECT_EQ(DFB_OK, lite_draw_box(off, nullptr, DFB_TRUE));
    EXPECT_EQ(DFB_OK, lite_update_box(win_->box, nullptr));
    EXPECT_EQ(kBlack, pixel(5, 5));

    empty->rect.w = 20;
    empty->rect.h = 20;
    lite_reinit_box_and_children(empty);
    lite_update_box(empty, nullptr);
    EXPECT_EQ(kGreen, pixel(5, 5));
}

}  // namespace

// What a user's draw function may do: call the toolkit (set a label's text,
// load a picture, look up its box's position) and even destroy another box.
// The redraw finishes and what lies beneath is drawn over it in order.
struct DrawCalls {
    LiteLabel* label = nullptr;
    LiteImage* image = nullptr;
    LiteBox* doomed = nullptr;
    int calls = 0;
};
DrawCalls gDraw;

TEST_F(Boxes, DrawFunctionMayCallTheToolkit)
{
    ASSERT_TRUE(writeSolidPng("draw_blue.png", 20, 20, kBlue));
    gDraw = DrawCalls{};
    LiteBox* painter = solidBox(win_->box, 0, 0, 60, 60, 0xFF0000);
    painter->Draw = [](LiteBox* box) {
        ++gDraw.calls;
        lite_set_label_text(gDraw.label, "drawn");
        lite_load_image(gDraw.image, imagePath("draw_blue.png").c_str());
        int x = 0;
        int y = 0;
        lite_get_box_window_position(box, &x, &y);
        if (gDraw.doomed != nullptr) {
            LiteBox* b = gDraw.doomed;
            gDraw.doomed = nullptr;
            lite_destroy_box(b);
        }
        return keytest::ui::fillWithMarker(box);
    };
    const DFBRectangle labelRect{0, 100, 200, 24};
    ASSERT_EQ(DFB_OK, lite_new_label(win_->box, &labelRect, nullptr, 16, &gDraw.label));
    const DFBRectangle imageRect{100, 0, 20, 20};
    ASSERT_EQ(DFB_OK, lite_new_image(win_->box, &imageRect, nullptr, &gDraw.image));
    gDraw.doomed = solidBox(win_->box, 150, 150, 30, 30, 0x00FF00);

    ASSERT_EQ(DFB_OK, lite_update_box(win_->box, nullptr));
    EXPECT_GE(gDraw.calls, 1);
    EXPECT_EQ(3, win_->box->num_children);
    EXPECT_EQ(kRed, pixel(10, 10));
    EXPECT_EQ(kBlue, pixel(110, 10));
    EXPECT_EQ(kBlack, pixel(160, 160));  // the destroyed box is gone from the screen
    EXPECT_EQ(1, lite_get_label_total_lines(gDraw.label));

    // Drawn from the box itself as well as from its window.
    const int before = gDraw.calls;
    EXPECT_EQ(DFB_OK, lite_draw_box(painter, nullptr, DFB_TRUE));
    EXPECT_EQ(before + 1, gDraw.calls);
}
