/*
 * Runs keyapp and its input tool as child processes on one board folder and reads what they did
 * from text logs. The constructor points keyapp's log into the board, and the waits poll that
 * file, so the log is the channel by which a test follows the key's progress. A wait returns the
 * byte offset just past its match; handing that to the next wait as its start keeps one line from
 * being counted twice. The frame readers work instead on mcusim log text the caller has already
 * read, and take no notice of the board.
 */
#include "keyapp_process.h"

#include "board_display.h"
#include "temp_board.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace keytest {

KeyappProcess::KeyappProcess(const std::string& boardDir) : _board(boardDir)
{
    // DirectFB's banner and notes (and a sanitizer's report) apart from the
    // key's log.
    const std::string err = boardDir + "/tmp/keyapp.err";
    const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ProgramSpec spec;
    spec.program = binDir() + "/keyapp";
    spec.argv = {"keyapp"};
    spec.env = {"KEY_ROOT=" + boardDir, "KEY_LOG=" + boardDir + "/tmp/keyapp.log",
                "KEY_LOG_LEVEL=debug,threadHandler=info", "DFBARGS=" + keyroot::headlessDfbArgs(boardDir)};
    spec.stderrFd = errFd;
    // A failed start is reported on stderr and does not throw: the object exists either way, so a
    // caller checks running().
    if (const int rc = _program.start(spec)) {
        fprintf(stderr, "keyapp: %s\n", strerror(rc));
    }
    // Closes this process's copy of the descriptor once the start has been tried.
    if (errFd >= 0) {
        close(errFd);
    }
}

KeyappProcess::~KeyappProcess() = default;

// A missing file leaves the stream empty and gives "", so a poll may begin before the file exists.
std::string readText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Reads the whole file again each round. A three-letter text found at offset 10 returns 13. The
// clock is checked after the search, so even a time-out of 0 gets one look.
size_t waitForText(const std::string& path, const std::string& text, size_t from, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const std::string l = readText(path);
        const size_t at = from <= l.size() ? l.find(text, from) : std::string::npos;
        if (at != std::string::npos) {
            return at + text.size();
        }
        if (std::chrono::steady_clock::now() > end) {
            return std::string::npos;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::string KeyappProcess::log() const
{
    return readText(_board + "/tmp/keyapp.log");
}

size_t KeyappProcess::waitLog(const std::string& text, size_t from, int timeoutMs) const
{
    return waitForText(_board + "/tmp/keyapp.log", text, from, timeoutMs);
}

// Splits at white space and knows no quotes; an argument that holds a space needs the vector
// overload.
int KeyappProcess::input(const std::string& args) const
{
    std::vector<std::string> words;
    std::istringstream in(args);
    for (std::string w; in >> w;) {
        words.push_back(w);
    }
    return input(words);
}

int KeyappProcess::input(const std::vector<std::string>& args) const
{
    ProgramSpec spec;
    spec.program = binDir() + "/keyinput";
    spec.argv = {"keyinput"};
    spec.argv.insert(spec.argv.end(), args.begin(), args.end());
    spec.env = {"KEY_ROOT=" + _board};
    return runProgram(spec);
}

int KeyappProcess::waitExit(int timeoutMs)
{
    return _program.wait(timeoutMs);
}

int KeyappProcess::terminate()
{
    return _program.pid() > 0 ? _program.stop(SIGTERM, -1) : -1;
}

bool KeyappProcess::screenshot(const std::string& file, Picture& out) const
{
    // Tests side by side share their working folder: a relative name is a
    // file of this board's, or one test would read another's screen.
    const std::string path = !file.empty() && file[0] == '/' ? file : _board + "/tmp/" + file;
    // The path goes as one vector element, so a space in the board's folder does not split it.
    return input(std::vector<std::string>{"screenshot", path}) == 0 && readPng(path, out);
}

std::vector<TimedKeyFrame> timedKeyFrames(const std::string& mcusimLog, int id)
{
    std::vector<TimedKeyFrame> out;
    std::istringstream in(mcusimLog);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string dir;
        long ms = 0;
        if (!(words >> dir >> ms) || dir != "rx") {
            continue;
        }
        std::vector<std::string> bytes;
        std::string b;
        while (words >> b) {
            bytes.push_back(b);
        }
        // Six bytes are a frame with an empty payload: length, alive, 00, id, type, crc. The size
        // test comes first, so that bytes[3] exists.
        if (bytes.size() < 6 || std::stoi(bytes[3], nullptr, 16) != id) {
            continue;
        }
        std::string payload;
        // Starts after the type and stops before the crc: of seven bytes only bytes[5] is payload.
        for (size_t i = 5; i + 1 < bytes.size(); ++i) {
            payload += (payload.empty() ? "" : " ") + bytes[i];
        }
        out.push_back({ms, payload});
    }
    return out;
}

std::vector<std::string> keyFrames(const std::string& mcusimLog, int id)
{
    std::vector<std::string> out;
    for (const TimedKeyFrame& f : timedKeyFrames(mcusimLog, id)) {
        out.push_back(f.payload);
    }
    return out;
}

long controlStamp(const std::string& mcusimLog, const std::string& request)
{
    long stamp = -1;
    std::istringstream in(mcusimLog);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string dir;
        long ms = 0;
        if (!(words >> dir >> ms) || dir != "ctl") {
            continue;
        }
        std::string rest;
        std::getline(words, rest);
        // What is left of the line still begins with the space after the stamp, hence the added
        // one. The match is by prefix, and a later match overwrites an earlier one.
        if (rest.compare(0, request.size() + 1, " " + request) == 0) {
            stamp = ms;
        }
    }
    return stamp;
}

namespace {

std::string hex(uint32_t value)
{
    char text[16];
    snprintf(text, sizeof text, "%x", value);
    return text;
}

}  // namespace

int waitSectionVerdict(const std::string& logPath, uint32_t action, size_t from, size_t& after, int timeoutMs)
{
    // The comma after the bit closes the number, so action 1 does not match a line for 10.
    const std::string verdict = "RKE rkecmp action = " + hex(action) + ", has_change = ";
    const size_t at = waitForText(logPath, verdict, from, timeoutMs);
    if (at == std::string::npos) {
        return -1;
    }
    // The digit follows in the same line, which the log writes whole.
    if (waitForText(logPath, "\n", at, timeoutMs) == std::string::npos) {
        return -1;
    }
    // The offset found is that of the digit itself, so one more is past it. On a time-out the
    // caller's value stays untouched.
    after = at + 1;
    return readText(logPath)[at] == '1' ? 1 : 0;
}

size_t waitSectionEvent(const std::string& logPath, uint32_t action, size_t from, int timeoutMs)
{
    // The closing space keeps bit 10 from matching 100.
    return waitForText(logPath, "event_type = 1 action = " + hex(action) + " ", from, timeoutMs);
}

}  // namespace keytest
