// The start animation at boot: it turns its frames until the background has
// started, the toolkit's loop runs and every page is built, and only then
// shows the lock screen and the status bar. The animation runs once per
// process, so each case brings the UI up in a process of its own.
#include "bars_view.h"
#include "infomanager_fixture.h"
#include "recording_pages.h"
#include "ui_activity.h"
#include "ui_core_rig.h"
#include "ui_harness.h"

#include <lite/event_loop.h>

#include <gtest/gtest.h>

#include <set>

using namespace keytest;
using namespace keytest::bars;

namespace {

struct StartScreen {
    int frame = -1;  // the last frame shown, -1 for none
    int framesShown = 0;
    bool cover = false;
    int lockScreenOpacity = 0;
    int statusOpacity = 0;
};

StartScreen look()
{
    StartScreen s;
    EXPECT_TRUE(uicore::onUi([&s] {
        LiteBox* cover = child(getBackgroundWindow(), kStartCover);
        s.cover = lite_is_box_visible(cover) != 0;
        for (int i = 0; i < kStartFrames; ++i) {
            if (lite_is_box_visible(child(cover, i))) {
                s.frame = i;
                ++s.framesShown;
            }
        }
        s.lockScreenOpacity = opacityOf(getLockScreenWindow());
        s.statusOpacity = opacityOf(getStatusWindow());
    }));
    return s;
}

bool ended()
{
    const StartScreen s = look();
    return !s.cover && s.framesShown == 0 && s.lockScreenOpacity == 255 && s.statusOpacity == 255;
}

struct Case {
    const char* what;
    bool backgroundStarted;
    bool loopRuns;
    bool pagesBuilt;
};

void bootWith(const Case& c)
{
    uicore::BringUp how;
    how.parking = false;
    how.recordBars = false;
    how.startBackground = c.backgroundStarted;
    how.startEventLoop = c.loopRuns;
    how.latchFirstBuild = !c.pagesBuilt;
    ASSERT_TRUE(uicore::bringUp(how));
    if (c.backgroundStarted && c.loopRuns && c.pagesBuilt) {
        EXPECT_TRUE(ui::waitUntil(ended)) << "all three hold: the start-up ends";
        return;
    }

    // One condition withheld: the frames keep turning and
    // the lock screen and status bar stay out of sight.
    std::set<int> seen;
    EXPECT_TRUE(ui::waitUntil([&seen] {
        const StartScreen s = look();
        if (s.frame >= 0) {
            seen.insert(s.frame);
        }
        return seen.size() >= 3;
    })) << "the animation turns";
    const StartScreen s = look();
    EXPECT_TRUE(s.cover);
    EXPECT_NE(255, s.lockScreenOpacity);
    EXPECT_NE(255, s.statusOpacity);

    if (!c.backgroundStarted) {
        EXPECT_TRUE(uicore::onUi([] { startBackgroundActivity(); }));
    }
    if (!c.loopRuns) {
        start_lite_window_event_loop(getMainWindow());
    }
    if (!c.pagesBuilt) {
        EXPECT_NE(-1, pages::waitHeld());
        pages::releaseBuildLatch();
    }
    EXPECT_TRUE(ui::waitUntil(ended)) << "the withheld condition given: the start-up ends";
}

TEST(StartAnimation, EndsOnlyOnceTheBackgroundTheLoopAndEveryPageAreReady)
{
    const Case cases[] = {
        {"background not started", false, true, true},
        {"toolkit loop not running", true, false, true},
        {"a page still being built", true, true, false},
        {"all three ready", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        imtest::inFreshProcess([&c] { bootWith(c); });
    }
}

}  // namespace
