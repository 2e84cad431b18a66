#include "keyapp_process.h"

#include "board_display.h"
#include "temp_board.h"

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace keytest {

KeyappProcess::KeyappProcess(const std::string& boardDir) : _board(boardDir)
{
    const std::string program = binDir() + "/keyapp";
    const std::string logFile = boardDir + "/tmp/keyapp.log";
    _pid = fork();
    if (_pid == 0) {
        setenv("KEY_ROOT", boardDir.c_str(), 1);
        setenv("KEY_LOG", logFile.c_str(), 1);
        setenv("KEY_LOG_LEVEL", "debug,threadHandler=info", 1);
        setenv("DFBARGS", keyroot::headlessDfbArgs().c_str(), 1);
        // DirectFB's banner and notes (and a sanitizer's report) apart from
        // the key's log.
        const std::string err = boardDir + "/tmp/keyapp.err";
        (void)freopen(err.c_str(), "w", stderr);
        execl(program.c_str(), "keyapp", static_cast<char*>(nullptr));
        _exit(127);
    }
}

KeyappProcess::~KeyappProcess()
{
    if (_pid > 0) {
        ::kill(_pid, SIGKILL);
        waitpid(_pid, nullptr, 0);
    }
}

std::string readText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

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

int KeyappProcess::input(const std::string& args) const
{
    const std::string cmd = "KEY_ROOT='" + _board + "' '" + binDir() + "/keyinput' " + args;
    const int status = system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int KeyappProcess::waitExit(int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (_pid > 0) {
        int status = 0;
        if (waitpid(_pid, &status, WNOHANG) == _pid) {
            _pid = -1;
            return status;
        }
        if (std::chrono::steady_clock::now() > end) {
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
}

int KeyappProcess::terminate()
{
    if (_pid <= 0) {
        return -1;
    }
    ::kill(_pid, SIGTERM);
    int status = 0;
    waitpid(_pid, &status, 0);
    _pid = -1;
    return status;
}

bool KeyappProcess::screenshot(const std::string& file, Picture& out) const
{
    return input("screenshot '" + file + "'") == 0 && readPng(file, out);
}

std::vector<std::string> keyFrames(const std::string& mcusimLog, int id)
{
    std::vector<std::string> out;
    std::istringstream in(mcusimLog);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string dir;
        std::string ms;
        words >> dir >> ms;
        if (dir != "rx") {
            continue;
        }
        std::vector<std::string> bytes;
        std::string b;
        while (words >> b) {
            bytes.push_back(b);
        }
        if (bytes.size() < 6 || std::stoi(bytes[3], nullptr, 16) != id) {
            continue;
        }
        std::string payload;
        for (size_t i = 5; i + 1 < bytes.size(); ++i) {
            payload += (payload.empty() ? "" : " ") + bytes[i];
        }
        out.push_back(payload);
    }
    return out;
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
    const std::string verdict = "RKE rkecmp action = " + hex(action) + ", has_change = ";
    const size_t at = waitForText(logPath, verdict, from, timeoutMs);
    if (at == std::string::npos) {
        return -1;
    }
    // The digit follows in the same line, which the log writes whole.
    if (waitForText(logPath, "\n", at, timeoutMs) == std::string::npos) {
        return -1;
    }
    after = at + 1;
    return readText(logPath)[at] == '1' ? 1 : 0;
}

size_t waitSectionEvent(const std::string& logPath, uint32_t action, size_t from, int timeoutMs)
{
    return waitForText(logPath, "event_type = 1 action = " + hex(action) + " ", from, timeoutMs);
}

}  // namespace keytest
