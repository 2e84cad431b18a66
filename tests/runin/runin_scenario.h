// The in-process scenario rig of whole runs: a board, the recording screen,
// items that play a result per id and loop, a recording command runner and
// power-off, the boot-loader variables read in process, virtual time, and
// the reboot: when "/sbin/reboot" is run, the
// rig stops every thread of the run, resets the run state and starts the run
// again on the same board, as the device would after its restart.
#pragma once

#include "runin_fixture.h"

#include <stdint.h>

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace runintest {

class RuninScenario : public RuninTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Results of an id's loops in order (1 pass, 2 fail); the last one
    // repeats; ids without a script pass. The reboot test always runs for
    // real.
    void script(int id, std::vector<int> results);
    // Called with the virtual time whenever a wait of the run moves it.
    void onTime(std::function<void(int64_t)> hook);

    void setCapacity(int percent);
    void writeList(const std::string& list);

    // startRuninProcess on the test's thread, as the UI thread calls it.
    void start();
    // Plays reboots until done() holds; false once the run's clock has not
    // moved for timeoutSeconds.
    bool runUntil(const std::function<bool()>& done, int timeoutSeconds = 60);
    bool commandSeen(const std::string& command);

    std::vector<std::string> commands();
    // The wait status a recorded command answers (0 unless set).
    void commandStatus(const std::string& command, int status);
    // Commands then run for real on the board as well as being recorded.
    void runCommandsOnBoard(bool onBoard);
    // Forgets the commands run so far (a table's next case).
    void clearCommands();
    int reboots();
    int powerOffs();
    // The reboot-state file's content at each "/sbin/reboot".
    std::vector<std::string> rebootStates();
    std::string uiLog() const { return board.read("/factory/runinUi.log"); }
    std::string profile() const { return board.read("/factory/runin_result_log.txt"); }
    bool exists(const std::string& path) const;

public:
    // Called by the seams.
    int run(const char* command);
    int play(int id);
    int output(const char* command, std::string& out);
    void powerOff();
    void advanced(int64_t now);

protected:
    void restart();

private:

    std::mutex mutex_;
    std::map<int, std::vector<int>> scripts_;
    std::map<int, size_t> played_;
    std::vector<std::string> commands_;
    std::vector<std::string> rebootStates_;
    std::function<void(int64_t)> hook_;
    bool onBoard_ = false;
    std::map<std::string, int> statuses_;
    int rebootRequests_ = 0;
    int rebootsDone_ = 0;
    int powerOffs_ = 0;
};

size_t countOf(const std::string& text, const std::string& what);

}  // namespace runintest
