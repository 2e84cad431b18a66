/*
 * Drives whole runs in the test's process by putting its own functions into the run's seams for
 * commands, command output, item results, power-off and time. These free functions forward to the
 * current fixture, which records what the run asks for and answers from scripts set by the test. A
 * "/sbin/reboot" is only counted where it is called; runUntil(), on the test's thread, sees the
 * count and carries out the restart. The run's threads and the test share the records, so mutex_
 * guards them, and slow or re-entrant work such as board commands, hooks and restarts is done
 * without holding it.
 */
#include "runin_scenario.h"

#include "runin_clock.h"
#include "runin_log.h"
#include "runin_outside.h"
#include "runin_run_state.h"
#include "runin_sequencer.h"

#include "key_root.h"

#include <sys/stat.h>

#include <chrono>
#include <sstream>
#include <thread>

namespace runintest {

namespace {

// The seams take plain functions, which reach the fixture through this pointer. They use it
// unchecked, so it is set before they are installed and cleared after they are removed.
RuninScenario* g_scenario = nullptr;

int runCommand(const char* command)
{
    return g_scenario->run(command);
}

int playItem(int id)
{
    return g_scenario->play(id);
}

int boardOutput(const char* command, std::string& output)
{
    return g_scenario->output(command, output);
}

void recordPowerOff()
{
    g_scenario->powerOff();
}

void advance(int64_t now)
{
    g_scenario->advanced(now);
}

}  // namespace

// Matches do not overlap: "aa" is found twice in "aaaa". The searched text must not be empty,
// because the search moves on by its length.
size_t countOf(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) {
        ++n;
    }
    return n;
}

void RuninScenario::SetUp()
{
    RuninTest::SetUp();
    g_scenario = this;
    runin_use_virtual_clock(advance);
    runin_set_command_runner(runCommand);
    runin_set_output_runner(boardOutput);
    runin_set_power_off(recordPowerOff);
    runin_set_item_player(playItem);
    // The state a scenario starts from: USB power present, the RTC at 1000 seconds and the battery
    // at 95 percent. A test may overwrite these before start().
    board.write("/sys/class/power_supply/usb/online", "1\n");
    board.write("/sys/class/rtc/rtc0/since_epoch", "1000\n");
    setCapacity(95);
    ASSERT_EQ(0, runin_open_ui_log());
}

void RuninScenario::TearDown()
{
    // The run is stopped first, so that none of its threads calls a seam while the seams and
    // g_scenario are being cleared.
    runin_stop_run();
    runin_set_item_player(nullptr);
    runin_set_power_off(nullptr);
    runin_set_output_runner(nullptr);
    runin_set_command_runner(nullptr);
    runin_use_real_clock();
    g_scenario = nullptr;
    RuninTest::TearDown();
}

void RuninScenario::script(int id, std::vector<int> results)
{
    std::lock_guard<std::mutex> lock(mutex_);
    scripts_[id] = std::move(results);
}

void RuninScenario::onTime(std::function<void(int64_t)> hook)
{
    std::lock_guard<std::mutex> lock(mutex_);
    hook_ = std::move(hook);
}

void RuninScenario::setCapacity(int percent)
{
    board.write("/sys/class/power_supply/bq27500-0/capacity", std::to_string(percent) + "\n");
}

void RuninScenario::writeList(const std::string& list)
{
    board.write("/factory/runinTest.list", list);
}

bool RuninScenario::exists(const std::string& path) const
{
    struct stat st;
    return stat(board.path(path).c_str(), &st) == 0;
}

void RuninScenario::start()
{
    startRuninProcess();
}

void RuninScenario::restart()
{
    // The old threads must be gone before the run state is reset. The scripts' play counts and the
    // recorded commands are kept, so a script goes on after the reboot where it stood.
    runin_stop_run();
    runin_reset_run();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++rebootsDone_;
    }
    startRuninProcess();
}

bool RuninScenario::runUntil(const std::function<bool()>& done, int timeoutSeconds)
{
    // The run's pace is not the test's: each battery check of the charging
    // test starts a shell, which under emulation beside other tests takes
    // seconds. The limit counts from the last time the run's clock moved,
    // so a slow run is waited for and only a run that stopped fails.
    int64_t lastStep = runin_now_ms();
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    while (std::chrono::steady_clock::now() < until) {
        if (runin_now_ms() != lastStep) {
            lastStep = runin_now_ms();
            until = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
        }
        bool reboot;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // The restart comes after the lock is released, because restart() takes the same mutex
            // and the threads it stops may be waiting for it in run() or play().
            reboot = rebootRequests_ > rebootsDone_;
        }
        if (reboot) {
            restart();
            continue;
        }
        // A pending reboot is played before done() is asked, so a condition that holds just before
        // the restart does not end the wait. The mutex is free here, which lets done() call
        // commandSeen() or reboots().
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

bool RuninScenario::commandSeen(const std::string& command)
{
    std::lock_guard<std::mutex> lock(mutex_);
    for (const std::string& c : commands_) {
        if (c == command) {
            return true;
        }
    }
    return false;
}

std::vector<std::string> RuninScenario::commands()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return commands_;
}

void RuninScenario::commandStatus(const std::string& command, int status)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // The status applies to exactly this command text, and only while commands are not run on the
    // board.
    statuses_[command] = status;
}

void RuninScenario::runCommandsOnBoard(bool onBoard)
{
    std::lock_guard<std::mutex> lock(mutex_);
    onBoard_ = onBoard;
}

void RuninScenario::clearCommands()
{
    std::lock_guard<std::mutex> lock(mutex_);
    // The reboot count stays, since runUntil() compares it with the restarts already done.
    commands_.clear();
    rebootStates_.clear();
}

int RuninScenario::reboots()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return rebootRequests_;
}

int RuninScenario::powerOffs()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return powerOffs_;
}

std::vector<std::string> RuninScenario::rebootStates()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return rebootStates_;
}

int RuninScenario::run(const char* command)
{
    // The state file is read before the reboot is counted, because from then on runUntil() may
    // restart the run, which could change the file.
    const std::string state = command == std::string("/sbin/reboot") ? board.read("/factory/reboot_state.txt") : "";
    bool onBoard;
    int status = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        commands_.push_back(command);
        if (command == std::string("/sbin/reboot")) {
            rebootStates_.push_back(state);
            ++rebootRequests_;
        }
        onBoard = onBoard_;
        const auto it = statuses_.find(command);
        status = it != statuses_.end() ? it->second : 0;
    }
    return onBoard ? keyroot::runCommand(command) : status;
}

int RuninScenario::play(int id)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // The reboot test is not played from a script: 0 is neither pass nor fail and leaves it to the
    // real item.
    if (id == 16) {
        return 0;
    }
    auto it = scripts_.find(id);
    if (it == scripts_.end() || it->second.empty()) {
        return 1;
    }
    size_t& n = played_[id];
    // Past its end the script repeats its last result: {1, 2} gives 1, 2, 2 and so on.
    const int r = it->second[n < it->second.size() ? n : it->second.size() - 1];
    ++n;
    return r;
}

// The board's fw_printenv -n NAME played in process. Under emulation a
// fork beside the run's other threads now and then leaves the child hung
// (the emulator's fault, never the kernel's), and the charging test asks
// at every tick; other commands go to the board.
int RuninScenario::output(const char* command, std::string& out)
{
    out.clear();
    const std::string prefix = "fw_printenv -n ";
    const std::string c = command;
    if (c.compare(0, prefix.size(), prefix) != 0) {
        return keyroot::runCommandOutput(command, out);
    }
    // The "=" makes the whole name match, so asking for "ab" does not find "abc=1". An unknown
    // name returns 1 with the output left empty.
    const std::string name = c.substr(prefix.size()) + "=";
    std::istringstream env(board.read("/var/lib/fw_env"));
    for (std::string line; std::getline(env, line);) {
        if (line.compare(0, name.size(), name) == 0) {
            out = line.substr(name.size()) + "\n";
            return 0;
        }
    }
    return 1;
}

void RuninScenario::powerOff()
{
    std::lock_guard<std::mutex> lock(mutex_);
    ++powerOffs_;
}

void RuninScenario::advanced(int64_t now)
{
    std::function<void(int64_t)> hook;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The hook is copied under the lock and called outside it, so it may itself use the
        // fixture's locking methods, even onTime().
        hook = hook_;
    }
    if (hook) {
        hook(now);
    }
}

}  // namespace runintest
