// Parking runs on keyapp's own pages in the test's process, for what the
// link never produces (UR_RCP_FAIL), a second start, and many runs ended at
// varied moments: no worker thread of a run outlives it.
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

using namespace keytest;

namespace {

constexpr int kAwake = 3600;

int currentState()
{
    int state = -1;
    uicore::onUi([&state] { state = get_current_ui_state(); });
    return state;
}

bool waitState(int state, int timeoutMs = 10000)
{
    return ui::waitUntil([state] { return currentState() == state; }, timeoutMs);
}

int threadCount()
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
bool threadNamed(const std::string& name)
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

long msSince(std::chrono::steady_clock::time_point from)
{
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - from).count());
}

vehicle::Frame status(unsigned stConn, unsigned textId)
{
    vehicle::RcpStatus s;
    s.stConn = stConn;
    s.textId = textId;
    return vehicle::rcpStatus(s);
}

size_t countOf(const std::string& text, size_t from)
{
    size_t n = 0;
    const std::string log = keyapp::log();
    for (size_t at = log.find(text, from); at != std::string::npos; at = log.find(text, at + 1)) {
        ++n;
    }
    return n;
}

// Brings the key up, unlocks it and codes parking as fitted.
void startOnFirstPage()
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
size_t openRun()
{
    const size_t from = keyapp::log().size();
    EXPECT_TRUE(uicore::onUi([] { startRcpSubFadeInActivity(0); }));
    EXPECT_TRUE(waitState(UI_STATE_RCP_DETAIL));
    return from;
}

void back()
{
    uicore::onUi([] { hero51Act.onEvent(31, nullptr); });
}

}  // namespace

TEST(ParkingRun, ASecondStartOnlyLogsAndUrRcpFailLeavesTheSplashWithoutTheLeaveCode)
{
    ASSERT_NO_FATAL_FAILURE(startOnFirstPage());
    size_t from = openRun();
    ASSERT_NE(std::string::npos, keyapp::waitLog("Next State will be: 0x01", from));
    ASSERT_TRUE(uicore::onUi([] { hero51Act.onStart(&hero51Act); }));
    EXPECT_NE(std::string::npos, keyapp::waitLog("Already running, to return", from));
    EXPECT_EQ(1u, countOf("Next State will be: 0x01", from));

    keyapp::mcu().clearFramesReceived();
    add_event_notify(EC_RKE, UR_RCP_FAIL, 0);
    ASSERT_NE(std::string::npos, keyapp::waitLog("UR_RCP_FAIL received, Exit RCP function.", from));
    ASSERT_TRUE(waitState(UI_STATE_RCP));
    for (const mcusim::KeyFrame& f : keyapp::mcu().framesReceived()) {
        EXPECT_NE(0xF5, f.id());
    }

    // Outside the splash it changes nothing.
    from = openRun();
    ASSERT_NE(std::string::npos, keyapp::waitLog("Next State will be: 0x01", from));
    ASSERT_TRUE(keyapp::sendSection(status(8, 2)));
    ASSERT_NE(std::string::npos, keyapp::waitLog("Next State will be: 0x08", from));
    add_event_notify(EC_RKE, UR_RCP_FAIL, 0);
    ASSERT_NE(std::string::npos, keyapp::waitLog("Shouldn't receive UR_RCP_FAIL in this branch", from));
    EXPECT_EQ(UI_STATE_RCP_DETAIL, currentState());
    // A parking time-out leaves from any state.
    add_event_notify(EC_RCP_TIME_OUT, 0, 0);
    ASSERT_NE(std::string::npos, keyapp::waitLog("EC_RCP_TIME_OUT received, quit RCP", from));
    ASSERT_TRUE(waitState(UI_STATE_RCP));
}

// Runs ended by back at varied moments: in the splash, within the 750 ms
// after a status (the splash thread already cancelled and ending), after the
// next state came, and out of range. Every run's threads end with it.
TEST(ParkingRun, FiftyRunsEndedAtVariedMomentsLeaveNoThreadBehind)
{
    ASSERT_NO_FATAL_FAILURE(startOnFirstPage());
    // A first run starts the timers' own workers for good.
    size_t from = openRun();
    ASSERT_NE(std::string::npos, keyapp::waitLog("Next State will be: 0x01", from));
    back();
    ASSERT_TRUE(waitState(UI_STATE_RCP));
    ASSERT_TRUE(uicore::onUi([] { get_statehandler()->setTimeout(kAwake); }));
    ASSERT_TRUE(ui::waitUntil([] { return !rcpContext()->splashThread.running(); }));
    const int baseline = threadCount();

    unsigned textId = 1;
    for (int run = 0; run < 50; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        from = openRun();
        ASSERT_NE(std::string::npos, keyapp::waitLog("Next State will be: 0x01", from));
        // A new text id every run: each status is a change.
        textId = textId % 200 + 1;
        switch (run % 4) {
        case 0:
            break;
        case 1:
            ASSERT_TRUE(keyapp::sendSection(status(8, textId)));
            break;
        case 2:
            ASSERT_TRUE(keyapp::sendSection(status(8, textId)));
            usleep(static_cast<useconds_t>((run % 7) * 100000));
            break;
        case 3:
            ASSERT_TRUE(keyapp::sendSection(status(8, textId)));
            ASSERT_NE(std::string::npos, keyapp::waitLog("Next State will be: 0x08", from));
            break;
        }
        back();
        ASSERT_TRUE(waitState(UI_STATE_RCP));
        ASSERT_TRUE(uicore::onUi([] { get_statehandler()->setTimeout(kAwake); }));
        ASSERT_TRUE(ui::waitUntil([] { return !rcpContext()->splashThread.running(); }, 5000));
        ASSERT_TRUE(ui::waitUntil([baseline] { return threadCount() <= baseline; }, 5000))
            << threadCount() << " threads, " << baseline << " before";
    }
    // The 750 ms waits of the last runs find nothing to do.
    ASSERT_TRUE(uicore::sync());
    EXPECT_EQ(UI_STATE_RCP, currentState());
}

// The list of built pages evicts the parking page as it evicts the least
// recently used one: its window's widgets go; the next opening builds them
// anew and the run shows its splash and pop-up again.
TEST(ParkingRun, AnEvictedParkingPageIsBuiltAnewOnItsNextOpening)
{
    ASSERT_NO_FATAL_FAILURE(startOnFirstPage());
    size_t from = openRun();
    ASSERT_NE(std::string::npos, keyapp::waitLog("Next State will be: 0x01", from));
    back();
    ASSERT_TRUE(waitState(UI_STATE_RCP));
    ASSERT_TRUE(uicore::onUi([] {
        auto lock = lockActivityList();
        unlinkActivity(&hero51Act);
        hero51Act.onExit(&hero51Act);
        freeHeroWin(hero51Act.window);
        hero51Act.window = nullptr;
        clearActivityCreated(&hero51Act);
    }));
    from = openRun();
    ASSERT_NE(std::string::npos, keyapp::waitLog("RCP Version: 2015.06.02", from));
    ASSERT_NE(std::string::npos, keyapp::waitLog("Next State will be: 0x01", from));
    ASSERT_TRUE(keyapp::sendSection(status(8, 2)));
    ASSERT_NE(std::string::npos, keyapp::waitLog("Hero51_popup: overlay_triangle_white.png", from));
    back();
    ASSERT_TRUE(waitState(UI_STATE_RCP));
}

namespace {

// The parking codes (0xF5) the MCU received so far.
std::vector<uint8_t> parkingCodes()
{
    std::vector<uint8_t> codes;
    for (const mcusim::KeyFrame& f : keyapp::mcu().framesReceived()) {
        if (f.id() == 0xF5 && !f.payload().empty()) {
            codes.push_back(f.payload()[0]);
        }
    }
    return codes;
}

bool waitCode(uint8_t code, size_t from, int timeoutMs = 20000)
{
    return ui::waitUntil(
        [&] {
            const std::vector<uint8_t> codes = parkingCodes();
            return std::find(codes.begin() + static_cast<long>(std::min(from, codes.size())), codes.end(), code) !=
                   codes.end();
        },
        timeoutMs);
}

vehicle::Frame movementStatus(unsigned stConn)
{
    vehicle::RcpStatus s;
    s.slot = 2;
    s.frontSymbol = 4;
    s.rearSymbol = 4;
    s.stConn = stConn;
    return vehicle::rcpStatus(s);
}

std::atomic<bool> hanging{false};

// A window time-out that holds the UI thread past its supervisor's budget.
int hangUiThread(int)
{
    hanging = true;
    sleep(6);
    hanging = false;
    return 0;
}

void enterMovement()
{
    const size_t from = openRun();
    ASSERT_NE(std::string::npos, keyapp::waitLog("Next State will be: 0x01", from));
    ASSERT_TRUE(keyapp::sendSection(movementStatus(6)));
    ASSERT_NE(std::string::npos, keyapp::waitLog(" y:99", keyapp::waitLog("Hero51_state5: rcp_state5_vehicle_", from)));
}

}  // namespace

// The UI thread hangs while the finger holds the forward arrow and the MCU
// acknowledges nothing, so the move is in its attempts: the supervisor's
// stop takes the next attempt, and the move never goes out after it.
TEST(ParkingRun, AHungUiThreadWithAcksMissingGivesUpTheMove)
{
    ASSERT_NO_FATAL_FAILURE(startOnFirstPage());
    ASSERT_NO_FATAL_FAILURE(enterMovement());
    keyinput::EventWriter finger;
    ASSERT_TRUE(finger.ok()) << finger.error();
    keyapp::mcu().setAckFault(mcusim::AckFault::Missing);
    const size_t codes = parkingCodes().size();
    ASSERT_EQ(0, finger.touchDown(120, 50));
    ASSERT_TRUE(waitCode(0x22, codes)) << keyapp::log();
    const size_t from = keyapp::log().size();
    const int64_t hung = mcusim::monotonicNs();
    lite_enqueue_window_timeout(0, hangUiThread, 0, nullptr);
    ASSERT_TRUE(ui::waitUntil([] { return hanging.load(); }));
    ASSERT_NE(std::string::npos, keyapp::waitLog("is dead", from));
    // At or after the supervisor's report: the time a stop may take from it
    // is at least what is measured from here.
    const int64_t reported = mcusim::monotonicNs();
    ASSERT_TRUE(waitCode(0x20, codes, 3000)) << keyapp::log().substr(from);
    // The move's eight seconds of attempts would show within these.
    ASSERT_TRUE(ui::waitUntil([] { return !hanging.load(); }, 10000));
    std::vector<mcusim::KeyFrame> sent;
    for (const mcusim::KeyFrame& f : keyapp::mcu().framesReceived()) {
        if (f.id() == 0xF5 && !f.payload().empty() && f.atNs > hung) {
            sent.push_back(f);
        }
    }
    const auto stop = std::find_if(sent.begin(), sent.end(), [](const mcusim::KeyFrame& f) { return f.payload()[0] == 0x20; });
    ASSERT_NE(sent.end(), stop);
    // Not the rest of the move's acknowledgement wait and pause.
    EXPECT_LT(stop->atNs - reported, 600000000LL);
    for (auto f = stop; f != sent.end(); ++f) {
        EXPECT_TRUE(f->payload()[0] != 0x22 && f->payload()[0] != 0x24) << (f->atNs - hung) / 1000000;
    }
    RecordProperty("first_stop_ms", static_cast<int>((stop->atNs - hung) / 1000000));
    RecordProperty("after_report_ms", static_cast<int>((stop->atNs - reported) / 1000000));
    keyapp::mcu().setAckFault(mcusim::AckFault::None);
    ASSERT_EQ(0, finger.touchUp());
}

// The UI thread hangs while the finger lifts off the forward arrow: the
// supervisor puts the stop on the wire at once, the move codes stay barred
// until the movement screen is entered anew. Without a move open a hang
// sends nothing.
TEST(ParkingRun, AHungUiThreadWithAMoveOpenStopsTheVehicle)
{
    ASSERT_NO_FATAL_FAILURE(startOnFirstPage());
    ASSERT_NO_FATAL_FAILURE(enterMovement());
    keyinput::EventWriter finger;
    ASSERT_TRUE(finger.ok()) << finger.error();

    size_t codes = parkingCodes().size();
    ASSERT_EQ(0, finger.touchDown(120, 50));
    ASSERT_TRUE(waitCode(0x22, codes)) << keyapp::log();
    codes = parkingCodes().size();
    size_t from = keyapp::log().size();
    lite_enqueue_window_timeout(0, hangUiThread, 0, nullptr);
    ASSERT_TRUE(ui::waitUntil([] { return hanging.load(); }));
    ASSERT_EQ(0, finger.touchUp());
    ASSERT_NE(std::string::npos, keyapp::waitLog("is dead", from));
    ASSERT_TRUE(waitCode(0x20, codes, 3000)) << keyapp::log().substr(from);
    // The stop came while the UI thread still hung.
    EXPECT_EQ(std::string::npos, keyapp::log().find("Send stop", from));
    ASSERT_TRUE(uicore::sync());
    // Once per hang, though the supervisor reports it at every check.
    EXPECT_EQ(1u, countOf("parking move stopped for a hung thread", from));
    // A status keeps the run; a new press on the same screen moves nothing.
    vehicle::Frame again = movementStatus(6);
    again.payload[0] = 0x30;
    ASSERT_TRUE(keyapp::sendSection(again));
    ASSERT_EQ(0, finger.touchDown(120, 50));
    ASSERT_NE(std::string::npos, keyapp::waitLog("refused after a safety stop", from));
    ASSERT_EQ(0, finger.touchUp());
    ASSERT_NE(std::string::npos, keyapp::waitLog("Send stop", keyapp::waitLog("refused after a safety stop", from)));
    const std::vector<uint8_t> after = parkingCodes();
    for (size_t i = codes; i < after.size(); ++i) {
        EXPECT_TRUE(after[i] != 0x22 && after[i] != 0x24) << std::hex << int(after[i]);
    }

    // Entered anew, the screen moves again.
    ASSERT_TRUE(keyapp::sendSection(movementStatus(0)));
    ASSERT_TRUE(waitState(UI_STATE_RCP));
    codes = parkingCodes().size();
    ASSERT_NO_FATAL_FAILURE(enterMovement());
    ASSERT_EQ(0, finger.touchDown(120, 50));
    ASSERT_TRUE(waitCode(0x22, codes));
    const size_t moved = parkingCodes().size();
    ASSERT_EQ(0, finger.touchUp());
    ASSERT_TRUE(waitCode(0x20, moved));

    // At rest a hang sends nothing.
    ASSERT_TRUE(uicore::sync());
    from = keyapp::log().size();
    lite_enqueue_window_timeout(0, hangUiThread, 0, nullptr);
    ASSERT_NE(std::string::npos, keyapp::waitLog("is dead", from));
    ASSERT_TRUE(uicore::sync());
    EXPECT_EQ(0u, countOf("rcp_button(): Action", from));
    EXPECT_EQ(0u, countOf("parking move stopped for a hung thread", from));
}

// The out-of-range message left by another way than its own tap, back key
// or 6 s (here the sub-page's fade-out straight away): its wait ends with
// the page, not 6 s later.
TEST(ParkingRun, LeavingTheOutOfRangeMessageEndsItsWait)
{
    ASSERT_NO_FATAL_FAILURE(startOnFirstPage());
    vehicle::Connection away;
    away.inRange = 0;
    ASSERT_TRUE(keyapp::sendSection(vehicle::connection(away)));
    const size_t from = openRun();
    ASSERT_NE(std::string::npos, keyapp::waitLog("Rcp Connection is out of range", from));
    ASSERT_TRUE(ui::waitUntil([] { return threadNamed("rcp outofrange"); }, 2000));
    const auto left = std::chrono::steady_clock::now();
    ASSERT_TRUE(uicore::onUi([] { fadeOutSubhero(getUiControlObj()); }));
    ASSERT_TRUE(waitState(UI_STATE_RCP));
    EXPECT_TRUE(ui::waitUntil([] { return !threadNamed("rcp outofrange"); }, 2000));
    EXPECT_LT(msSince(left), 3000) << "the wait ran on after the page was left";
}

// The splash keeps the connected image a second after a status; the user
// leaving within that second ends it at once, and the page's stop, which
// waits for the splash, does not wait out the second.
TEST(ParkingRun, LeavingDuringTheSplashsLastSecondEndsItAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(startOnFirstPage());
    const size_t from = openRun();
    ASSERT_NE(std::string::npos, keyapp::waitLog("Next State will be: 0x01", from));
    ASSERT_TRUE(ui::waitUntil([] { return threadNamed("rcp splash"); }, 2000));
    ASSERT_TRUE(keyapp::sendSection(status(8, 2)));
    ASSERT_TRUE(ui::waitUntil([] { return rcpContext()->splashThread.stopRequested(); }, 2000));
    // Inside the clean-up's second, before the 750 ms change of state.
    usleep(100000);
    const auto left = std::chrono::steady_clock::now();
    back();
    ASSERT_TRUE(ui::waitUntil([] { return !rcpContext()->splashThread.running(); }, 3000));
    EXPECT_LT(msSince(left), 600) << "the splash waited out its second";
    ASSERT_TRUE(waitState(UI_STATE_RCP));
    EXPECT_FALSE(threadNamed("rcp splash"));
}
