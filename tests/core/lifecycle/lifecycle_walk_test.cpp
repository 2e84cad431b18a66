// The lifecycle stepped with its entry and exit actions, in a forked child
// on a board (the recorded power-off ends the process): through the
// charging states, and from a flat battery at start to the power-off. The
// key's log holds every state's lines byte for byte and in order, up to the
// last one before the power-off.
#include "lifecycle_board.h"
#include "lifecycle_manager.h"
#include "log_output.h"
#include "pages.h"
#include "temp_board.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace lifecycle_manager;
using namespace lifecycletest;

namespace {

const char* const kBacklight = "/sys/class/backlight/mxs-bl/brightness";
const char* const kLog = "/tmp/lifecycle.log";

// Child exit statuses besides the recorded power-off's 0.
constexpr int kStillRunning = 3;
constexpr int kLeftTheWalk = 4;

struct Power {
    const char* status;
    int usb;
    int wireless;
};

struct Walk {
    const char* name;
    const char* hwid;
    int capacity;
    Power atStart;
    // Steps in RunCharging after its entry before the power below is laid,
    // and whether the charging screen's power button is pressed then.
    int chargingSteps;
    Power then;
    bool pressButton;
    // Lines of the key's log, each a whole line after the time, in order.
    std::vector<std::string> lines;
    // The state the child stops in when it does not power off (else
    // PowerOffCharging's recorded reboot ends it).
    uint32_t endState;
};

std::string info(const std::string& text) { return "INFO  lifecycleManager: " + text + "\n"; }
std::string warn(const std::string& text) { return "WARN  lifecycleManager: " + text + "\n"; }
std::string change(int from, int to)
{
    return "DEBUG lifecycleManager: changing lifecycle state: " + std::to_string(from) + " -> " + std::to_string(to) +
           "\n";
}

const std::vector<std::string> kToRunCharging = {
    change(2, 3), info("onExitStartUp"),         info("onEnterStartUpCharging"),
    change(3, 5), info("onExitStartUpCharging"), info("onEnterRunCharging"),
};

std::vector<std::string> join(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const Walk kWalks[] = {
    {"charger pulled in RunCharging",
     "w618-2",
     60,
     {"Charging", 1, 0},
     0,
     {"Discharging", 0, 0},
     false,
     join(kToRunCharging, {info("detected discharging"), info("charging is stopped"), change(5, 0),
                           info("onExitRunCharging1"), info("onEnterPowerOffCharging")}),
     PowerOffCharging},
    {"wireless at 38 after the charging screen's time",
     "w618-2",
     38,
     {"Charging", 0, 1},
     0,
     {"Charging", 0, 1},
     false,
     join(kToRunCharging, {warn("wireless charing is active, but battery < BATTERY_LIMIT_VALUE"), change(5, 0),
                           info("onExitRunCharging1"), info("onEnterPowerOffCharging")}),
     PowerOffCharging},
    {"USB charging goes to soft suspend, then the charger is pulled",
     "w618-2",
     80,
     {"Charging", 1, 0},
     1501,
     {"Discharging", 0, 0},
     false,
     join(kToRunCharging, {info("usb charging"), change(5, 9), info("onExitRunCharging1"),
                           info("onEnterSoftSuspendCharging"), info("detected discharging"),
                           info("charging is stopped"), change(9, 0), info("onExitSoftSuspendCharging"),
                           info("onEnterPowerOffCharging")}),
     PowerOffCharging},
    {"wireless at 39 suspends for real",
     "w618-2",
     39,
     {"Charging", 0, 1},
     1501,
     {"Charging", 0, 1},
     false,
     join(kToRunCharging, {info("wireless charging"), change(5, 7), info("onExitRunCharging1"),
                           info("onEnterSuspendCharging"), change(7, 5), info("onExitSuspendCharging"),
                           info("onEnterRunCharging")}),
     RunCharging},
    {"the charging screen's power button",
     "w618-2",
     80,
     {"Charging", 1, 0},
     0,
     {"Charging", 1, 0},
     true,
     join(kToRunCharging, {info("io button press detected"), change(5, 4), info("onExitRunCharging1"),
                           info("onEnterStartUpMain")}),
     StartUpMain},
};

void lay(const keytest::TempBoard& board, const Power& p)
{
    board.write(kStatus, std::string(p.status) + "\n");
    board.write(kUsb, std::to_string(p.usb) + "\n");
    board.write(kWireless, std::to_string(p.wireless) + "\n");
}

// One lifecycle step. Steps run here without the lifecycle's 10 ms pause:
// each step's lines are written before the next, so that the log's ring
// never fills.
void step()
{
    lifecycleManager.cyclicFunc();
    while (keylog::pendingCount() != 0) {
        usleep(100);
    }
}

// The child: from StartUp through the walk; ends by the recorded power-off
// (status 0) or in the walk's end state.
[[noreturn]] void runWalk(const keytest::TempBoard& board, const Walk& w)
{
    if (keylog::startOutput(board.path(kLog).c_str()) != 0) {
        _exit(2);
    }
    resetLifecycleCounters();
    setPowerOffButton(0);
    lifecycleManager.setState(StartUp);
    step();
    step();
    if (lifecycleManager.getState() != RunCharging) {
        _exit(kLeftTheWalk);
    }
    for (int n = 0; n < w.chargingSteps; ++n) {
        step();
    }
    lay(board, w.then);
    if (w.pressButton) {
        setPowerOffButton(1);
    }
    // Without charging the charging states end within 51 more steps.
    for (int n = 0; n < 2000 && lifecycleManager.getState() != w.endState; ++n) {
        step();
    }
    keylog::stopOutput();
    _exit(lifecycleManager.getState() == w.endState ? 0 : kStillRunning);
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The log's lines that are not the per-step "cyclicFunc", each without its
// time stamp.
std::vector<std::string> stateLines(const std::string& log)
{
    std::vector<std::string> lines;
    std::istringstream in(log);
    std::string line;
    while (std::getline(in, line)) {
        // "YYYY-MM-DD HH:MM:SS.mmm " before the level.
        if (line.size() < 24 || line.find("lifecycleManager: cyclicFunc") != std::string::npos) {
            continue;
        }
        lines.push_back(line.substr(24) + "\n");
    }
    return lines;
}

TEST(LifecycleChargingWalk, EveryStatesLinesInOrderUpToThePowerOff)
{
    for (const Walk& w : kWalks) {
        SCOPED_TRACE(w.name);
        keytest::TempBoard board;
        board.write(kHwid, std::string(w.hwid) + "\n");
        board.write(kCapacity, std::to_string(w.capacity) + "\n");
        board.write(kBacklight, "80\n");
        lay(board, w.atStart);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            runWalk(board, w);
        }
        int status = 0;
        ASSERT_EQ(child, waitpid(child, &status, 0));
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(0, WEXITSTATUS(status));
        std::vector<std::string> lines;
        for (const std::string& line : stateLines(readFile(board.path(kLog)))) {
            if (line.find("lifecycleManager: ") != std::string::npos) {
                lines.push_back(line);
            }
        }
        std::string got;
        for (const std::string& line : lines) {
            got += line;
        }
        std::string want;
        for (const std::string& line : w.lines) {
            want += line;
        }
        EXPECT_EQ(want, got);
        const bool poweredOff = w.endState == PowerOffCharging;
        EXPECT_EQ(poweredOff, readFile(board.path("/var/log/board-actions")).find("reboot 0x4321FEDC\n") !=
                                  std::string::npos);
        if (poweredOff) {
            EXPECT_EQ("0", board.read(kBacklight).substr(0, 1)) << "display off before the power-off";
        }
    }
}

// The charger pulled in RunCharging: the 51st step without charging ends it.
TEST(LifecycleChargingWalk, RunChargingEndsOnThe51stStepWithoutCharging)
{
    keytest::TempBoard board;
    board.write(kCapacity, "60\n");
    lay(board, {"Charging", 1, 0});
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        runWalk(board, kWalks[0]);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status));
    const std::string log = readFile(board.path(kLog));
    const size_t discharging = log.find("detected discharging");
    const size_t stopped = log.find("charging is stopped");
    ASSERT_NE(std::string::npos, discharging);
    ASSERT_NE(std::string::npos, stopped);
    // The step that saw the discharging is the first of the 51.
    const size_t firstStep = log.rfind("cyclicFunc", discharging);
    ASSERT_NE(std::string::npos, firstStep);
    int steps = 0;
    for (size_t at = firstStep; at < stopped && at != std::string::npos; at = log.find("cyclicFunc", at + 1)) {
        ++steps;
    }
    EXPECT_EQ(51, steps);
}

// Too flat a battery at start: the power-off entry speaks to the UI, the
// info manager and the MCU link, and only then, 2 s later, switches the
// display off and powers off.
TEST(LifecyclePowerOff, AFlatBatteryAtStartPowersOffWithTheHooksInTheirOrder)
{
    keytest::TempBoard board;
    board.write(kCapacity, "37\n");
    board.write(kBacklight, "80\n");
    lay(board, {"Discharging", 0, 0});
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (keylog::startOutput(board.path(kLog).c_str()) != 0) {
            _exit(2);
        }
        lifecycleManager.setState(StartUp);
        step();
        _exit(kStillRunning);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
    const std::string log = readFile(board.path(kLog));
    size_t at = 0;
    for (const char* line : {"WARN  lifecycleManager: No charging, capacity:37  system shutdown\n",
                             "DEBUG lifecycleManager: changing lifecycle state: 2 -> 1\n",
                             "INFO  lifecycleManager: onExitStartUp\n", "INFO  lifecycleManager: onEnterPowerOff\n",
                             ":Battery Info before power off capacity=37 volt=", "infoManager: [save_infoMgr_data]",
                             "spi: notification_shutdown()", "spi: enable_sending_msg()",
                             "devCtrl: unload file storage module\n", "devCtrl: disable backlight\n",
                             "devCtrl: disable display\n", "devCtrl: disable touch panel\n"}) {
        const size_t found = log.find(line, at);
        ASSERT_NE(std::string::npos, found) << line << "\n" << log;
        at = found;
    }
    // The 2 s between the MCU link's hook and device control's.
    const auto millisOfDay = [&log](size_t lineAt) {
        const size_t start = log.rfind('\n', lineAt) + 1;
        const int h = std::stoi(log.substr(start + 11, 2));
        const int m = std::stoi(log.substr(start + 14, 2));
        const int sec = std::stoi(log.substr(start + 17, 2));
        const int ms = std::stoi(log.substr(start + 20, 3));
        return ((h * 60 + m) * 60 + sec) * 1000 + ms;
    };
    const int linkAt = millisOfDay(log.find("spi: enable_sending_msg()"));
    const int devCtrlAt = millisOfDay(log.find("devCtrl: unload file storage module"));
    EXPECT_GE((devCtrlAt - linkAt + 86400000) % 86400000, 2000);
    EXPECT_EQ("0", board.read(kBacklight).substr(0, 1));
    EXPECT_NE(std::string::npos, readFile(board.path("/var/log/board-actions")).find("reboot 0x4321FEDC\n"));
}

}  // namespace
