// pmq serving on a fresh board, with the shortcuts the device commands'
// tests share.
#pragma once

#include "pmq_station_fixture.h"

#include <functional>
#include <string>

// Nodes and pixels several device tests look at.
namespace pmqdevice {
constexpr const char kBlank[] = "/sys/class/graphics/fb0/blank";
constexpr const char kTouchNode[] = "/dev/input/event1";
// A red pixel of the 16-bit screen.
inline const std::string kRed16("\x00\xF8", 2);
}  // namespace pmqdevice

class PmqDevices : public PmqStation {
protected:
    void SetUp() override { startServing(); }

    // Sends the line and reads its closing reply (data before it included); the
    // wait ends with the reply, its bound only has to hold on a loaded machine.
    simstation::Reply run(const std::string& line, int timeoutMs = 30000);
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
