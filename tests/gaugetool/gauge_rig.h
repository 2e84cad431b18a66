// A board with a simulated gauge on its I2C node, and the real gaugetool
// program run against it. Several rigs may run the tool at the same time:
// each child gets its own board as KEY_ROOT.
#pragma once

#include "gauge_model.h"
#include "gauge_server.h"
#include "program_start.h"
#include "temp_board.h"

#include <memory>
#include <string>
#include <vector>

namespace gaugetest {

constexpr const char* kStream = "/etc/20-Tollard-48qnPlus+-20160128-1120_520_0329_GOLDEN.dffs";

struct ToolRun {
    int status = -1;  // exit status, or 128 + signal
    std::string out;  // standard output
};

class GaugeRig {
public:
    // serve = false leaves the board without a bus node.
    explicit GaugeRig(bool serve = true);
    ~GaugeRig();

    // Starts gaugetool with args; finish() waits for it.
    void start(const std::vector<std::string>& args);
    ToolRun finish();
    ToolRun run(const std::vector<std::string>& args);

    void writeStream(const std::string& content) { board.write(kStream, content); }
    std::vector<std::string> transfers() const { return gauge.transcriptLines(); }

    keytest::TempBoard board;
    gaugesim::GaugeModel gauge;
    gaugesim::GaugeServer server{gauge};

private:
    keytest::Program tool_;
};

// Rigs that run side by side in one test. They go in reverse order of
// creation, so each board hands KEY_ROOT back to the one before it.
class RigSet {
public:
    RigSet() = default;
    ~RigSet();
    RigSet(const RigSet&) = delete;
    RigSet& operator=(const RigSet&) = delete;

    GaugeRig& add(bool serve = true);
    size_t size() const { return rigs_.size(); }
    GaugeRig& operator[](size_t i) { return *rigs_[i]; }

private:
    std::vector<std::unique_ptr<GaugeRig>> rigs_;
};

// Starts program with args on the board at boardDir (as its KEY_ROOT), its
// standard output going to outPath. 0 or an errno.
int spawnOnBoard(keytest::Program& child, const std::string& boardDir, const std::string& program,
                 const std::vector<std::string>& args, const std::string& outPath);
// Waits for a child; its exit status, or 128 + signal.
int waitExit(keytest::Program& child);

// Path of the built program, as argv[0] shows it in the usage line.
std::string toolPath();

// The control subcommands the tool sent (word writes to the control
// command at the normal address), in order.
std::vector<unsigned> controlWords(const std::vector<std::string>& transfers);

// The transfers after the first line equal to `from` and before the next
// line equal to `to` (both excluded); empty when `from` is missing.
std::vector<std::string> between(const std::vector<std::string>& transfers, const std::string& from,
                                 const std::string& to);

}  // namespace gaugetest
