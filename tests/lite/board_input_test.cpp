// Touches and keys written into the board's input node reach the windows
// through DirectFB's input core and window manager, as on the device.
#include "event_writer.h"
#include "solid_box.h"
#include "ui_harness.h"

#include <dirent.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

using namespace keytest::ui;

namespace {

// One received event. For keys, x holds the key code and y stays 0.
struct Seen {
    int kind;  // 0 down, 1 move, 2 up, 3 key down, 4 key up
    int x;
    int y;
};
// The toolkit's callbacks are plain functions without a data pointer, so they report through this
// list. Tests compare its order, and SetUp() empties it.
std::vector<Seen> gSeen;

int down(LiteBox*, int x, int y, DFBInputDeviceButtonIdentifier)
{
    gSeen.push_back(Seen{0, x, y});
    return 1;
}
int move(LiteBox*, int x, int y, DFBInputDeviceButtonIdentifier)
{
    gSeen.push_back(Seen{1, x, y});
    return 1;
}
int up(LiteBox*, int x, int y, DFBInputDeviceButtonIdentifier)
{
    gSeen.push_back(Seen{2, x, y});
    return 1;
}
int keyHook(LiteWindow*, DFBWindowEvent* ev)
{
    // Any event type other than key down is recorded as key up.
    gSeen.push_back(Seen{ev->type == DWET_KEYDOWN ? 3 : 4, ev->key_code, 0});
    return 0;
}

class BoardInput : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        gSeen.clear();
        // A transparent top window taking all input, above a page.
        window(0, 0, 240, 320, false, 255, DFBColor{0xFF, 0, 0, 0});
        main_ = window(0, 0, 240, 320, true, 255);
        // The window's own box takes the touches, so the handlers set below see them at window
        // coordinates.
        main_->box->catches_all_events = 1;
        main_->box->OnButtonDown = down;
        main_->box->OnMotion = move;
        main_->box->OnButtonUp = up;
        lite_on_window_keys(main_, keyHook);
        start_lite_window_event_loop(main_);
    }
    // The first event of that kind; DirectFB moves the pointer one axis at
    // a time, so motion may come before a press.
    const Seen* first(int kind)
    {
        // The result points into gSeen, so it is valid only until the list is cleared or grows.
        for (const Seen& s : gSeen) {
            if (s.kind == kind) {
                return &s;
            }
        }
        return nullptr;
    }
    bool seen(int kind)
    {
        for (const Seen& s : gSeen) {
            if (s.kind == kind) {
                return true;
            }
        }
        return false;
    }
    LiteWindow* main_ = nullptr;
};

TEST_F(BoardInput, TapAndDragArriveAsButtonAndMotionAtTheTouchedPoint)
{
    keyinput::EventWriter writer;
    ASSERT_TRUE(writer.ok()) << "the board's input driver does not read the node: " << writer.error();
    ASSERT_EQ(0, writer.tap(100, 150, 20));
    // Events travel through DirectFB before they arrive, so the loop is pumped until the release
    // shows up. The release comes last, which makes back() the end of the gesture.
    ASSERT_TRUE(pumpUntil(main_, [&] { return seen(2); }));
    const Seen* press = first(0);
    ASSERT_NE(nullptr, press);
    EXPECT_EQ(100, press->x);
    EXPECT_EQ(150, press->y);
    EXPECT_EQ(100, gSeen.back().x);
    EXPECT_EQ(150, gSeen.back().y);

    // Without this the tap's release would satisfy the next wait at once.
    gSeen.clear();
    ASSERT_EQ(0, writer.drag(200, 40, 20, 60, 40, 4));
    ASSERT_TRUE(pumpUntil(main_, [&] { return seen(2); }));
    ASSERT_NE(nullptr, first(0));
    EXPECT_EQ(200, first(0)->x);
    EXPECT_EQ(40, first(0)->y);
    bool movedWhileDown = false;
    // Walks the list from the press to the last event. Starting at the press leaves out motion
    // that only brought the pointer there, so a move found here happened while the button was
    // down.
    for (const Seen* s = first(0); s != &gSeen.back(); ++s) {
        movedWhileDown = movedWhileDown || s->kind == 1;
    }
    EXPECT_TRUE(movedWhileDown);
    EXPECT_EQ(2, gSeen.back().kind);
    EXPECT_EQ(20, gSeen.back().x);
    EXPECT_EQ(60, gSeen.back().y);
}

TEST_F(BoardInput, HardwareKeysReachTheFocusedWindowsKeyHook)
{
    keyinput::EventWriter writer;
    ASSERT_TRUE(writer.ok());
    ASSERT_EQ(0, writer.key(keyinput::kOnOffKey, 10));
    // A short press: press and release written at once.
    ASSERT_EQ(0, writer.key(keyinput::kBackKey));
    // Two keys with a press and a release each make four events. The exact count afterwards
    // catches extra ones, and the order shows that the short press was not merged or swapped.
    ASSERT_TRUE(pumpUntil(main_, [&] { return gSeen.size() >= 4; }));
    ASSERT_EQ(4u, gSeen.size());
    EXPECT_EQ(3, gSeen[0].kind);
    EXPECT_EQ(116, gSeen[0].x);
    EXPECT_EQ(4, gSeen[1].kind);
    EXPECT_EQ(3, gSeen[2].kind);
    EXPECT_EQ(104, gSeen[2].x);
    EXPECT_EQ(4, gSeen[3].kind);
}

int screenshots()
{
    const std::string dir = std::string(getenv("KEY_ROOT")) + "/var/screens";
    DIR* d = opendir(dir.c_str());
    // A missing folder gives -1 and an empty one 0, so the test can tell a badly set up board from
    // one without screenshots.
    if (d == nullptr) {
        return -1;
    }
    int n = 0;
    while (struct dirent* e = readdir(d)) {
        n += strstr(e->d_name, ".ppm.gz") != nullptr ? 1 : 0;
    }
    closedir(d);
    return n;
}

TEST_F(BoardInput, PrintKeyMakesDirectFBWriteTheComposedScreen)
{
    // The folder may already hold pictures, so the test looks for a rise in the count instead of a
    // fixed number.
    const int before = screenshots();
    ASSERT_GE(before, 0) << "the board has no screenshot folder";
    keyinput::EventWriter writer;
    ASSERT_TRUE(writer.ok());
    ASSERT_EQ(0, writer.key(keyinput::kPrintKey, 10));
    // The file is written some time after the key arrives, so the folder is counted again while
    // events are pumped.
    EXPECT_TRUE(pumpUntil(main_, [&] { return screenshots() > before; }));
}

}  // namespace
