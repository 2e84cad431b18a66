// The hardware keys and the touches of the main window, delivered as the
// window's own events on the UI thread, as DirectFB's window manager
// delivers them.
#include "devctrl.h"
#include "event_writer.h"
#include "fade.h"
#include "info_manager_slots.h"
#include "key_event.h"
#include "key_root.h"
#include "pages.h"
#include "recording_pages.h"
#include "state.h"
#include "standin_images.h"
#include "statehandler.h"
#include "time_stamp.h"
#include "ui_activity.h"
#include "ui_core_rig.h"
#include "ui_harness.h"
#include "ui_services.h"
#include "vek-zol.h"
#include "window_ops.h"

#include <lite/box.h>
#include <lite/image.h>
#include <lite/window.h>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <set>
#include <string>
#include <chrono>
#include <thread>

using namespace keytest;
using ui::Touch;

namespace {

// These codes go to ui::key as window events. Tests that call zolKeyEventCallback directly use the
// Key enumerators, and the input node test uses the keyinput constants.
constexpr int kOnOff = 116;
constexpr int kBack = 104;

// The fixture runs the test body on its own thread beside the UI thread. Its touch and key helpers
// return after the event has been handled, so a test can read state and recorded calls straight
// away. Changes to windows and boxes go through uicore::onUi.
class Input : public ::testing::Test {
protected:
    // The order matters: the UI and its creator are finished before the state handler and the
    // check thread start, and the recorded calls are cleared last, so that calls made during
    // bring-up don't count.
    void SetUp() override
    {
        uicore::BringUp how;
        ASSERT_TRUE(uicore::bringUp(how));
        ASSERT_TRUE(uicore::waitCreatorDone());
        init_statehandler();
        create_check_thread();
        // A request left standing here would satisfy the waits for isSuspendRequired() == 1
        // without a key having been pressed.
        get_statehandler()->unsetSuspendRequired();
        pages::clearCalls();
    }

    // Changes the state directly, without a gesture, and then forgets the calls this caused, so
    // counts in a test start from zero. Calls a test still wants to look at must be read before
    // the next toState.
    void toState(int state)
    {
        ASSERT_TRUE(uicore::onUi([this, state] { changeToNextState(ctl, state); }));
        ASSERT_EQ(state, get_current_ui_state());
        pages::clearCalls();
    }

    // Waits until the UI thread has handled every event sent so far.
    void handled()
    {
        // The window's events come first and the posted work after them, so that what an event
        // handler posts to the UI thread is waited for too.
        ASSERT_TRUE(ui::settle(getMainWindow()));
        ASSERT_TRUE(uicore::sync());
        ASSERT_TRUE(uicore::sync());
    }

    // Because each touch waits to be handled, two touches in a row may lie further apart than the
    // code suggests. Tests that need a short gap queue ui::touch directly.
    void touch(Touch kind, int x, int y)
    {
        ASSERT_TRUE(ui::touch(getMainWindow(), kind, x, y));
        handled();
    }

    // The finger lifts exactly where the one move ended, so (x1, y1) and (x2, y2) alone describe
    // the stroke.
    void stroke(int x1, int y1, int x2, int y2)
    {
        touch(Touch::Down, x1, y1);
        touch(Touch::Move, x2, y2);
        touch(Touch::Up, x2, y2);
    }

    void key(int code, bool down)
    {
        ASSERT_TRUE(ui::key(getMainWindow(), down, code));
        handled();
    }

    // The sleep starts once the press has been handled, so ms is a lower bound for the hold, not
    // an exact length; a loaded machine makes it longer.
    void keyHeld(int code, int ms)
    {
        key(code, true);
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        key(code, false);
    }

    // Whether the keys handled so far posted a short press. The key callback
    // counts it before it wakes the check thread: one the check thread has
    // not taken yet is still counted; one it took has raised the request.
    bool shortPressPosted() { return is_pending_and_remove_first() == 1 || isSuspendRequired() == 1; }

    // The state number alone is not enough, as an action may still be running when it is already
    // set. If the state is current and the UI idle, this returns true at once, so it also serves
    // to check that nothing changed.
    bool stateBecomes(int state, int timeoutMs = 10000)
    {
        return ui::waitUntil([state] { return get_current_ui_state() == state && !isDoingUiAction(&gUiCtl); },
                             timeoutMs);
    }

    // Fetched when the fixture is constructed, which is before SetUp brings the UI up.
    uiCtl_t* ctl = getUiControlObj();
};

// --- Keys ------------------------------------------------------------------------

TEST_F(Input, ShortPowerPressInRunStateRequestsSuspend)
{
    toState(1);
    keyHeld(kOnOff, 300);
    // The check thread turns the posted press into the request in its own time, so the result is
    // waited for instead of read once.
    EXPECT_TRUE(ui::waitUntil([] { return isSuspendRequired() == 1; }));
    EXPECT_EQ(1, get_current_ui_state());
}

TEST_F(Input, PowerHeldOpensThePowerOffOverlayNeverOnTheLockScreen)
{
    // Held until the overlay is up: a release at a fixed time after the
    // press could reach a starved UI thread before its due long press.
    toState(1);
    key(kOnOff, true);
    ASSERT_TRUE(stateBecomes(33));
    key(kOnOff, false);
    // The overlay keeps the page it was opened over, here 1, as the state to go back to.
    EXPECT_EQ(1, uiStates[33].back);
    EXPECT_EQ(0, isSuspendRequired()) << "a long press is no short press";

    toState(29);
    // Clears any earlier request, so that the one awaited below can only come from this release.
    get_statehandler()->unsetSuspendRequired();
    // No overlay will appear to end the wait, so the hold has a fixed length, well beyond a short
    // press.
    keyHeld(kOnOff, 5000);
    ASSERT_TRUE(uicore::sync());
    EXPECT_EQ(29, get_current_ui_state());
    EXPECT_TRUE(ui::waitUntil([] { return isSuspendRequired() == 1; })) << "the release still posts a short press";
}

TEST_F(Input, PowerKeyIsIgnoredOnTheParkingDetailPage)
{
    toState(14);
    keyHeld(kOnOff, 100);
    ASSERT_TRUE(uicore::sync());
    EXPECT_FALSE(shortPressPosted());
    EXPECT_EQ(0, isSuspendRequired());
    EXPECT_EQ(14, get_current_ui_state());
}

TEST_F(Input, ThePressThatWokeTheKeyIsSwallowed)
{
    toState(1);
    // The counter says how many presses are to be swallowed. The first pair takes it from 1 to 0
    // and posts nothing; the second finds 0 and requests the suspend.
    pswitch_queue.store(1);
    keyHeld(kOnOff, 100);
    EXPECT_EQ(0, pswitch_queue.load());
    ASSERT_TRUE(uicore::sync());
    EXPECT_FALSE(shortPressPosted());
    EXPECT_EQ(0, isSuspendRequired());
    keyHeld(kOnOff, 100);
    EXPECT_TRUE(ui::waitUntil([] { return isSuspendRequired() == 1; })) << "the next pair counts again";
}

TEST_F(Input, BackKeyShortAndLong)
{
    toState(1);
    // Page 15 is opened from main page 1, which is therefore where the back key must lead.
    ASSERT_TRUE(uicore::onUi([] { fadeInSubhero(&gUiCtl, 15); }));
    ASSERT_TRUE(stateBecomes(15));
    // Press and release queued together: waiting for the press to be handled
    // first may take longer than the long press on a loaded machine.
    ASSERT_TRUE(ui::key(getMainWindow(), true, kBack));
    ASSERT_TRUE(ui::key(getMainWindow(), false, kBack));
    handled();
    EXPECT_TRUE(stateBecomes(1)) << "released early: the back action of the page";

    toState(2);
    key(kBack, true);
    // A short press on page 2 leads to 0 as well, so the state is awaited while the key is still
    // down: the hold alone must have caused the change.
    EXPECT_TRUE(stateBecomes(0)) << "held: up to the first main page";
    key(kBack, false);

    // While the back key is ignored nothing happens, not even a renewal.
    toState(15);
    setUiFlag(ctl, UI_FLAG_BACK_KEY_IGNORED);
    // A renewal would move the timer's start time. The key is held for 100 ms, so even one at the
    // release would show as a difference, and an untouched timer gives exactly 0.
    const struct timespec before = timer_start_time(&get_statehandler()->timer);
    keyHeld(kBack, 100);
    clearUiFlag(ctl, UI_FLAG_BACK_KEY_IGNORED);
    EXPECT_EQ(15, get_current_ui_state());
    EXPECT_EQ(0, diff_ms(timer_start_time(&get_statehandler()->timer), before));
}

TEST_F(Input, OtherKeyEventsChangeNothing)
{
    toState(1);
    for (Key k : {KEY_ON_OFF, KEY_BACK}) {
        // A long press with no press before it, handed straight to the callback, must not open the
        // overlay or go back.
        ASSERT_TRUE(uicore::onUi([k] { zolKeyEventCallback(k, EVENT_LONG_PRESS); }));
    }
    for (int k = 0; k <= 7; ++k) {
        if (k == KEY_ON_OFF || k == KEY_BACK) {
            continue;
        }
        ASSERT_TRUE(uicore::onUi([k] {
            zolKeyEventCallback(static_cast<Key>(k), EVENT_PRESS);
            zolKeyEventCallback(static_cast<Key>(k), EVENT_RELEASE);
        }));
    }
    ASSERT_TRUE(uicore::sync());
    EXPECT_FALSE(shortPressPosted());
    EXPECT_EQ(1, get_current_ui_state());
    EXPECT_EQ(0, isSuspendRequired());
}

// --- Back key by page --------------------------------------------------------------

TEST_F(Input, SoftkeyByCurrentState)
{
    struct Case {
        int state;
        int page;  // the page that gets the event, -1 none
        int event;
    };
    // The event number depends on the page: 31 on 14, 13 on 34, and 34 on the other three. The row
    // for 14 holds while no info box is shown; that case follows below.
    const Case events[] = {{6, 6, 34}, {9, 9, 34}, {11, 11, 34}, {14, 14, 31}, {34, 34, 13}};
    for (const Case& c : events) {
        SCOPED_TRACE(c.state);
        toState(c.state);
        ASSERT_TRUE(uicore::onUi([] { softkey_handler(); }));
        const auto calls = pages::callsOf(c.page, "onEvent");
        // Exactly one event, and an ASSERT because calls[0] is read next.
        ASSERT_EQ(1u, calls.size());
        EXPECT_EQ(c.event, calls[0].args[0]);
    }
    // In these states the back key has no effect at all: the state stays and no page records a
    // call.
    for (int state : {0, 29, 30, 31, 32}) {
        SCOPED_TRACE(state);
        toState(state);
        ASSERT_TRUE(uicore::onUi([] { softkey_handler(); }));
        EXPECT_EQ(state, get_current_ui_state());
        EXPECT_TRUE(pages::calls().empty());
    }

    toState(14);
    pages::setInInfoBox(true);
    ASSERT_TRUE(uicore::onUi([] { softkey_handler(); }));
    EXPECT_EQ(1u, pages::serviceCalls("rcp_info_tap_inout_softkey"));
    EXPECT_EQ(0u, pages::countOf(14, "onEvent"));
    // The setting belongs to the recording pages, not to the current state, so it is taken back
    // before the next case.
    pages::setInInfoBox(false);

    toState(36);
    ASSERT_TRUE(uicore::onUi([] { softkey_handler(); }));
    EXPECT_EQ(0u, pages::serviceCalls("stopWaitingPage")) << "only with the OK button";
    // The calls aren't cleared in between: the count goes from 0 to 1, so the second softkey alone
    // stopped the page.
    pages::setOkButton(true);
    ASSERT_TRUE(uicore::onUi([] { softkey_handler(); }));
    EXPECT_EQ(1u, pages::serviceCalls("stopWaitingPage"));

    toState(2);
    ASSERT_TRUE(uicore::onUi([] { softkey_handler(); }));
    ASSERT_TRUE(stateBecomes(0));
    int x = 0, y = 0;
    winGetPosition(getMainHeroWindow(), &x, &y);
    // The strip has 40 px before its first page and each page is 240 px wide, so page n puts the
    // window at x = -40 - 240 * n. Page 2 gives -520, page 0 gives -40.
    EXPECT_EQ(-40, x);
    EXPECT_EQ(-320, y);

    toState(1);
    ASSERT_TRUE(uicore::onUi([] { popUpActivityToNextState(33); }));
    ASSERT_TRUE(uicore::onUi([] { softkey_handler(); }));
    EXPECT_TRUE(stateBecomes(1)) << "the power-off overlay returns to its back state";
}

// --- Touch -------------------------------------------------------------------------

TEST(Swipe, StrokesAsATable)
{
    struct Case {
        int x1, y1, x2, y2;
        bool left, right;
    };
    // The screen is 240 px wide, so its centre is x = 120. 130 to 110 crosses it leftward with 100
    // px of vertical travel and 100 to 121 rightward with 140 px, and both count. 200 to 170 stays
    // in the right half, where 5 px of vertical travel is accepted and 40 px is not.
    const Case cases[] = {
        {200, 160, 170, 165, true, false},
        {130, 160, 110, 260, true, false},  // across the centre: any vertical travel
        {200, 160, 181, 160, false, false},  // 19 px
        {200, 100, 170, 140, false, false},  // too steep
        {100, 160, 121, 300, false, true},
        {100, 160, 100, 160, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2);
        EXPECT_EQ(c.left, isSwipe(c.x1, c.y1, c.x2, c.y2, SWIPE_LEFTWARD));
        EXPECT_EQ(c.right, isSwipe(c.x1, c.y1, c.x2, c.y2, SWIPE_RIGHTWARD));
    }
    // y grows downward, so 100 to 60 is upward. 40 px is enough for a vertical swipe, 30 px is
    // not.
    EXPECT_TRUE(isSwipe(10, 100, 10, 60, SWIPE_UPWARD));
    EXPECT_FALSE(isSwipe(10, 100, 10, 70, SWIPE_UPWARD));
    EXPECT_TRUE(isSwipe(10, 60, 10, 100, SWIPE_DOWNWARD));
}

TEST_F(Input, SwipesMoveTheCarousel)
{
    toState(0);
    stroke(200, 160, 170, 165);
    EXPECT_TRUE(stateBecomes(1));
    toState(0);
    stroke(200, 160, 181, 160);
    // The stroke is 1 px short of a swipe, so the page must still be 0 once the strip is at rest.
    EXPECT_TRUE(stateBecomes(0));
    toState(1);
    stroke(100, 160, 121, 300);
    EXPECT_TRUE(stateBecomes(0));
}

// The callbacks count on the UI thread while the test thread reads, hence the atomics. Several
// tests share the counters, so each sets them to zero first.
std::atomic<int> buttonUps{0};
std::atomic<int> buttonDowns{0};
int countUp(LiteBox*, int, int, DFBInputDeviceButtonIdentifier)
{
    ++buttonUps;
    return 0;
}
int countDown(LiteBox*, int, int, DFBInputDeviceButtonIdentifier)
{
    ++buttonDowns;
    return 0;
}

TEST_F(Input, ATapOnAMainPageReachesTheButtonUnderTheFinger)
{
    toState(1);
    LiteBox* button = nullptr;
    // With page 1 showing, the strip stands at (-280, -320). The box at (330, 410) therefore
    // appears at (50, 90) and, being 60 by 40, covers both (60, 100) and (62, 102).
    ASSERT_TRUE(uicore::onUi([&button] {
        // Main page 1 on the strip, at (60, 100) of the screen.
        lite_new_box(&button, getMainHeroWindow()->box, 240 * 1 + 40 + 50, 320 + 90, 60, 40);
        // Type and callbacks are set in the same UI thread call that creates the box, so no touch
        // is dispatched to a half-prepared button.
        button->type = LITE_TYPE_BUTTON;
        button->OnButtonUp = countUp;
        button->OnButtonDown = countDown;
    }));
    buttonUps = 0;
    buttonDowns = 0;
    // Both queued at once: the UI thread takes them well within the 200 ms.
    ASSERT_TRUE(ui::touch(getMainWindow(), Touch::Down, 60, 100));
    ASSERT_TRUE(ui::touch(getMainWindow(), Touch::Up, 62, 102));
    handled();
    EXPECT_EQ(1, buttonDowns.load());
    EXPECT_EQ(1, buttonUps.load()) << "a tap within 150 ms";

    touch(Touch::Down, 60, 100);
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    touch(Touch::Up, 60, 100);
    EXPECT_EQ(1, buttonUps.load()) << "after 250 ms it is no tap";

    // A hidden button is not hit; a closed window takes nothing.
    ASSERT_TRUE(uicore::onUi([button] { lite_set_box_visible(button, 0); }));
    touch(Touch::Down, 60, 100);
    touch(Touch::Up, 60, 100);
    // The tap and the slow touch each counted one press; the touch on the hidden button adds none.
    EXPECT_EQ(2, buttonDowns.load());
    ASSERT_TRUE(uicore::onUi([button] { lite_destroy_box(button); }));
}

TEST_F(Input, DragSpeedAndListEvents)
{
    std::vector<int> dragged;
    toState(1);
    touch(Touch::Down, 150, 160);
    touch(Touch::Move, 170, 160);
    EXPECT_FALSE(hasUiFlag(ctl, UI_FLAG_DRAGGING)) << "20 px is no drag";
    // The drag starts above 20 px: 150 to 170 is exactly 20 and does nothing, 171 makes it 21.
    touch(Touch::Move, 171, 160);
    EXPECT_TRUE(hasUiFlag(ctl, UI_FLAG_DRAGGING));
    // Back near the start, a rest, and the strip snaps back.
    touch(Touch::Move, 155, 160);
    // Once begun, the drag goes on even 5 px from its start; it ends when the finger lifts.
    EXPECT_TRUE(hasUiFlag(ctl, UI_FLAG_DRAGGING));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    touch(Touch::Up, 155, 160);
    EXPECT_FALSE(hasUiFlag(ctl, UI_FLAG_DRAGGING));
    // Neither speed nor offset may be left over, or the next touch would start from them.
    EXPECT_EQ(0, ctl->speedX);
    EXPECT_EQ(0, ctl->dx);
    ASSERT_TRUE(stateBecomes(1));

    toState(15);
    touch(Touch::Down, 100, 100);
    touch(Touch::Move, 102, 110);
    touch(Touch::Up, 102, 110);
    auto calls = pages::callsOf(15, "onEvent");
    ASSERT_FALSE(calls.empty());
    // The second argument is compared with itself, so its value is left open. The last two are the
    // position of the move, y = 110 before x = 102.
    EXPECT_EQ((std::vector<long long>{19, calls[0].args[1], 110, 102}), calls[0].args) << "{y, x}";

    for (int state : {8, 13}) {
        SCOPED_TRACE(state);
        toState(state);
        touch(Touch::Down, 100, 100);
        touch(Touch::Move, 100, 120);
        touch(Touch::Up, 100, 120);
        std::vector<std::vector<long long>> wheel;
        for (const auto& c : pages::callsOf(state, "onEvent")) {
            // Page 8 gets its wheel events as 32 and page 13 as 33. Other events the page may
            // receive are filtered out, so the three left belong to down, move and up in that
            // order.
            if (c.args[0] == (state == 8 ? 32 : 33)) {
                wheel.push_back(c.args);
            }
        }
        ASSERT_EQ(3u, wheel.size());
        // The third argument tells the phases apart: 2 for the press and 1 for the release.
        EXPECT_EQ(2, wheel[0][2]);
        EXPECT_EQ(0, wheel[1][1]) << "a move passes no value";
        EXPECT_EQ(1, wheel[2][2]);
    }
}

TEST_F(Input, OverlaysAndTheLockScreenTakeTheirOwnTouches)
{
    toState(34);
    touch(Touch::Down, 100, 100);
    touch(Touch::Up, 100, 100);
    auto calls = pages::callsOf(34, "onEvent");
    ASSERT_EQ(1u, calls.size());
    // Down and up together give a single event, the same 13 that the back key sends to this page.
    EXPECT_EQ(13, calls[0].args[0]);

    toState(29);
    touch(Touch::Down, 100, 100);
    touch(Touch::Move, 100, 150);
    // The finger lifts at 200, not at the move's 150, so each handler's y shows which touch it was
    // given.
    touch(Touch::Up, 100, 200);
    const long long ctlArg = static_cast<long long>(reinterpret_cast<intptr_t>(&gUiCtl));
    // The strings must match the recorded names letter for letter, including the spelling of the
    // first.
    const char* handlers[] = {"onLockScrenTouchDown", "onLockScreenTouchMove", "onLockScreenTouchUp"};
    const int ys[] = {100, 150, 200};
    for (int i = 0; i < 3; ++i) {
        calls = pages::callsOf(29, handlers[i]);
        ASSERT_EQ(1u, calls.size()) << handlers[i];
        EXPECT_EQ((std::vector<long long>{ctlArg, ys[i]}), calls[0].args);
        EXPECT_EQ(uicore::uiThread(), calls[0].thread);
    }

    // Blocked touch: no page sees anything.
    pages::clearCalls();
    setUiFlag(ctl, UI_FLAG_TOUCH_BLOCKED);
    // toState clears the calls of the page change itself, so anything recorded afterwards would
    // come from the touches.
    toState(1);
    touch(Touch::Down, 100, 100);
    touch(Touch::Up, 100, 100);
    clearUiFlag(ctl, UI_FLAG_TOUCH_BLOCKED);
    EXPECT_TRUE(pages::calls().empty());
}

}  // namespace

namespace {

// Returns the first line without its line break, or an empty string if the file can't be read, so
// a missing file fails the comparison instead of throwing.
std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::string text;
    std::getline(in, text);
    return text;
}

class Goodbye : public Input {
protected:
    void SetUp() override
    {
        // The toolkit keeps its pictures' records in a table made on the
        // first load. Made before the rig brings the UI up, it outlives the
        // UI thread when the process ends.
        ASSERT_TRUE(ui::openToolkit());
        DFBRectangle rect = {0, 0, 240, 320};
        LiteWindow* window = nullptr;
        ASSERT_EQ(DFB_OK, lite_new_window(nullptr, &rect, DWCAPS_NONE, nullptr, nullptr, &window));
        LiteImage* image = nullptr;
        ASSERT_EQ(DFB_OK, lite_new_image(window->box, &rect, nullptr, &image));
        lite_load_image(image, "/usr/local/share/zol/image/start_screen_normal.png");
        // The window was needed just to load one picture; neither it nor the image is used again.
        lite_destroy_window(window);
        Input::SetUp();
    }
};

TEST_F(Goodbye, ScreenThroughThePowerOffOverlay)
{
    toState(1);
    // From another page the first call opens the overlay and passes it the wish to show the
    // goodbye screen. Drawing directly is left to a call made when state 33 is already current.
    ASSERT_TRUE(uicore::onUi([] { show_goodbye_screen(0); }));
    ASSERT_TRUE(stateBecomes(33));
    auto calls = pages::callsOf(33, "setShowGoodbey");
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(1, calls[0].args[0]);

    pages::clearCalls();
    ASSERT_TRUE(uicore::onUi([] { show_goodbye_screen(0); }));
    EXPECT_EQ(0u, pages::countOf(33, "setShowGoodbey")) << "on the overlay it draws at once";
    EXPECT_EQ(0, getMainWindow()->box->catches_all_events);
    // keyroot::resolve maps the board's path to the place the test uses for it.
    EXPECT_EQ("1", readFile(keyroot::resolve("/sys/class/input/input1/tsForcePowerOff")));

    // A picture is recognised by the colour that belongs to its file name, so a single pixel tells
    // which one is on the screen.
    const uint32_t start = standin::colourOf("start_screen_normal.png");
    EXPECT_TRUE(ui::waitUntil([start] { return ui::near(ui::pixel(120, 50), start); }));
    EXPECT_TRUE(ui::near(ui::pixel(120, 10), start)) << "over the status bar";

    std::set<uint32_t> frames;
    for (int i = 0; i < 14; ++i) {
        // Frame numbers have two digits, 00 to 13; i = 7 gives overlay_donut_grey_07.png.
        frames.insert(standin::colourOf(
            (std::string("overlay_donut_grey_") + (i < 10 ? "0" : "") + std::to_string(i) + ".png")));
    }
    uint32_t first = 0;
    ASSERT_TRUE(ui::waitUntil([&] {
        // first keeps the last sample, which is the one that matched a frame. The wait below then
        // needs a different colour at the same point.
        first = ui::pixel(120, 240);
        return frames.count(first) != 0;
    }));
    EXPECT_TRUE(ui::waitUntil([&] { return ui::pixel(120, 240) != first; }, 2000)) << "the donut turns";
}

}  // namespace

namespace {

std::atomic<int> rcpMoves{0};

// Takes the place of the function in slot 148 of the info manager while a test plays being on the
// charger.
bool charging()
{
    return true;
}

TEST_F(Input, BoxDispatchOnASubPage)
{
    toState(14);
    LiteWindow* window = getUiStateRow(14)->activity->window;
    ASSERT_NE(nullptr, window);
    LiteBox* move = nullptr;
    ASSERT_TRUE(uicore::onUi([&] {
        lite_new_box(&move, window->box, 20, 200, 100, 60);
        move->type = LITE_TYPE_TEXT_BUTTON;
        move->marker = 12345;
        move->OnButtonDown = countDown;
        move->OnButtonUp = countUp;
    }));
    // dispatchTouchToBox takes screen positions, while the box was placed relative to the window,
    // so the window's own position is added to each point.
    const int wx = window->x, wy = window->y;
    buttonDowns = 0;
    buttonUps = 0;
    // Window-relative (50, 220) lies on the button.
    ASSERT_TRUE(uicore::onUi([&] { dispatchTouchToBox(TOUCH_DISPATCH_DOWN, wx + 50, wy + 220, DIBI_LEFT); }));
    ASSERT_TRUE(uicore::onUi([&] { dispatchTouchToBox(TOUCH_DISPATCH_UP, wx + 50, wy + 220, DIBI_LEFT); }));
    // A kind that is neither down nor up reaches neither callback: both counts stay at 1.
    ASSERT_TRUE(uicore::onUi([&] { dispatchTouchToBox(0x30000, wx + 50, wy + 220, DIBI_LEFT); }));
    EXPECT_EQ(1, buttonDowns.load());
    EXPECT_EQ(1, buttonUps.load());
    EXPECT_EQ(1u, pages::serviceCalls("rcpMoveButtonPressed"));

    // A catch-all parent keeps the touch from its children; a closed window
    // and points outside it take nothing.
    ASSERT_TRUE(uicore::onUi([&] { window->box->catches_all_events = 1; }));
    ASSERT_TRUE(uicore::onUi([&] { dispatchTouchToBox(TOUCH_DISPATCH_DOWN, wx + 50, wy + 220, DIBI_LEFT); }));
    // The catch-all is taken back in the same step, so that the closed flag alone keeps the next
    // touch away.
    ASSERT_TRUE(uicore::onUi([&] { window->box->catches_all_events = 0; window->flags |= LITE_WINDOW_CLOSED; }));
    ASSERT_TRUE(uicore::onUi([&] { dispatchTouchToBox(TOUCH_DISPATCH_DOWN, wx + 50, wy + 220, DIBI_LEFT); }));
    ASSERT_TRUE(uicore::onUi([&] { window->flags &= ~LITE_WINDOW_CLOSED; }));
    // One pixel left of the window, at a height where the button would otherwise be hit.
    ASSERT_TRUE(uicore::onUi([&] { dispatchTouchToBox(TOUCH_DISPATCH_DOWN, wx - 1, wy + 220, DIBI_LEFT); }));
    // Still the one press from the beginning: the catch-all, the closed window and the point
    // outside added none.
    EXPECT_EQ(1, buttonDowns.load());
    ASSERT_TRUE(uicore::onUi([&] { lite_destroy_box(move); }));
}

TEST_F(Input, MovingOffAPressedButtonReleasesIt)
{
    toState(6);
    LiteWindow* window = getUiStateRow(6)->activity->window;
    LiteBox* button = nullptr;
    ASSERT_TRUE(uicore::onUi([&] {
        // Subtracting the window's position puts the box at (20, 100) of the screen. It ends at x
        // = 120, so (70, 125) is still on it and (141, 120) is 21 px past its edge.
        lite_new_box(&button, window->box, 20 - window->x, 100 - window->y, 100, 40);
        button->type = LITE_TYPE_TEXT_BUTTON;
    }));
    touch(Touch::Down, 60, 120);
    touch(Touch::Move, 70, 125);
    EXPECT_EQ(0u, pages::countOf(6, "onEvent"));
    touch(Touch::Move, 141, 120);
    // Read before the finger lifts, so event 14 comes from moving off the button and not from the
    // release.
    auto calls = pages::callsOf(6, "onEvent");
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(14, calls[0].args[0]);
    touch(Touch::Up, 141, 120);
    ASSERT_TRUE(uicore::onUi([&] { lite_destroy_box(button); }));
}

TEST_F(Input, TouchesRenewTheTimerExceptOnTheLockScreenOnTheCharger)
{
    statehandler_t* sh = get_statehandler();
    auto renewedBy = [&](int state) {
        toState(state);
        // Taken after toState, so that a renewal by the page change is not counted. The 20 ms
        // pause makes one by the touch show up as a difference in whole milliseconds.
        const struct timespec before = timer_start_time(&sh->timer);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        touch(Touch::Down, 100, 100);
        touch(Touch::Up, 100, 100);
        return diff_ms(timer_start_time(&sh->timer), before) > 0;
    };
    EXPECT_TRUE(renewedBy(29));
    auto saved = im_slot<148>(getInfoManager());
    // The same page that renewed the timer a moment ago must now leave it alone; the slot is the
    // one thing changed.
    im_slot<148>(getInfoManager()) = charging;
    EXPECT_FALSE(renewedBy(29));
    EXPECT_TRUE(renewedBy(5)) << "on the charger only the lock screen stops renewing";
    // The saved function goes back in, as later users of the info manager would otherwise still
    // see a charger. No ASSERT stands in this body before it that could skip it.
    im_slot<148>(getInfoManager()) = saved;
}

TEST_F(Input, AcknowledgedHardKeyCommandWakesWithoutTheOverlay)
{
    toState(1);
    uint8_t* image = reinterpret_cast<uint8_t*>(&getInfoManager()->image);
    // Sets the top bit of one byte and leaves the rest: 0x05 would become 0x85, and the mask 0x7F
    // at the end makes it 0x05 again. Both are atomic, so changes another thread makes to the byte
    // are not lost.
    __atomic_or_fetch(&image[279], 0x80, __ATOMIC_RELAXED);
    get_statehandler()->setState(STATEHANDLER_SOFT_SUSPEND);
    // Soft suspend with a request pending is what the call below has to end: it must clear the
    // request and leave page 1 showing, with no feedback overlay.
    get_statehandler()->setSuspendRequired();
    ASSERT_TRUE(uicore::onUi([] { startFeedbackActivity(0); }));
    EXPECT_EQ(0, isSuspendRequired()) << "woken";
    EXPECT_EQ(1, get_current_ui_state());
    __atomic_and_fetch(&image[279], 0x7F, __ATOMIC_RELAXED);
}

}  // namespace

namespace {

// The whole way in: the board's input node, DirectFB's input driver and
// window manager, the main window's loop on the UI thread.
TEST_F(Input, KeysAndTouchesThroughTheBoardsInputNode)
{
    keyinput::EventWriter writer;
    ASSERT_TRUE(writer.ok()) << "the board's input driver does not read the node: " << writer.error();
    toState(0);
    // 40 px left and 5 px down, a leftward swipe. What is written to the node still has to pass
    // the driver and the window manager, so the results are polled for rather than read after
    // handled().
    ASSERT_EQ(0, writer.drag(200, 160, 160, 165, 100, 4));
    EXPECT_TRUE(stateBecomes(1));

    ASSERT_EQ(0, writer.key(keyinput::kOnOffKey, 100));
    EXPECT_TRUE(ui::waitUntil([] { return isSuspendRequired() == 1; }));

    ASSERT_TRUE(uicore::onUi([] { fadeInSubhero(&gUiCtl, 15); }));
    ASSERT_TRUE(stateBecomes(15));
    ASSERT_EQ(0, writer.key(keyinput::kBackKey, 100));
    EXPECT_TRUE(stateBecomes(1));
}

}  // namespace
