// Windows, the page window pool and the list of built pages, on the UI as
// keyapp brings it up.
#include "recording_pages.h"
#include "state.h"
#include "ui_activity.h"
#include "ui_core_rig.h"
#include "ui_harness.h"
#include "ui_services.h"

#include <lite/box.h>
#include <lite/window.h>

#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace keytest;

namespace {

// Checks the windows, the window pool and the list of built pages in a UI that is really running.
// The fixture brings the UI up and waits for the page creator before each test. Tests that change
// boxes, the list or the pool do so inside uicore::onUi, while effects on the screen are polled
// with ui::waitUntil. Pool windows taken by a test go back to the pool, through freeHeroWin or
// through an eviction. The callbacks receive only the activity or box they act on, so their
// counters are globals keyed by that pointer.
struct WindowRow {
    const char* name;
    // A getter rather than a window, since the table is initialised before any bring-up has run.
    // The test calls it once the UI exists.
    LiteWindow* (*get)(void);
    int x, y, w, h;
    // Compared twice: with the window's alpha channel capability and with an option bit read back
    // from it.
    bool alpha;
    int opacity;
};

// Once the bring-up has ended the start-up screen: the background is shown
// by its activity, the lock screen and the status bar by the start-up's end.
const WindowRow kWindows[] = {
    {"backWin", getBackgroundWindow, -40, 0, 960, 839, false, 255},
    {"mainHeroWin", getMainHeroWindow, -40, 0, 1240, 839, true, 0},
    {"lockScreenWin", getLockScreenWindow, 0, 0, 240, 320, true, 255},
    {"statusWin", getStatusWindow, 0, 0, 240, 30, true, 255},
    {"indicatorWin", getIndicatorWindow, 0, 290, 240, 30, true, 255},
    {"preconditionWin", getPreconditionWindow, 0, 0, 240, 320, true, 0},
    {"temperatureWin", getTemperatureWindow, 0, 0, 240, 320, false, 0},
    {"batterylowWin", getBatteryLowWindow, 0, 0, 240, 320, false, 0},
    {"poweroffWin", getPowerOffWindow, 0, 0, 240, 320, false, 0},
    {"feedbackWin", getFeedbackWindow, 0, 0, 240, 320, true, 0},
    {"climatefeedbackWin", getClimateFeedBackWindow, 0, 0, 240, 320, false, 0},
    {"dialogWin", getDialogWindow, 0, 0, 240, 320, true, 0},
    {"fadeWin", getFadeWindow, 0, 0, 240, 320, true, 0},
    {"mainWin", getMainWindow, 0, 0, 240, 320, true, 255},
    {"vehicleimgWin", getVehicleImgWindow, 0, 0, 240, 640, true, 0},
};

class UiActivities : public ::testing::Test {
protected:
    // A failed assertion here keeps the test body from running. The second wait matters to tests
    // that reset the list or drain the pool, which must not overlap with pages still being built.
    void SetUp() override
    {
        ASSERT_TRUE(uicore::bringUp({}));
        ASSERT_TRUE(uicore::waitCreatorDone());
    }
};

// Starts from 0, so a read that leaves the variable untouched counts as transparent.
u8 opacityOf(LiteWindow* w)
{
    u8 opacity = 0;
    w->window->GetOpacity(w->window, &opacity);
    return opacity;
}

TEST_F(UiActivities, FixedWindowsHaveTheirGeometryKindAndOpacity)
{
    // The start-up screen ends within a frame of the last page being built;
    // on a busy machine that may be before or after this point, so the
    // table is read once it has ended.
    ASSERT_TRUE(ui::waitUntil([] {
        return opacityOf(getLockScreenWindow()) == 255 && opacityOf(getStatusWindow()) == 255;
    }, 60000));
    for (const WindowRow& row : kWindows) {
        SCOPED_TRACE(row.name);
        LiteWindow* w = row.get();
        ASSERT_NE(nullptr, w);
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        w->window->GetPosition(w->window, &x, &y);
        w->window->GetSize(w->window, &width, &height);
        EXPECT_EQ(row.x, x);
        EXPECT_EQ(row.y, y);
        EXPECT_EQ(row.w, width);
        EXPECT_EQ(row.h, height);
        u8 opacity = 0;
        w->window->GetOpacity(w->window, &opacity);
        EXPECT_EQ(row.opacity, opacity);
        EXPECT_EQ(row.alpha, (w->caps & DWCAPS_ALPHACHANNEL) != 0);
        DFBWindowOptions options = DWOP_NONE;
        w->window->GetOptions(w->window, &options);
        EXPECT_EQ(row.alpha, (options & 0x10000) != 0) << "alpha windows scale their content";
    }
    // The fade window is filled with opaque yellow, though its row in the table has opacity 0, so
    // the colour does not show at this point.
    const DFBColor fade = getFadeWindow()->bg_color;
    EXPECT_EQ(255, fade.a);
    EXPECT_EQ(255, fade.r);
    EXPECT_EQ(255, fade.g);
    EXPECT_EQ(0, fade.b);
    EXPECT_EQ(1, isUIinitialised());
    // State 29 goes with the lock screen: the preparers' test finds page 29 in the lock screen's
    // window.
    EXPECT_EQ(29, get_current_ui_state());
    EXPECT_EQ(1, getMainWindow()->box->catches_all_events);
}

TEST_F(UiActivities, PageBoxShowsOnScreenExactlyWhileItsWindowIsOpaque)
{
    constexpr uint32_t kRed = ui::argb(255, 255, 0, 0);
    // The box covers x 50 to 89 and y 60 to 89. The probe at 70,75 is its middle, and the one at
    // 30,75 lies on the same row, 20 pixels left of it.
    pages::setBoxes(31, {{LITE_TYPE_BOX, 50, 60, 40, 30, 7, kRed}});
    LiteWindow* win = getTemperatureWindow();
    ASSERT_TRUE(uicore::onUi([] { createSingleActivity(pages::page(31)); }));
    EXPECT_EQ(1, isActivityCreated(pages::page(31)));
    // The page is built but its window still has opacity 0, so nothing red may show yet.
    EXPECT_FALSE(ui::near(kRed, ui::pixel(70, 75)));

    ASSERT_TRUE(uicore::onUi([win] { lite_set_window_opacity(win, 255); }));
    // Polled, because the screen may follow the opacity change only after onUi has returned.
    EXPECT_TRUE(ui::waitUntil([] { return ui::near(kRed, ui::pixel(70, 75)); }));
    EXPECT_FALSE(ui::near(kRed, ui::pixel(30, 75))) << "only the box is red";
    // The main window above everything is transparent.
    ASSERT_TRUE(uicore::onUi([win] { lite_set_window_opacity(win, 0); }));
    EXPECT_TRUE(ui::waitUntil([] { return !ui::near(kRed, ui::pixel(70, 75)); }));
}

// Pages of the list for the list's own test: records of their own.
activity_t listPages[ACTIVITY_LIST_MAX + 2];
std::map<const activity_t*, int> exits;

// Installed as onExit of every list page, so the test can tell which page was evicted and how
// often.
void countExit(activity_t* a)
{
    ++exits[a];
}

TEST_F(UiActivities, ListKeepsThirtySixAndEvictsTheLeastRecentlyUsed)
{
    ASSERT_TRUE(uicore::onUi([] {
        // Empties the list of the pages the bring-up added, so the sizes below count only the
        // test's own records.
        initActivityList();
        for (activity_t& a : listPages) {
            a = activity_t{};
            a.onExit = countExit;
        }
        addActToList(&listPages[0]);
        addActToList(&listPages[0]);
        EXPECT_EQ(1, getActlistSize()) << "an activity added twice counts once";

        // Page 1 is the one to be evicted, so it alone gets a real pool window and the created
        // mark. Otherwise the eviction would have nothing to release.
        listPages[1].window = getHeroWin();
        ASSERT_NE(nullptr, listPages[1].window);
        markActivityCreated(&listPages[1]);
        // Noted now, because the eviction clears the page's window pointer and the slot could not
        // be looked up from it later.
        const int slot = heroWinSlot(listPages[1].window);
        // Together with page 0 this fills the list exactly to its limit, without an eviction.
        for (int i = 1; i < ACTIVITY_LIST_MAX; ++i) {
            addActToList(&listPages[i]);
        }
        // The first one used again: the second becomes the oldest.
        addActToList(&listPages[0]);
        EXPECT_EQ(ACTIVITY_LIST_MAX, getActlistSize());
        // The order is now 1, 2, up to 35, then 0. One page more pushes out page 1, which must get
        // its exit call, lose its window and created mark, and free its slot.
        addActToList(&listPages[ACTIVITY_LIST_MAX]);
        EXPECT_EQ(ACTIVITY_LIST_MAX, getActlistSize());
        EXPECT_EQ(1, exits[&listPages[1]]);
        EXPECT_EQ(0, exits[&listPages[0]]);
        EXPECT_EQ(nullptr, listPages[1].window);
        EXPECT_EQ(0, isActivityCreated(&listPages[1]));
        EXPECT_FALSE(isHeroWinInUse(slot));

        // With page 1 gone, page 2 is the oldest. Popping removes it, so the size drops by one.
        activity_t* oldest = popOldestActivity();
        EXPECT_EQ(&listPages[2], oldest);
        EXPECT_EQ(ACTIVITY_LIST_MAX - 1, getActlistSize());
        // Leaves no pointers to the test's records in the list, and shows that popping an empty
        // list gives null.
        initActivityList();
        EXPECT_EQ(nullptr, popOldestActivity());
    }));
}

TEST_F(UiActivities, ExhaustedPoolGivesNoWindow)
{
    ASSERT_TRUE(uicore::onUi([] {
        std::vector<LiteWindow*> taken;
        while (LiteWindow* w = getHeroWin()) {
            taken.push_back(w);
            // Ends the loop should the pool never run dry. It is only an upper bound, not a claim
            // about how many windows were free.
            ASSERT_LE(taken.size(), static_cast<size_t>(HERO_WIN_COUNT));
        }
        EXPECT_EQ(nullptr, getHeroWin());
        activity_t page{};
        // With no window left the preparer reports 1 and leaves the page without a window.
        EXPECT_EQ(1, prepareActivityHeroWin(ACTIVITY_POSITION_CENTER, &page));
        EXPECT_EQ(nullptr, page.window);
        // Must come before the next prepare, which needs a free window to succeed.
        for (LiteWindow* w : taken) {
            freeHeroWin(w);
        }
        EXPECT_EQ(0, prepareActivityHeroWin(ACTIVITY_POSITION_LEFT, &page));
        ASSERT_NE(nullptr, page.window);
        // The left position is one 240-pixel screen width off to the left.
        EXPECT_EQ(-240, page.window->x);
        freeHeroWin(page.window);
    }));
}

TEST_F(UiActivities, PreparersTakeTheWindowOfTheirKind)
{
    activity_t page{};
    // The main window serves as a marker that none of the preparers called here assigns, so an
    // untouched record can be told from a changed one.
    LiteWindow* marker = getMainWindow();
    page.window = marker;
    EXPECT_EQ(0, prepareActivity(&page, 15));
    EXPECT_EQ(marker, page.window) << "an unknown kind changes nothing";
    EXPECT_EQ(0, prepareActivity(&page, 0));
    EXPECT_EQ(marker, page.window);
    EXPECT_EQ(0, prepareLockScreenActivity(&page));
    EXPECT_EQ(getLockScreenWindow(), page.window);
    // The page still holds the lock screen's window here, so the null below shows that this
    // preparer clears it.
    EXPECT_EQ(0, prepareSubheroActivity(&page));
    EXPECT_EQ(nullptr, page.window);
    EXPECT_EQ(0, prepareClimateFeedBackActivity(&page));
    EXPECT_EQ(getClimateFeedBackWindow(), page.window);
    EXPECT_EQ(0, isActivityCreated(nullptr));
    EXPECT_EQ(1, onCreateSanityCheck(nullptr));
    EXPECT_EQ(pages::page(29)->window, getLockScreenWindow());
    EXPECT_EQ(1, isActivityCreated(pages::page(29))) << "the lock screen is built at start-up";
}

std::map<const LiteBox*, int> destroyed;
std::map<const LiteBox*, LiteBoxDestroyFunc> originalDestroy;

// Counts, then hands over to the box's own destroy function, so the box is still really torn down.
DFBResult countingDestroy(LiteBox* box)
{
    ++destroyed[box];
    return originalDestroy[box](box);
}

TEST_F(UiActivities, FreeingAPoolWindowDestroysEachChildOnce)
{
    ASSERT_TRUE(uicore::onUi([] {
        LiteWindow* w = getHeroWin();
        ASSERT_NE(nullptr, w);
        std::vector<LiteBox*> children;
        for (int i = 0; i < 3; ++i) {
            LiteBox* box = nullptr;
            ASSERT_EQ(DFB_OK, lite_new_box(&box, w->box, 10 * i, 10, 10, 10));
            LiteBox* inner = nullptr;
            ASSERT_EQ(DFB_OK, lite_new_box(&inner, box, 0, 0, 5, 5));
            // The original must be saved before it is replaced, or countingDestroy would have
            // nothing to call.
            originalDestroy[box] = box->Destroy;
            box->Destroy = countingDestroy;
            children.push_back(box);
        }
        freeHeroWin(w);
        for (LiteBox* box : children) {
            // The boxes are gone by now. Their pointers serve only as map keys and must not be
            // followed.
            EXPECT_EQ(1, destroyed[box]);
        }
        EXPECT_EQ(0, w->box->num_children);
        EXPECT_EQ(nullptr, w->box->children);
        EXPECT_FALSE(isHeroWinInUse(heroWinSlot(w)));
        // A window outside the pool is left alone.
        freeHeroWin(getLockScreenWindow());
    }));
}

}  // namespace
