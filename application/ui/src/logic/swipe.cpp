/*
 * Moves the carousel of main pages, a strip with one page every 240 pixels in front of a
 * background that shifts by its own amounts. While the finger moves, drag only shifts the two
 * windows; a finished swipe goes through swipeTo, which animates to the neighbour and then makes
 * its row current. The animation reads its target from the current row, so it has to run before
 * that row is replaced. The transition mutex keeps swipes apart from pop-ups and other
 * transitions.
 */
#include "swipe.h"

#include "fade.h"
#include "hero_creator.h"
#include "ui_activity.h"
#include "ui_log.h"
#include "ui_state_class.h"
#include "vehicle_predicates.h"
#include "window_ops.h"

#include <algorithm>

namespace {

constexpr int kSwipeSteps = 5;
// Five steps of a sixth leave the last sixth to the exact move at the end: for -240 pixels, five
// times -40 and then the rest.
constexpr int kStripDivisor = 6;
constexpr int kBackgroundDivisor = 3;
constexpr int kSnapSteps = 3;
constexpr int kPageY = -320;
constexpr int kEventRow = 1;

// Beyond page 2 the background moves two thirds as far as the strip. At rest, page 2 gives -280,
// page 3 gives -440 and page 4 gives -600.
int backgroundX(int dx, int s)
{
    return static_cast<int>((dx - 240 * (s - 2)) * 0.6667 - 280);
}

void swipeTo(int direction)
{
    uiCtl_t* ctl = getUiControlObj();
    // A swipe that meets a running transition is dropped, not queued.
    if (pthread_mutex_trylock(&uiTransitionMutex) != 0) {
        return;
    }
    setUiFlag(ctl, UI_FLAG_SWIPING);
    uiStateEntry_t* current = ctl->current;
    const bool toRight = direction == SWIPE_TO_RIGHT_NEIGHBOUR;
    const int target = toRight ? current->right : current->left;
    activity_t* neighbour = toRight ? current->rightActivity : current->leftActivity;
    // Only the right neighbour is waited for here, since it may not have been built yet.
    if (toRight && target != UI_STATE_NONE && !isActivityCreated(neighbour)) {
        UI_LOG_DEBUG("[%s][%d]:requestNewHero");
        waitForStateBuilt(target);
    }
    if (neighbour != nullptr) {
        swipingImpl(current->activity, neighbour, direction);
    } else {
        UI_LOG_DEBUG(toRight ? "[%s][%d]:Can't swipe due to rightAct is NULL\n"
                             : "[%s][%d]:Can't swipe due to leftAct is NULL\n");
        if (ctl->drag != nullptr) {
            // With no page on that side, a drag of 0 brings the strip back to rest.
            ctl->drag(current, 0);
        }
    }
    // At the end of the carousel the target is 37 and has no row, so the current page stays and is
    // merely started again.
    if (uiStateEntry_t* row = getUiStateRow(target)) {
        __atomic_store_n(&ctl->current, row, __ATOMIC_RELEASE);
    }
    activity_t* now = ctl->current->activity;
    if (now != nullptr && now->onStart != nullptr) {
        now->onStart(now);
    }
    activity_t* indicator = getIndicatorAct();
    if (indicator != nullptr && indicator->onEvent != nullptr) {
        indicator->onEvent(kEventRow, ctl->current);
    }
    clearUiFlag(ctl, UI_FLAG_SWIPING);
    pthread_mutex_unlock(&uiTransitionMutex);
}

}  // namespace

void swipingImpl(activity_t* from, activity_t* to, int direction)
{
    if (from == nullptr || to == nullptr) {
        return;
    }
    const uiStateEntry_t* current = getUiControlObj()->current;
    const int target = direction == SWIPE_TO_RIGHT_NEIGHBOUR ? current->right : current->left;
    LiteWindow* strip = getMainHeroWindow();
    LiteWindow* background = getBackgroundWindow();
    const int stripStep = (heroStripX(target) - winX(strip)) / kStripDivisor;
    const int backStep = (backgroundParallaxX(target) - winX(background)) / kBackgroundDivisor;
    for (int i = 1; i <= kSwipeSteps; ++i) {
        winMoveBy(strip, stripStep, 0);
        // The background moves in steps 2 and 4, a third each time, and the final move covers the
        // last third.
        if ((i == 2 || i == 4) && backStep != 0) {
            winMoveBy(background, backStep, 0);
        }
    }
    // Ends on exact positions, which also absorbs the remainders of the integer divisions.
    winMoveTo(strip, heroStripX(target), kPageY);
    winMoveTo(background, backgroundParallaxX(target), kPageY);
}

// A finger moving right uncovers the page on the left, hence the opposite direction.
void swipingRight(void)
{
    swipeTo(SWIPE_TO_LEFT_NEIGHBOUR);
}

void swipingLeft(void)
{
    swipeTo(SWIPE_TO_RIGHT_NEIGHBOUR);
}

void drag(uiStateEntry_t* row, int dx)
{
    if (row == nullptr || !isMainHero(row->state)) {
        return;
    }
    const int s = row->state;
    LiteWindow* strip = getMainHeroWindow();
    LiteWindow* background = getBackgroundWindow();
    const int xStrip = dx - 240 * s - 40;
    if (dx == 0) {
        const int step = (heroStripX(s) - winX(strip)) / kStripDivisor;
        // Three steps of a sixth cover half the way back, then both windows jump to their rest
        // positions.
        for (int i = 0; i < kSnapSteps; ++i) {
            winMoveBy(background, step, 0);
            winMoveBy(strip, step, 0);
        }
        winMoveTo(background, backgroundParallaxX(s), kPageY);
        winMoveTo(strip, heroStripX(s), kPageY);
    } else if (dx < 0 && row->right != UI_STATE_NONE) {
        winMoveTo(strip, xStrip, kPageY);
        // On page 0 the background stays still, because pages 0 and 1 share the rest position -40.
        if (s > 1) {
            winMoveTo(background, backgroundX(dx, s), kPageY);
        } else if (s == 1) {
            winMoveTo(background, dx - 40, kPageY);
        }
    } else if (dx < 0) {
        // The end of the carousel gives a little, one pixel less without
        // parking.
        const bool parking = is_rcp_assembled();
        // With parking, a pull of -100 is cut to -40 and puts the background at -640.
        const int pulled = std::max(dx, parking ? -40 : -39);
        winMoveTo(background, pulled + (parking ? -600 : -440), kPageY);
        winMoveTo(strip, heroStripX(s) + pulled, kPageY);
    } else if (row->left != UI_STATE_NONE) {
        winMoveTo(strip, xStrip, kPageY);
        if (s > 2) {
            winMoveTo(background, backgroundX(dx, s), kPageY);
        } else if (s == 2) {
            winMoveTo(background, dx - 280, kPageY);
        }
    } else {
        // On page 0 both windows follow from -40 up to at most 0: a pull of 25 gives -15.
        const int d = std::min(dx, 40) - 40;
        winMoveTo(background, d, kPageY);
        winMoveTo(strip, d, kPageY);
    }
}
