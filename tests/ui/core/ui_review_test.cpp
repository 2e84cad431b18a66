// Entry points that name themselves in the log, and a finger moving off an
// overlay's pressed button while the firmware question is up.
#include "dialog.h"
#include "key_root.h"
#include "log_output.h"
#include "overlay_requests.h"
#include "recording_pages.h"
#include "state.h"
#include "ui_activity.h"
#include "ui_core_rig.h"
#include "ui_harness.h"
#include "ui_services.h"

#include <lite/box.h>
#include <lite/window.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using namespace keytest;
using ui::Touch;

namespace {

// Checks that entry points log their own names and that an overlay's button hears of a finger
// moving off it beneath the dialog. Log output is started before the UI, and both are set up once
// for the suite, so the tests share one UI and one log file. The logging test therefore compares
// line counts from before and after a call. The touch test chooses its own state and removes its
// dialog and button at the end.
std::string logPath()
{
    return keyroot::resolve("/tmp/review.log");
}

// Lines of the log that end in ":" followed by text.
size_t linesEndingIn(const std::string& text)
{
    // Draining comes before the file is opened, so that lines the logger still holds can be
    // counted. The whole file is read each time, which makes the result a running total.
    keylog::drainNow();
    std::ifstream in(logPath());
    // The colon keeps a longer name with the same ending from matching. Matching at the line's end
    // tells `preconditionErrorOverlay` from `preconditionErrorOverlayTimeout`.
    const std::string tail = ":" + text;
    size_t n = 0;
    for (std::string line; std::getline(in, line);) {
        // The length test must come first: for a line of 5 characters and a tail of 17 the
        // unsigned subtraction would wrap, and `compare` would throw.
        n += line.size() >= tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0 ? 1 : 0;
    }
    return n;
}

class Review : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(0, keylog::startOutput(logPath().c_str()));
        uicore::BringUp how;
        ASSERT_TRUE(uicore::bringUp(how));
        ASSERT_TRUE(uicore::waitCreatorDone());
    }

    void SetUp() override { pages::clearCalls(); }

    void toState(int state)
    {
        ASSERT_TRUE(uicore::onUi([state] { changeToNextState(getUiControlObj(), state); }));
        ASSERT_EQ(state, get_current_ui_state());
        pages::clearCalls();
    }

    // Input reaches the window asynchronously, so the helper lets it settle and takes two turns
    // through the UI thread before the caller reads the recorded calls.
    void touch(Touch kind, int x, int y)
    {
        ASSERT_TRUE(ui::touch(getMainWindow(), kind, x, y));
        ASSERT_TRUE(ui::settle(getMainWindow()));
        ASSERT_TRUE(uicore::sync());
        ASSERT_TRUE(uicore::sync());
    }
};

TEST_F(Review, EveryRelayAndVisibilitySetterLogsItsOwnName)
{
    struct Entry {
        const char* name;
        int (*fn)(int);
    };
    const Entry entries[] = {
        {"showStartSuccess", showStartSuccess},
        {"showStopSuccess", showStopSuccess},
        {"showStartError", showStartError},
        {"disableACErrorChecking", disableACErrorChecking},
        {"showActiveSuccess", showActiveSuccess},
        {"showDeactiveSuccess", showDeactiveSuccess},
        {"showActiveError", showActiveError},
        {"stopACDeleteTimerActivity", stopACDeleteTimerActivity},
        {"errorACDeleteTimerActivity", errorACDeleteTimerActivity},
        {"ShowDepartureActive", ShowDepartureActive},
        {"ShowDepartureDeActive", ShowDepartureDeActive},
        {"stopHero41Overlay", stopHero41Overlay},
        {"stopHero42Overlay", stopHero42Overlay},
        {"showHero411Success", showHero411Success},
        {"showHero411Error", showHero411Error},
        {"hideHero411Overlay", hideHero411Overlay},
        {"showHero412Success", showHero412Success},
        {"showHero412Error", showHero412Error},
        {"hideHero412Overlay", hideHero412Overlay},
        {"showHero422ActiveSuccess", showHero422ActiveSuccess},
        {"showHero422DeActiveSuccess", showHero422DeActiveSuccess},
        {"showHero422DeleteSuccess", showHero422DeleteSuccess},
        {"showHero422ActiveError", showHero422ActiveError},
        {"hideHero422Overlay", hideHero422Overlay},
        {"showHero4221Success", showHero4221Success},
        {"showHero4221Error", showHero4221Error},
        {"hideHero4221Overlay", hideHero4221Overlay},
        {"showHero421Success", showHero421Success},
        {"hideHero421Overlay", hideHero421Overlay},
        {"preconditionErrorOverlay", preconditionErrorOverlay},
        {"preconditionErrorOverlayTimeout", preconditionErrorOverlayTimeout},
    };
    std::vector<size_t> before;
    for (const Entry& e : entries) {
        // Taken just before the call, because earlier entries may have added lines. If 2 lines
        // were there, exactly 3 must follow, so logging twice fails as well.
        before.push_back(linesEndingIn(e.name));
        ASSERT_TRUE(uicore::onUi([&e] { e.fn(0); }));
    }
    auto logged = [&](size_t i) { return linesEndingIn(entries[i].name) == before[i] + 1; };
    // The result is ignored on purpose: the loop below checks each entry again and prints the name
    // of one that is short.
    ui::waitUntil([&] {
        for (size_t i = 0; i < before.size(); ++i) {
            if (!logged(i)) {
                return false;
            }
        }
        return true;
    });
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_TRUE(logged(i)) << entries[i].name;
    }
    const size_t background = linesEndingIn("setBackgroundWindowVisibility");
    const size_t vehicle = linesEndingIn("setVehicleImgWindowVisibility");
    ASSERT_TRUE(uicore::onUi([] {
        setBackgroundWindowVisibility(0, 1);
        setVehicleImgWindowVisibility(0, 0);
    }));
    EXPECT_TRUE(ui::waitUntil([&] { return linesEndingIn("setBackgroundWindowVisibility") == background + 1; }));
    EXPECT_TRUE(ui::waitUntil([&] { return linesEndingIn("setVehicleImgWindowVisibility") == vehicle + 1; }));
}

// The dialog takes the presses while it shows, but an overlay's button is
// found in the overlay's own window when the finger moves.
TEST_F(Review, MovingOffAnOverlaysButtonUnderTheDialogReleasesIt)
{
    toState(UI_STATE_POWEROFF);
    LiteWindow* window = getUiStateRow(UI_STATE_POWEROFF)->activity->window;
    LiteBox* button = nullptr;
    ASSERT_TRUE(uicore::onUi([&] {
        // The box spans x 0 to 29 and y 10 to 49. The press at (10, 20) falls within these bounds
        // and the move to (60, 20) beyond them.
        lite_new_box(&button, window->box, 0, 10, 30, 40);
        // Gives the plain box a button's type, so the touch handling can take it for one.
        button->type = LITE_TYPE_TEXT_BUTTON;
        // Event 4 opens the dialog, which the assertion below confirms before a touch is sent.
        dialogAct.onEvent(4, nullptr);
    }));
    ASSERT_EQ(1, is_dialog_active());
    touch(Touch::Down, 10, 20);
    touch(Touch::Move, 60, 20);
    const auto calls = pages::callsOf(UI_STATE_POWEROFF, "onEvent");
    // One event for the whole press and move: the press adds none to the overlay's page, and the
    // move brings event 14.
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(14, calls[0].args[0]);
    touch(Touch::Up, 60, 20);
    // The UI outlives this test, so the dialog and the added box are taken away, on the thread
    // that owns the windows.
    ASSERT_TRUE(uicore::onUi([&] {
        cancel_dialog();
        lite_destroy_box(button);
    }));
}

}  // namespace
