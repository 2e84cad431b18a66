// Runs the mcusim program as its own process on a board.
#pragma once

#include "program_start.h"

#include <signal.h>

#include <string>

namespace linktest {

class McusimProcess {
public:
    // Starts bin/mcusim with KEY_ROOT = boardDir and the given script text;
    // waits until it serves the SPI node.
    McusimProcess(const std::string& boardDir, const std::string& script);
    ~McusimProcess();
    McusimProcess(const McusimProcess&) = delete;
    McusimProcess& operator=(const McusimProcess&) = delete;

    bool serving() const { return _serving; }
    // The signal, then the exit status (or -1).
    int terminate(int sig = SIGTERM);
    // SIGKILL, as an MCU reset: nothing is cleaned up, the node stays.
    void kill();
    std::string log() const;

private:
    std::string _board;
    keytest::Program _program;
    bool _serving = false;
};

}  // namespace linktest
