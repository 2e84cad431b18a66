// keyapp as a child process on a board, as a person runs it: headless, its
// log in the board's /tmp/keyapp.log, input and screenshots through
// keyinput.
#pragma once

#include "picture.h"
#include "program_start.h"

#include <stdint.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace keytest {

class KeyappProcess {
public:
    // Starts bin/keyapp with KEY_ROOT = boardDir.
    explicit KeyappProcess(const std::string& boardDir);
    ~KeyappProcess();
    KeyappProcess(const KeyappProcess&) = delete;
    KeyappProcess& operator=(const KeyappProcess&) = delete;

    std::string log() const;
    // Waits until the log holds text at or after the byte offset from;
    // returns the offset just after it, or std::string::npos.
    size_t waitLog(const std::string& text, size_t from = 0, int timeoutMs = 20000) const;
    // Runs "keyinput ARGS..." on the board, args split at spaces; its exit
    // status, -1 when it did not run.
    int input(const std::string& args) const;
    int input(const std::vector<std::string>& args) const;
    // "keyinput screenshot FILE" read back, a relative FILE in the board's
    // /tmp; false when either fails.
    bool screenshot(const std::string& file, Picture& out) const;
    // Waits for the process to end by itself; its wait status, or -1.
    int waitExit(int timeoutMs);
    // SIGTERM and the wait status.
    int terminate();
    bool running() const { return _program.pid() > 0; }
    // The program's process id, -1 when not running.
    pid_t pid() const { return _program.pid(); }

private:
    std::string _board;
    Program _program;
};

// The payloads of the frames the key sent with this id, in order, from
// mcusim's frame log ("rx <ms> <length> <alive> 00 <id> <type> <payload...>
// <crc>"), each as lower-case hex bytes joined by spaces.
std::vector<std::string> keyFrames(const std::string& mcusimLog, int id);
// The same with the milliseconds mcusim stamped each frame with.
struct TimedKeyFrame {
    long ms;
    std::string payload;
};
std::vector<TimedKeyFrame> timedKeyFrames(const std::string& mcusimLog, int id);
// mcusim's stamp of the last control request that began with request
// ("ctl <ms> <request> -> <reply>"); -1 when none.
long controlStamp(const std::string& mcusimLog, const std::string& request);

// A file's whole text ("" when it is missing).
std::string readText(const std::string& path);
// Waits until the file holds text at or after the byte offset from; returns
// the offset just after it, or std::string::npos.
size_t waitForText(const std::string& path, const std::string& text, size_t from, int timeoutMs);

// Waits for the info manager's verdict on a section the MCU sent after the
// byte offset from of the key's log at logPath ("RKE rkecmp action = <bit>,
// has_change = <0|1>"): 1 changed, 0 equal to the stored section, -1 on
// time-out; after gets the offset past the verdict.
int waitSectionVerdict(const std::string& logPath, uint32_t action, size_t from, size_t& after, int timeoutMs);
// Waits for the info manager to queue the change event of that section
// (EC_RKE with the section's bit) after from; its offset after, or npos.
size_t waitSectionEvent(const std::string& logPath, uint32_t action, size_t from, int timeoutMs);

}  // namespace keytest
