// pmq serving on a fresh board, with the shortcuts the device commands'
// tests share.
#pragma once

#include "pmq_station_fixture.h"

#include <functional>
#include <string>

class PmqDevices : public PmqStation {
protected:
    void SetUp() override { startServing(); }

    // Sends the line and reads its closing reply (data before it included).
    simstation::Reply run(const std::string& line, int timeoutMs = 5000);
    // "/var/log/commands.log" of the board.
    std::string commands() const { return board.read("/var/log/commands.log"); }
    // True while pmq has the board's path open.
    bool pmqHolds(const std::string& devicePath);
    bool waitPmqHolds(const std::string& devicePath, bool held, int ms);
    bool outputHas(const std::string& text, int waitMs = 0);
    // Occurrences of what in text.
    static size_t count(const std::string& text, const std::string& what);
    // Polls pred until it holds; false after ms.
    static bool waitUntil(const std::function<bool()>& pred, int ms);
};
