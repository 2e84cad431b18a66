// What the parking runs on keyapp's own pages share: the key brought up
// and unlocked, a run opened and left, the movement screen entered, the
// parking codes the MCU received, and a hang of the UI thread.
#pragma once

#include "activity_list.h"
#include "activity_prepare.h"
#include "event_writer.h"
#include "fade.h"
#include "im_events.h"
#include "keyapp_inproc.h"
#include "pages.h"
#include "rcp_context.h"
#include "state.h"
#include "statehandler.h"
#include "strokes.h"
#include "ui_activity.h"
#include "ui_core_rig.h"
#include "ui_harness.h"
#include "ui_services.h"
#include "vehicle_frames.h"
#include "vehicle_update_record.h"

#include <dirent.h>
#include <unistd.h>

#include <lite/event_loop.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

namespace rcprun {

using namespace keytest;

constexpr int kAwake = 3600;

inline int currentState()
{
    int state = -1;
    uicore::onUi([&state] { state = get_current_ui_state(); });
    return state;
}

inline bool waitState(int state, int timeoutMs = 10000)
{
    return ui::waitUntil([state] { return currentState() == state; }, timeoutMs);
}

inline int threadCount()
{
    int count = 0;
    if (DIR* dir = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(dir)) {
            count += entry->d_name[0] != '.' ? 1 : 0;
        }
        closedir(dir);
    }
    return count;
}

// Whether a thread of the process bears the name.
inline bool threadNamed(const std::string& name)
{
    bool found = false;
    if (DIR* dir = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(dir)) {
            std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
            std::string line;
            found = found || (entry->d_name[0] != '.' && std::getline(comm, line) && line == name);
        }
        closedir(dir);
    }
    return found;
}

inline long msSince(std::chrono::steady_clock::time_point from)
{
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - from).count());
}

inline vehicle::Frame status(unsigned stConn, unsigned textId)
{
    vehicle::RcpStatus s;
    s.stConn = stConn;
    s.textId = textId;
    return vehicle::rcpStatus(s);
}

inline size_t countOf(const std::string& text, size_t from)
{
    size_t n = 0;
    const std::string log = keyapp::log();
    for (size_t at = log.find(text, from); at != std::string::npos; at = log.find(text, at + 1)) {
        ++n;
    }
    return n;
}

// Brings the key up, unlocks it and codes parking as fitted.
inline void startOnFirstPage()
{
    ASSERT_TRUE(keyapp::start());
    ASSERT_NE(std::string::npos, keyapp::waitLog("show lockScreen"));
    vehicle::Coding coding;
    coding.language = 2;
    coding.rcpFitted = 1;
    ASSERT_TRUE(keyapp::sendSection(vehicle::coding(coding)));
    keyinput::EventWriter writer;
    ASSERT_TRUE(writer.ok()) << writer.error();
    ASSERT_EQ(0, drag(writer, kUnlockStroke));
    ASSERT_TRUE(waitState(0));
    keyapp::keepAwake();
}

// Opens the parking page as the vehicle's parking button does; the log's
// offset before.
inline size_t openRun()
{
    const size_t from = keyapp::log().size();
    EXPECT_TRUE(uicore::onUi([] { startRcpSubFadeInActivity(0); }));
    EXPECT_TRUE(waitState(UI_STATE_RCP_DETAIL));
    return from;
}

inline void back()
{
    uicore::onUi([] { hero51Act.onEvent(31, nullptr); });
}

inline vehicle::Frame movementStatus(unsigned stConn)
{
    vehicle::RcpStatus s;
    s.slot = 2;
    s.frontSymbol = 4;
    s.rearSymbol = 4;
    s.stConn = stConn;
    return vehicle::rcpStatus(s);
}

inline std::atomic<bool> hanging{false};

// A window time-out that holds the UI thread past its supervisor's budget.
inline int hangUiThread(int)
{
    hanging = true;
    sleep(6);
    hanging = false;
    return 0;
}

inline void enterMovement()
{
    const size_t from = openRun();
    ASSERT_NE(std::string::npos, keyapp::waitLog("Next State will be: 0x01", from));
    ASSERT_TRUE(keyapp::sendSection(movementStatus(6)));
    ASSERT_NE(std::string::npos, keyapp::waitLog(" y:99", keyapp::waitLog("Hero51_state5: rcp_state5_vehicle_", from)));
}

}  // namespace rcprun
