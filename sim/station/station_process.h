// A program of the board started by the station, always with the board as
// its KEY_ROOT, its standard output and error appended to a file.
#pragma once

#include "program_start.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace simstation {

class StationProcess {
public:
    StationProcess() = default;
    ~StationProcess();
    StationProcess(const StationProcess&) = delete;
    StationProcess& operator=(const StationProcess&) = delete;

    // Starts program with args. Returns 0 or an errno; refuses (EINVAL) an
    // empty board folder, so that nothing runs against the host.
    int start(const std::string& boardDir, const std::string& program, const std::vector<std::string>& args,
              const std::string& outputFile);
    // Further "NAME=value" entries for the programs started after it (a
    // board's KEY_ROOT is always set by start itself).
    void addEnvironment(const std::string& entry) { extraEnv_.push_back(entry); }
    // Ends the program (SIGTERM, then SIGKILL after a grace period) and reaps it.
    void stop();
    // True while the program runs; once it has ended, exitStatus holds its
    // wait status.
    bool running() { return program_.running(); }
    int exitStatus() const { return program_.status(); }
    pid_t pid() const { return program_.pid(); }

private:
    std::vector<std::string> extraEnv_;
    keytest::Program program_;
};

}  // namespace simstation
