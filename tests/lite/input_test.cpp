// Window events reaching boxes and hooks: the catch-all flag, hit-testing
// past hidden and inactive boxes, the press grab, keys, and flushing.
#include "solid_box.h"
#include "ui_harness.h"

#include <pthread.h>

#include <vector>

using namespace keytest::ui;

namespace {

// One call of a handler. The point is relative to the box that got it, and the thread is kept so
// that a test can check where handlers run.
struct Hit {
    LiteBox* box;
    int kind;  // 0 down, 1 move, 2 up
    int x;
    int y;
    pthread_t thread;
};

// The hooks are plain function pointers without room for test data, so they report through this
// global. SetUp clears it, which lets tests count from zero.
std::vector<Hit> gHits;

int onDown(LiteBox* b, int x, int y, DFBInputDeviceButtonIdentifier)
{
    gHits.push_back(Hit{b, 0, x, y, pthread_self()});
    return 1;
}
int onMove(LiteBox* b, int x, int y, DFBInputDeviceButtonIdentifier)
{
    gHits.push_back(Hit{b, 1, x, y, pthread_self()});
    return 1;
}
int onUp(LiteBox* b, int x, int y, DFBInputDeviceButtonIdentifier)
{
    gHits.push_back(Hit{b, 2, x, y, pthread_self()});
    return 1;
}

void listen(LiteBox* b)
{
    b->OnButtonDown = onDown;
    b->OnMotion = onMove;
    b->OnButtonUp = onUp;
}

class Input : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        gHits.clear();
        // Placed away from the origin, so window- and screen-relative differ.
        win_ = window(20, 30, 200, 200);
        ASSERT_NE(nullptr, win_);
    }

    // Sends a touch and waits until it was handled.
    void send(Touch kind, int sx, int sy, size_t expectHits)
    {
        // The point is in screen coordinates; with the window at 20,30 a touch at 40,50 is 20,20
        // inside it. A failed assertion leaves only this helper, not the calling test.
        ASSERT_TRUE(touch(win_, kind, sx, sy));
        // expectHits is the total since the test began, not the number of new hits. Further hits
        // also satisfy the wait, so tests that need an exact count check it themselves.
        ASSERT_TRUE(pumpUntil(win_, [&] { return gHits.size() >= expectHits; }))
            << "touch at " << sx << "," << sy << " not handled";
    }

    LiteWindow* win_ = nullptr;
};

TEST_F(Input, CatchAllRootTakesEveryTouchWithWindowRelativePoints)
{
    listen(win_->box);
    win_->box->catches_all_events = 1;
    LiteBox* child = solidBox(win_->box, 10, 10, 50, 50, 0xFF0000);
    listen(child);

    // This point is 20,20 in the window and lies over the child, which spans 10 to 59. Only the
    // flag on the root keeps the child from taking it.
    send(Touch::Down, 40, 50, 1);
    send(Touch::Move, 45, 52, 2);
    send(Touch::Up, 46, 53, 3);
    ASSERT_EQ(3u, gHits.size());
    for (const Hit& h : gHits) {
        EXPECT_EQ(win_->box, h.box);
        // Handlers must run on the thread that pumps events, which is why gHits needs no lock.
        EXPECT_TRUE(pthread_equal(h.thread, pthread_self()));
    }
    EXPECT_EQ(20, gHits[0].x);
    EXPECT_EQ(20, gHits[0].y);
    EXPECT_EQ(26, gHits[2].x);
    EXPECT_EQ(23, gHits[2].y);

    // With the flag cleared the child under the finger takes it.
    win_->box->catches_all_events = 0;
    // The child starts at 10,10 in the window, so the same touch now arrives as 20 - 10 = 10 on
    // both axes.
    send(Touch::Down, 40, 50, 4);
    EXPECT_EQ(child, gHits[3].box);
    EXPECT_EQ(10, gHits[3].x);
    EXPECT_EQ(10, gHits[3].y);
}

TEST_F(Input, HitTestingSkipsHiddenBoxesAndPrefersTheLastAdded)
{
    LiteBox* under = solidBox(win_->box, 0, 0, 100, 100, 0xFF0000);
    LiteBox* over = solidBox(win_->box, 0, 0, 100, 100, 0x00FF00);
    LiteBox* nested = solidBox(over, 50, 50, 20, 20, 0x0000FF);
    listen(under);
    listen(over);
    listen(nested);

    struct Case {
        const char* what;
        LiteBox* hide;
        int sx;
        int sy;
        LiteBox* expect;
        int ex;
        int ey;
    };
    // Screen point 75,85 is 55,55 in the window. The nested box starts at 50,50 and sees 5,5; its
    // parent and the box beneath start at 0,0 and see 55,55.
    const Case cases[] = {
        {"topmost sibling", nullptr, 30, 40, over, 10, 10},
        {"deepest child", nullptr, 75, 85, nested, 5, 5},
        {"hidden child falls to its parent", nested, 75, 85, over, 55, 55},
        {"hidden box falls to the one beneath", over, 75, 85, under, 55, 55},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share their boxes, so both are shown again before one is hidden; otherwise an
        // earlier case would leak into the next.
        lite_set_box_visible(nested, 1);
        lite_set_box_visible(over, 1);
        if (c.hide != nullptr) {
            lite_set_box_visible(c.hide, 0);
        }
        const size_t before = gHits.size();
        send(Touch::Down, c.sx, c.sy, before + 1);
        // The release ends the press grab, so the next case is hit-tested afresh.
        send(Touch::Up, c.sx, c.sy, before + 2);
        EXPECT_EQ(c.expect, gHits[before].box);
        EXPECT_EQ(c.ex, gHits[before].x);
        EXPECT_EQ(c.ey, gHits[before].y);
    }
}

TEST_F(Input, InactiveBoxTakesThePressAwayButHandlesNothing)
{
    LiteBox* under = solidBox(win_->box, 0, 0, 100, 100, 0xFF0000);
    LiteBox* disabled = solidBox(win_->box, 0, 0, 50, 50, 0x00FF00);
    listen(under);
    listen(disabled);
    disabled->is_active = 0;

    // These use touch and not send, since no hit is expected to wait for. Events are handled in
    // order, so once the later press at 90,90 has arrived, these two have already passed without
    // reaching a handler.
    ASSERT_TRUE(touch(win_, Touch::Down, 30, 40));
    ASSERT_TRUE(touch(win_, Touch::Up, 30, 40));
    // Only the press outside the disabled box arrives.
    send(Touch::Down, 90, 90, 1);
    ASSERT_EQ(1u, gHits.size());
    EXPECT_EQ(under, gHits[0].box);
}

TEST_F(Input, PressedBoxKeepsMovesAndTheReleaseOutsideItself)
{
    LiteBox* button = solidBox(win_->box, 10, 10, 40, 40, 0xFF0000);
    LiteBox* other = solidBox(win_->box, 100, 100, 40, 40, 0x00FF00);
    listen(button);
    listen(other);

    send(Touch::Down, 40, 50, 1);
    // The finger is now over the other box, at 120,120 in the window. The pressed box still gets
    // the event, as 120 - 10 = 110.
    send(Touch::Move, 140, 150, 2);
    send(Touch::Up, 140, 150, 3);
    for (const Hit& h : gHits) {
        EXPECT_EQ(button, h.box);
    }
    EXPECT_EQ(110, gHits[2].x);  // relative to the button, outside it
    EXPECT_EQ(110, gHits[2].y);

    // After the release the grab is gone.
    send(Touch::Move, 140, 150, 4);
    EXPECT_EQ(other, gHits[3].box);
}

TEST_F(Input, HandlersMayUseTheToolkitAndDestroyTheirOwnBox)
{
    // Static, so that a handler without captures can reach it; a capturing lambda would not
    // convert to the hook's function pointer.
    static LiteBox* victim = nullptr;
    victim = solidBox(win_->box, 0, 0, 100, 100, 0xFF0000);
    victim->OnButtonDown = [](LiteBox* b, int, int, DFBInputDeviceButtonIdentifier) {
        lite_draw_box(b, nullptr, DFB_TRUE);
        lite_destroy_box(b);
        victim = nullptr;
        return 1;
    };
    ASSERT_TRUE(touch(win_, Touch::Down, 30, 40));
    // The release follows when its box is already gone, so the grab must not lead to the destroyed
    // box. The extra pumping below gives it time to be handled.
    ASSERT_TRUE(touch(win_, Touch::Up, 30, 40));
    ASSERT_TRUE(pumpUntil(win_, [] { return victim == nullptr; }));
    pumpFor(win_, 30);
    EXPECT_EQ(0, win_->box->num_children);
}

struct KeySeen {
    unsigned type;
    int code;
};
std::vector<KeySeen> gKeys;
std::vector<KeySeen> gRaw;

TEST_F(Input, KeysReachTheKeyHookAfterTheRawHook)
{
    gKeys.clear();
    gRaw.clear();
    win_->OnKey = [](LiteWindow*, DFBWindowEvent* ev) {
        gKeys.push_back(KeySeen{static_cast<unsigned>(ev->type), ev->key_code});
        return 0;
    };
    win_->OnWindowEvent = [](LiteWindow*, DFBWindowEvent* ev) {
        if (ev->type == DWET_KEYDOWN || ev->type == DWET_KEYUP) {
            // A nonzero return from the raw hook stops the event before OnKey. Four events are
            // therefore seen here and only the two of key 116 there.
            gRaw.push_back(KeySeen{static_cast<unsigned>(ev->type), ev->key_code});
            // The filter keeps the back key to itself.
            return ev->key_code == 104 ? 1 : 0;
        }
        return 0;
    };
    ASSERT_TRUE(key(win_, true, 116));
    ASSERT_TRUE(key(win_, false, 116));
    ASSERT_TRUE(key(win_, true, 104));
    ASSERT_TRUE(key(win_, false, 104));
    // The wait is on the raw list, since the filtered key never reaches gKeys. The last two events
    // are filtered, so by the fourth raw one both key hook calls are done.
    ASSERT_TRUE(pumpUntil(win_, [] { return gRaw.size() >= 4; }));
    ASSERT_EQ(2u, gKeys.size());
    EXPECT_EQ(static_cast<unsigned>(DWET_KEYDOWN), gKeys[0].type);
    EXPECT_EQ(0x100u, gKeys[0].type);
    EXPECT_EQ(116, gKeys[0].code);
    EXPECT_EQ(0x200u, gKeys[1].type);
    EXPECT_EQ(104, gRaw[3].code);
}

TEST_F(Input, FlushDropsEverythingQueuedBeforeIt)
{
    listen(win_->box);
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(touch(win_, Touch::Down, 50, 50));
        ASSERT_TRUE(touch(win_, Touch::Up, 50, 50));
    }
    // Every touch sits in the buffer, none dispatched yet.
    ASSERT_TRUE(settle(win_));
    // The flush can drop only what has already been queued, so settle has to come first; a touch
    // still on its way would arrive afterwards and fail the test.
    ASSERT_EQ(DFB_OK, lite_Clean_touch_event());
    pumpFor(win_, 50);
    EXPECT_TRUE(gHits.empty());

    // Touches after the flush are delivered as usual.
    send(Touch::Down, 50, 50, 1);
}

}  // namespace
