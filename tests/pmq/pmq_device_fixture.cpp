/*
 * Drives a running pmq over its line and watches it from outside. run() sends a command and fails
 * the test, showing the program's output, when no closing reply comes in time. The waits on output
 * and on open descriptors share one loop, waitUntil(), which tries the condition before it looks
 * at the clock, so a bound of 0 still checks once.
 */
#include "pmq_device_fixture.h"

#include <chrono>
#include <dirent.h>
#include <limits.h>
#include <thread>
#include <unistd.h>

size_t PmqDevices::count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    // The search resumes after each match, so "aa" counts once in "aaa"; an empty what would never
    // advance.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) {
        ++n;
    }
    return n;
}

bool PmqDevices::waitUntil(const std::function<bool()>& pred, int ms)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!pred()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

simstation::Reply PmqDevices::run(const std::string& line, int timeoutMs)
{
    simstation::Reply reply;
    EXPECT_TRUE(station.command(line, reply, timeoutMs)) << line << "\n" << station.programOutput();
    return reply;
}

bool PmqDevices::pmqHolds(const std::string& devicePath)
{
    const std::string fds = "/proc/" + std::to_string(station.program().pid()) + "/fd";
    const std::string target = board.path(devicePath);
    DIR* dir = opendir(fds.c_str());
    if (dir == nullptr) {
        return false;
    }
    bool held = false;
    while (struct dirent* e = readdir(dir)) {
        char link[PATH_MAX];
        const ssize_t n = readlink((fds + "/" + e->d_name).c_str(), link, sizeof link - 1);
        // readlink() adds no terminator, so the string is built from the returned length.
        if (n > 0 && std::string(link, static_cast<size_t>(n)) == target) {
            held = true;
            break;
        }
    }
    closedir(dir);
    return held;
}

bool PmqDevices::waitPmqHolds(const std::string& devicePath, bool held, int ms)
{
    return waitUntil([&] { return pmqHolds(devicePath) == held; }, ms);
}

bool PmqDevices::outputHas(const std::string& text, int waitMs)
{
    return waitUntil([&] { return station.programOutput().find(text) != std::string::npos; }, waitMs);
}
