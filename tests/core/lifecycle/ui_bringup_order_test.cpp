// keyapp's UI bring-up itself, as leaving StartUpMain runs it, with the
// stand-in pages on the process's board and the headless toolkit: the
// windows stack in the order they are made (main window on top), the lock
// screen is up over page 0, and the bring-up's lines name the bring-up.
#include "board_display.h"
#include "key_root.h"
#include "log_output.h"
#include "state.h"
#include "statehandler.h"
#include "thread_handler_api.h"
#include "ui_activity.h"
#include "ui_lifecycle.h"

#include <gtest/gtest.h>

#include <lite/core.h>
#include <lite/window.h>

#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

struct NamedWindow {
    const char* name;
    LiteWindow* (*get)(void);
};

// Bottom to top.
const NamedWindow kStack[] = {
    {"background", getBackgroundWindow},
    {"vehicle image", getVehicleImgWindow},
    {"page strip", getMainHeroWindow},
    {"lock screen", getLockScreenWindow},
    {"status bar", getStatusWindow},
    {"indicator bar", getIndicatorWindow},
    {"precondition", getPreconditionWindow},
    {"temperature", getTemperatureWindow},
    {"battery low", getBatteryLowWindow},
    {"power off", getPowerOffWindow},
    {"feedback", getFeedbackWindow},
    {"climate feedback", getClimateFeedBackWindow},
    {"dialog", getDialogWindow},
    {"fade", getFadeWindow},
    {"main", getMainWindow},
};

std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool waitFor(bool (*done)(), int timeoutMs)
{
    for (int waited = 0; waited < timeoutMs && !done(); waited += 20) {
        usleep(20000);
    }
    return done();
}

// In a child of its own: the bring-up leaves the UI's threads running, and
// the child ends with _exit rather than under them.
void bringUpAndCheck()
{
    const std::string logPath = keyroot::resolve("/tmp/bringup.log");
    ASSERT_EQ(0, keylog::startOutput(logPath.c_str()));
    // As keyapp opens the toolkit on leaving PowerOff.
    keyroot::useHeadlessDisplayOnBoard();
    setenv("LITE_NO_THEME", "1", 1);
    setenv("LITE_NO_CURSOR", "1", 1);
    ASSERT_EQ(DFB_OK, lite_open(nullptr, nullptr));
    initThreadHandlerSystem();

    uiOnExitStartUpMain();

    // DirectFB numbers its windows as they are made; a window made later
    // lies above the earlier ones.
    DFBWindowID below = 0;
    const char* belowName = "";
    for (const NamedWindow& w : kStack) {
        LiteWindow* window = w.get();
        ASSERT_NE(nullptr, window) << w.name;
        DFBWindowID id = 0;
        ASSERT_EQ(DFB_OK, window->window->GetID(window->window, &id)) << w.name;
        EXPECT_GT(id, below) << w.name << " above " << belowName;
        below = id;
        belowName = w.name;
    }

    EXPECT_EQ(UI_STATE_LOCKSCREEN, getCurrentUiState());
    EXPECT_EQ(0, uiStates[UI_STATE_LOCKSCREEN].back);
    EXPECT_EQ(STATEHANDLER_RUN, get_statehandler()->getState());
    EXPECT_NE(0u, uiMainThreadId());

    keylog::stopOutput();
    const std::string log = readFile(logPath);
    const size_t refresh = log.find(":uiOnExitStartUpMain:Try to refresh hero= 0\n");
    EXPECT_NE(std::string::npos, refresh) << log;
    EXPECT_NE(std::string::npos, log.find(":uiOnExitStartUpMain:start_lite_window_event_loop\n", refresh)) << log;

    // The UI thread and the page builder stop before the process ends.
    EXPECT_TRUE(waitFor([] { return getAllCreateStatus() != 0; }, 30000));
    uiOnEnterSuspendMain();
    EXPECT_EQ(0u, uiMainThreadId());
}

TEST(UiBringUp, WindowsStackInTheirOrderAndTheLockScreenIsUpOverPageZero)
{
    fflush(stdout);
    fflush(stderr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        bringUpAndCheck();
        fflush(stdout);
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the checks failed (see above): " << status;
}

}  // namespace
