// Slides, swipes and the carousel drag, on a real UI thread.
#include "background.h"
#include "fade.h"
#include "indicatorbar.h"
#include "pages.h"
#include "recording_pages.h"
#include "state.h"
#include "swipe.h"
#include "ui_activity.h"
#include "ui_core_rig.h"
#include "ui_harness.h"
#include "ui_services.h"
#include "window_ops.h"

#include <lite/event_loop.h>
#include <lite/window.h>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

using namespace keytest;

namespace {

// Moves between pages by swipe, drag, slide and fade and checks where the windows end up, which
// callbacks run and what happens to touches meanwhile. The fixture brings the UI up, leaves the
// lock screen for state 0 and clears the recorders, so counts start from there. Moves are normally
// posted and waited for; tests that hold a page callback queue the fade instead and release it
// from the test's thread. Main pages share one strip window that shifts sideways, while sub-pages
// slide in as windows of their own.
struct Pos {
    int x;
    int y;
    bool operator==(const Pos& o) const { return x == o.x && y == o.y; }
};

// Lets a failed EXPECT_EQ print the coordinates. It has to stay in the namespace of `Pos`, where
// argument-dependent lookup finds it.
std::ostream& operator<<(std::ostream& os, const Pos& p)
{
    return os << "(" << p.x << ", " << p.y << ")";
}

Pos posOf(LiteWindow* w)
{
    Pos p{};
    winGetPosition(w, &p.x, &p.y);
    return p;
}

void onUi(const std::function<void()>& fn)
{
    ASSERT_TRUE(uicore::onUi(fn));
}

class Transitions : public ::testing::Test {
protected:
    void bringUp(bool parking)
    {
        uicore::BringUp how;
        how.parking = parking;
        ASSERT_TRUE(uicore::bringUp(how));
        ASSERT_TRUE(uicore::waitCreatorDone());
        // Fades are refused from the lock screen, so it has to go before a test can start one.
        onUi([] { popOffActivityToNextState(29); });
        ASSERT_EQ(0, get_current_ui_state());
        pages::clearCalls();
        uicore::clearBarEvents();
    }
    uiCtl_t* ctl = getUiControlObj();
};

TEST_F(Transitions, SwipesThroughTheCarouselWithParking)
{
    bringUp(true);
    // Resting places after each swipe. The strip starts at -40 and shifts 240 per page, so page 3
    // rests at -40 - 3 * 240 = -760.
    const int strip[] = {-280, -520, -760, -1000};
    // The background moves unevenly: not at all for the first page change, then by 240, 160 and
    // 160.
    const int background[] = {-40, -280, -440, -600};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i + 1);
        onUi([this] { ctl->swipeLeft(); });
        EXPECT_EQ(i + 1, get_current_ui_state());
        EXPECT_EQ((Pos{strip[i], -320}), posOf(getMainHeroWindow()));
        EXPECT_EQ((Pos{background[i], -320}), posOf(getBackgroundWindow()));
        EXPECT_EQ(1u, pages::countOf(i + 1, "onStart"));
    }
    // One event per completed swipe. The count is taken before the refused swipe below.
    EXPECT_EQ(4u, uicore::countBarEvents(&indicatorAct, 1));
    // The end of the carousel: nothing to the right, the strip snaps back.
    onUi([this] { ctl->swipeLeft(); });
    EXPECT_EQ(4, get_current_ui_state());
    EXPECT_EQ((Pos{-1000, -320}), posOf(getMainHeroWindow()));
    onUi([this] { ctl->swipeRight(); });
    EXPECT_EQ(3, get_current_ui_state());
    EXPECT_EQ((Pos{-760, -320}), posOf(getMainHeroWindow()));
    EXPECT_EQ((Pos{-440, -320}), posOf(getBackgroundWindow()));
}

TEST_F(Transitions, SwipeOnASubPageSnapsBackAndStartsItAgain)
{
    bringUp(true);
    onUi([this] { fadeInSubhero(ctl, 16); });
    ASSERT_EQ(16, get_current_ui_state());
    pages::clearCalls();
    onUi([this] { ctl->swipeLeft(); });
    onUi([this] { ctl->swipeRight(); });
    EXPECT_EQ(16, get_current_ui_state());
    // Each refused swipe starts the page again without stopping it first, so `onStart` may run
    // twice in a row on one page.
    EXPECT_EQ(2u, pages::countOf(16, "onStart"));
    EXPECT_EQ(0u, pages::countOf(16, "onStop"));
}

TEST_F(Transitions, CarouselFollowsTheFinger)
{
    bringUp(true);
    struct Case {
        int state;
        int dx;
        Pos strip;
        Pos background;
    };
    // The strip adds the finger's way to its resting place, and the background covers its own
    // distance in proportion. For page 3 moved by 60, the strip goes from -760 to -700 and the
    // background by 60 * 160 / 240 = 40, from -440 to -400. Past either end both follow for at
    // most 40 pixels: page 0 moved by 100 stops at 0, and page 4 moved by -100 stops at -1040.
    const Case cases[] = {
        {0, 100, {0, -320}, {0, -320}},
        {0, 20, {-20, -320}, {-20, -320}},
        {0, -100, {-140, -320}, {-40, -320}},
        {1, -100, {-380, -320}, {-140, -320}},
        {1, 100, {-180, -320}, {-40, -320}},
        {2, 100, {-420, -320}, {-180, -320}},
        {3, 60, {-700, -320}, {-400, -320}},
        {4, -100, {-1040, -320}, {-640, -320}},
        {2, 0, {-520, -320}, {-280, -320}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.state << " " << c.dx);
        // Gives each row the same starting point instead of the place where the row before left
        // the background.
        onUi([this] { winMoveTo(getBackgroundWindow(), -40, -320); });
        // The row is handed over directly, so the drag is tested for pages that are not current.
        onUi([&c] { drag(getUiStateRow(c.state), c.dx); });
        EXPECT_EQ(c.strip, posOf(getMainHeroWindow()));
        EXPECT_EQ(c.background, posOf(getBackgroundWindow()));
    }
    const Pos before = posOf(getMainHeroWindow());
    onUi([] { drag(getUiStateRow(16), -100); });
    EXPECT_EQ(before, posOf(getMainHeroWindow())) << "sub-pages have no carousel";
}

TEST_F(Transitions, EndOfTheCarouselWithoutParkingGivesOnePixelLess)
{
    bringUp(false);
    onUi([] { drag(getUiStateRow(3), -100); });
    // Page 3 rests at -760 and the background at -440. Here the limit is 39 pixels instead of 40,
    // which gives -799 and -479.
    EXPECT_EQ((Pos{-799, -320}), posOf(getMainHeroWindow()));
    EXPECT_EQ((Pos{-479, -320}), posOf(getBackgroundWindow()));
    for (int i = 0; i < 3; ++i) {
        onUi([this] { ctl->swipeLeft(); });
    }
    onUi([this] { ctl->swipeLeft(); });
    EXPECT_EQ(3, get_current_ui_state()) << "no parking page to swipe to";
}

// The UI thread adds to `moves` while the test's thread reads it, so both take this lock.
std::mutex moveMutex;
std::vector<int> moves;

int recordMove(LiteWindow*, DFBWindowEvent* event)
{
    if (event->type == DWET_POSITION) {
        std::lock_guard<std::mutex> lock(moveMutex);
        // Several events may report the same place; only a change of y counts as a step.
        if (moves.empty() || moves.back() != event->y) {
            moves.push_back(event->y);
        }
    }
    return 0;
}

TEST_F(Transitions, SlideUpMovesThePageInEightSteps)
{
    bringUp(true);
    {
        std::lock_guard<std::mutex> lock(moveMutex);
        moves.clear();
    }
    LiteWindow* from = nullptr;
    LiteWindow* to = nullptr;
    onUi([&] {
        from = getHeroWin();
        to = getHeroWin();
        // Set before the slide starts, or its first steps would go unrecorded.
        lite_on_window_event(to, recordMove);
        EXPECT_EQ(0, newfadeInImpl(from, to, FADE_MODE_SLIDE_UP));
    });
    // DirectFB hands the window's position events to the toolkit's buffer
    // asynchronously: they reach the window some passes of the loop later.
    EXPECT_TRUE(ui::waitUntil([] {
        std::lock_guard<std::mutex> lock(moveMutex);
        return !moves.empty() && moves.back() == 0;
    }));
    {
        std::lock_guard<std::mutex> lock(moveMutex);
        // The page comes from 320 below in steps of 320 / 8 = 40, so the first recorded place is
        // 280 and the last is 0.
        EXPECT_EQ((std::vector<int>{280, 240, 200, 160, 120, 80, 40, 0}), moves);
    }
    // Starts at 1 so that the 0 expected below has to come from the window itself.
    u8 opacity = 1;
    from->window->GetOpacity(from->window, &opacity);
    EXPECT_EQ(0, opacity);
    onUi([&] {
        // An unknown mode and a missing window are both refused with 1; a slide that ran returns
        // 0.
        EXPECT_EQ(1, newfadeInImpl(from, to, 3));
        EXPECT_EQ(1, newfadeInImpl(nullptr, to, FADE_MODE_SLIDE_UP));
        EXPECT_EQ(0, newfadeInImpl(to, from, FADE_MODE_SLIDE_DOWN));
        // Taken off before the window goes back to the pool, or its next user's moves would be
        // recorded too.
        lite_on_window_event(to, nullptr);
        freeHeroWin(from);
        freeHeroWin(to);
    });
    EXPECT_EQ((Pos{0, 320}), posOf(to)) << "the old page slid off downwards";
}

TEST_F(Transitions, SubPageOpensAndClosesWithItsEvents)
{
    bringUp(true);
    onUi([this] { fadeInSubhero(ctl, 16); });
    EXPECT_EQ(16, get_current_ui_state());
    // Opening a sub-page tells the indicator bar with event 61, and closing it tells the
    // background with event 23.
    EXPECT_EQ(1u, uicore::countBarEvents(&indicatorAct, 61));
    EXPECT_EQ(1u, pages::countOf(16, "willAppear"));
    EXPECT_EQ(1u, pages::countOf(16, "onStart"));
    EXPECT_EQ((Pos{0, 0}), posOf(pages::page(16)->window));
    // No action flag may stay set after a fade, as it would block later transitions.
    EXPECT_FALSE(isDoingUiAction(ctl));

    onUi([this] { fadeOutSubhero(ctl); });
    EXPECT_EQ(0, get_current_ui_state());
    EXPECT_EQ(1u, pages::countOf(16, "onStop"));
    EXPECT_EQ(1u, uicore::countBarEvents(&backAct, 23));
    EXPECT_EQ((Pos{-40, -320}), posOf(getMainHeroWindow()));
    EXPECT_FALSE(isDoingUiAction(ctl));

    onUi([this] { fadeInSubhero(ctl, 14); });
    EXPECT_EQ(14, get_current_ui_state());
    ASSERT_FALSE(pages::callsOf(14, "onEvent").empty());
    // Page 14 gets event 59 ahead of its other events when it opens; the check looks at the first
    // one for that reason.
    EXPECT_EQ(59, pages::callsOf(14, "onEvent").front().args[0]);
    onUi([this] { fadeInSubhero(ctl, 16); });
    EXPECT_EQ(14, get_current_ui_state()) << "nothing opens from the parking detail page";
}

TEST_F(Transitions, SubPageOpensOverTheFeedbackOverlay)
{
    bringUp(true);
    onUi([] { popUpActivityToNextState(34); });
    ASSERT_EQ(34, get_current_ui_state());
    pages::clearCalls();
    onUi([this] { fadeInSubhero(ctl, 16); });
    EXPECT_EQ(16, get_current_ui_state());
    ASSERT_FALSE(pages::callsOf(34, "onEvent").empty());
    // The overlay hears of the sub-page with event 29 before anything else reaches it.
    EXPECT_EQ(29, pages::callsOf(34, "onEvent").front().args[0]);
}

TEST_F(Transitions, NoFadeInFromTheLockScreenOrDuringASwipe)
{
    bringUp(true);
    onUi([] { popUpActivityToNextState(29); });
    pages::clearCalls();
    onUi([this] { fadeInSubhero(ctl, 16); });
    EXPECT_EQ(29, get_current_ui_state());
    EXPECT_EQ(0u, pages::countOf(16, "willAppear"));
    onUi([] { popOffActivityToNextState(29); });

    setUiFlag(ctl, UI_FLAG_SWIPING);
    onUi([this] { fadeInSubhero(ctl, 16); });
    clearUiFlag(ctl, UI_FLAG_SWIPING);
    // Gives the UI thread another turn after the swipe flag is gone, so a fade that had been
    // queued would show up here. A pop-up, by contrast, tries again until the swipe ends.
    ASSERT_TRUE(uicore::sync());
    EXPECT_EQ(0, get_current_ui_state()) << "dropped, not queued";
    EXPECT_EQ(0u, pages::countOf(16, "willAppear"));
}

// Counted on the UI thread and read by the test's thread, hence atomic.
std::atomic<int> mainWindowTouches{0};

// Counts presses, releases and motion only, so other window events cannot upset the checks for
// zero.
int countTouches(LiteWindow*, DFBWindowEvent* event)
{
    if (event->type == DWET_BUTTONDOWN || event->type == DWET_BUTTONUP || event->type == DWET_MOTION) {
        ++mainWindowTouches;
    }
    return 0;
}

TEST_F(Transitions, TouchesQueuedDuringAFadeAreDropped)
{
    bringUp(true);
    onUi([] { lite_on_window_event(getMainWindow(), countTouches); });
    // `willAppear` runs before the pages have finished moving, so touches sent during this hold
    // belong to the fade.
    pages::holdIn(16, "willAppear");
    // Queued without waiting: posting it through `onUi` would block the test on the held callback,
    // and nobody would be left to release it.
    lite_enqueue_window_timeout(0, [](int) { fadeInSubhero(getUiControlObj(), 16); return 0; }, 0, nullptr);
    ASSERT_TRUE(pages::waitHolding());
    // The UI thread is inside the fade: these wait in the event buffer.
    ASSERT_TRUE(ui::touch(getMainWindow(), ui::Touch::Down, 100, 100));
    ASSERT_TRUE(ui::touch(getMainWindow(), ui::Touch::Up, 100, 100));
    // The touches must be in the event buffer before the hold ends, or they would arrive after the
    // fade and be kept.
    ASSERT_TRUE(ui::settle(getMainWindow()));
    pages::releaseHold();
    ASSERT_TRUE(ui::waitUntil([] { return get_current_ui_state() == 16; }));
    // Lets the loop run once more before the zero is checked, so that a touch which survived the
    // fade would have been counted.
    ASSERT_TRUE(uicore::sync());
    EXPECT_EQ(0, mainWindowTouches.load());

    // Touches after the fade arrive as usual.
    ASSERT_TRUE(ui::touch(getMainWindow(), ui::Touch::Down, 100, 100));
    EXPECT_TRUE(ui::waitUntil([] { return mainWindowTouches.load() > 0; }));
    onUi([] { lite_on_window_event(getMainWindow(), nullptr); });
}

// A touch made once the page shows, while it still starts, reaches it: the
// fade drops only what came while the pages moved.
TEST_F(Transitions, TouchesMadeOnceThePageStartsAreKept)
{
    bringUp(true);
    onUi([] { lite_on_window_event(getMainWindow(), countTouches); });
    // `onStart` comes after the slide, so touches sent during this hold must survive, unlike those
    // sent in `willAppear`.
    pages::holdIn(16, "onStart");
    lite_enqueue_window_timeout(0, [](int) { fadeInSubhero(getUiControlObj(), 16); return 0; }, 0, nullptr);
    ASSERT_TRUE(pages::waitHolding());
    ASSERT_TRUE(ui::touch(getMainWindow(), ui::Touch::Down, 100, 100));
    ASSERT_TRUE(ui::touch(getMainWindow(), ui::Touch::Up, 100, 100));
    ASSERT_TRUE(ui::settle(getMainWindow()));
    pages::releaseHold();
    // At least the press and the release; motion events may add to them.
    EXPECT_TRUE(ui::waitUntil([] { return mainWindowTouches.load() >= 2; }));
    onUi([] { lite_on_window_event(getMainWindow(), nullptr); });
}

// Regression: a page the list had evicted after the creator finished was
// waited for forever, since nobody was left to build it.
TEST_F(Transitions, EvictedPageIsRebuiltOnDemandAfterTheCreatorFinished)
{
    bringUp(true);
    // Evicts page 17 by hand. The window is given back while the page still points to it, and the
    // pointer and the created flag are cleared after that, so the page counts as not built.
    onUi([] {
        activity_t* evicted = pages::page(17);
        unlinkActivity(evicted);
        freeHeroWin(evicted->window);
        evicted->window = nullptr;
        clearActivityCreated(evicted);
    });
    onUi([this] { fadeInSubhero(ctl, 17); });
    EXPECT_EQ(17, get_current_ui_state());
    // The first build was dropped from the record by `bringUp`, so this one call is the rebuild.
    EXPECT_EQ(1u, pages::countOf(17, "onCreate")) << "built again, on the UI thread";
    EXPECT_TRUE(pthread_equal(uicore::uiThread(), pages::callsOf(17, "onCreate").back().thread));
    EXPECT_EQ(1, isActivityCreated(pages::page(17)));
}

TEST_F(Transitions, TimerWheelsReturnToTheDetailPageWhileAnAdditionalTimerIsSet)
{
    bringUp(true);
    struct Case {
        uint8_t additional;
        int lands;
    };
    // From state 8 the way back depends on the flag: 1 leads to page 6 and 0 to page 7.
    for (const Case& c : {Case{1, 6}, Case{0, 7}}) {
        SCOPED_TRACE(c.lands);
        onUi([this] { changeToNextState(ctl, 8); });
        isAdditionalTimerSetting = c.additional;
        onUi([this] { fadeOutSubhero(ctl); });
        EXPECT_EQ(c.lands, get_current_ui_state());
        // Leaving the page resets the flag, so it steers one return and not the next.
        EXPECT_EQ(0, isAdditionalTimerSetting);
    }
}

TEST_F(Transitions, BackToTheFirstPage)
{
    bringUp(true);
    onUi([this] { ctl->swipeLeft(); });
    onUi([this] { ctl->swipeLeft(); });
    ASSERT_EQ(2, get_current_ui_state());
    // Goes from page 2 to the first page in one move, and the strip and the background must both
    // be back at -40.
    onUi([this] { fadeOutMainHero(ctl); });
    EXPECT_EQ(0, get_current_ui_state());
    EXPECT_EQ((Pos{-40, -320}), posOf(getMainHeroWindow()));
    EXPECT_EQ((Pos{-40, -320}), posOf(getBackgroundWindow()));

    onUi([this] { fadeInSubhero(ctl, 17); });
    uicore::clearBarEvents();
    // From a sub-page the same call has to stop the page and send the background event 23, as
    // `fadeOutSubhero` does.
    onUi([this] { fadeOutMainHero(ctl); });
    EXPECT_EQ(0, get_current_ui_state());
    EXPECT_EQ(1u, pages::countOf(17, "onStop"));
    EXPECT_EQ(1u, uicore::countBarEvents(&backAct, 23));
}

}  // namespace
