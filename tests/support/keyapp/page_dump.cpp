#include "page_dump.h"

#include "keyapp_process.h"
#include "strokes.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <chrono>
#include <thread>

namespace keytest {
namespace page {
namespace {

constexpr const char* kLog = "/tmp/keyapp.log";
constexpr const char* kInfoUi = " INFO  vek_ui: ";
constexpr const char* kStatusBar = "statusbar";
constexpr const char* kFooter = "footer";
// The line a button's state logs when a dump reads it.
constexpr const char* kButtonState = " INFO  vek_ui: Current bEnable:";
constexpr int kPollMs = 20;

// One whole line of the log: where it starts and ends (before the newline).
struct Line {
    size_t begin;
    size_t end;
};

// The whole lines after from; a line still being written is left out.
std::vector<Line> linesAfter(const std::string& log, size_t from)
{
    std::vector<Line> lines;
    if (from > log.size()) {
        return lines;
    }
    // An offset inside a line counts from the next whole line.
    size_t at = from;
    if (at > 0 && log[at - 1] != '\n') {
        const size_t eol = log.find('\n', at);
        at = eol == std::string::npos ? log.size() : eol + 1;
    }
    for (size_t eol; (eol = log.find('\n', at)) != std::string::npos; at = eol + 1) {
        lines.push_back(Line{at, eol});
    }
    return lines;
}

bool holds(const std::string& log, const Line& line, const char* text)
{
    const size_t at = log.find(text, line.begin);
    return at != std::string::npos && at < line.end;
}

bool isUiLine(const std::string& log, const Line& line)
{
    const size_t mark = log.find(" vek_ui: ", line.begin);
    return mark != std::string::npos && mark < line.end;
}

// The value when the line is the info line "<tag>: <value>" of vek_ui.
bool valueOf(const std::string& log, const Line& line, const std::string& tag, std::string& value)
{
    const size_t mark = log.find(kInfoUi, line.begin);
    if (mark == std::string::npos || mark >= line.end) {
        return false;
    }
    const size_t text = mark + strlen(kInfoUi);
    const std::string prefix = tag + ": ";
    if (line.end - text < prefix.size() || log.compare(text, prefix.size(), prefix) != 0) {
        return false;
    }
    value = log.substr(text + prefix.size(), line.end - text - prefix.size());
    return true;
}

std::string readLog(const std::string& board)
{
    return readText(board + kLog);
}

// A dump is written in one go, so the next line of the UI closes it (the
// status bar logs the clock every second). Lines of the link's threads may
// come between, and so may the line a button's state logs while the dump
// reads it. From the offset just after one of the tag's lines: the offset
// just after the dump's last line once it is closed, else npos.
size_t closedDumpEnd(const std::string& log, const std::string& tag, size_t tagEnd)
{
    std::string value;
    for (const Line& line : linesAfter(log, tagEnd)) {
        if (valueOf(log, line, tag, value)) {
            tagEnd = line.end + 1;
        } else if (isUiLine(log, line) && !holds(log, line, kButtonState)) {
            return tagEnd;
        }
    }
    return std::string::npos;
}

// Reads the log until found gives an offset, or the time is up (npos).
size_t pollLog(const std::string& board, int timeoutMs, const std::function<size_t(const std::string&)>& found)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const size_t at = found(readLog(board));
        if (at != std::string::npos || std::chrono::steady_clock::now() > end) {
            return at;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
}

}  // namespace

std::vector<std::string> dumpLines(const std::string& board, size_t from, const std::string& tag, size_t to)
{
    const std::string log = readLog(board);
    std::vector<std::string> values;
    std::string value;
    for (const Line& line : linesAfter(log, from)) {
        if (line.begin >= to) {
            break;
        }
        if (valueOf(log, line, tag, value)) {
            values.push_back(value);
        }
    }
    return values;
}

std::vector<std::string> lastDump(const std::string& board, size_t from, const std::string& tag)
{
    const std::string log = readLog(board);
    std::vector<std::string> values;
    std::string value;
    for (const Line& line : linesAfter(log, from)) {
        if (valueOf(log, line, kFooter, value)) {
            values.clear();
        } else if (valueOf(log, line, tag, value)) {
            values.push_back(value);
        }
    }
    return values;
}

size_t waitDump(const std::string& board, const std::string& tag, size_t from, int timeoutMs)
{
    return pollLog(board, timeoutMs, [&](const std::string& log) {
        // A footer line with the tag's lines after it; a status bar's line
        // starts another dump.
        bool footer = false;
        std::string value;
        for (const Line& line : linesAfter(log, from)) {
            if (valueOf(log, line, kStatusBar, value)) {
                footer = false;
            } else if (valueOf(log, line, kFooter, value)) {
                footer = true;
            } else if (footer && valueOf(log, line, tag, value)) {
                return closedDumpEnd(log, tag, line.end + 1);
            }
        }
        return std::string::npos;
    });
}

size_t waitDumpEnd(const std::string& board, const std::string& tag, size_t at, int timeoutMs)
{
    return pollLog(board, timeoutMs, [&](const std::string& log) { return closedDumpEnd(log, tag, at); });
}

size_t waitLine(const std::string& board, const std::string& tag, const std::string& value, size_t from, int timeoutMs)
{
    return pollLog(board, timeoutMs, [&](const std::string& log) {
        std::string found;
        for (const Line& line : linesAfter(log, from)) {
            if (valueOf(log, line, tag, found) && found == value) {
                return line.end + 1;
            }
        }
        return std::string::npos;
    });
}

namespace {

// Waits for the first line after from holding one of the texts; its index,
// or -1 when none came in time. at gets the line's start.
int waitAnyOf(const std::string& board, const std::vector<std::string>& texts, size_t from, int timeoutMs,
              size_t& at)
{
    int which = -1;
    const size_t found = pollLog(board, timeoutMs, [&](const std::string& log) {
        for (const Line& line : linesAfter(log, from)) {
            for (size_t i = 0; i < texts.size(); ++i) {
                const size_t hit = log.find(texts[i], line.begin);
                if (hit != std::string::npos && hit < line.end) {
                    which = static_cast<int>(i);
                    return line.begin;
                }
            }
        }
        return std::string::npos;
    });
    if (found != std::string::npos) {
        at = found;
    }
    return which;
}

constexpr int kBusy = -1;
constexpr int kOwnWidget = -2;

// The main page on screen, asked by a touch on the page's headline: the UI
// logs the point it could not hand to a button, in the main pages' strip
// when it hit no widget (x 200 of page n is 240 (n + 1)). kOwnWidget when
// the page's own headline took it, kBusy while a transition still runs.
int mainPageShown(const std::string& board, const std::function<int(const std::string&)>& input)
{
    const size_t from = readLog(board).size();
    if (input("tap 200 20") != 0) {
        return kBusy;
    }
    size_t at = 0;
    if (waitAnyOf(board, {"keyX:", "can't handle"}, from, 3000, at) != 0) {
        return kBusy;
    }
    const std::string log = readLog(board);
    if (log.compare(log.find("box->type = ", at) + 12, 4, "100 ") != 0) {
        return kOwnWidget;
    }
    return atoi(log.c_str() + log.find("keyX:", at) + 5) / 240 - 1;
}

}  // namespace

bool goToMainPage(const std::string& board, const std::function<int(const std::string&)>& input, int n, size_t from,
                  int timeoutMs)
{
    if (waitDump(board, "lockScreen", from, timeoutMs) == std::string::npos) {
        return false;
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // A stroke that comes while the UI still moves is dropped: each step is
    // made again until the key shows its effect.
    for (size_t unlocked = from; readLog(board).find("Dismiss LockScreen", from) == std::string::npos;) {
        if (std::chrono::steady_clock::now() > end || input(dragCommand(kUnlockStroke)) != 0) {
            return false;
        }
        waitAnyOf(board, {"Dismiss LockScreen"}, unlocked, 2000, unlocked);
    }
    // The page a stroke should have reached stands in where the page's own
    // headline hides the strip.
    int expected = 0;
    for (;;) {
        const int shown = mainPageShown(board, input);
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        if (shown == kBusy) {
            continue;
        }
        const int current = shown == kOwnWidget ? expected : shown;
        if (current == n) {
            return true;
        }
        if (input(current < n ? dragCommand(kNextPageStroke) : dragCommand(kPreviousPageStroke)) != 0) {
            return false;
        }
        expected = current < n ? current + 1 : current - 1;
    }
}

bool setKeyClock(const std::string& board, time_t when)
{
    const std::string path = board + "/var/lib/clock-offset";
    const std::string tmp = path + ".tmp";
    FILE* f = fopen(tmp.c_str(), "w");
    if (f == nullptr) {
        return false;
    }
    fprintf(f, "%lld\n", static_cast<long long>(when - time(nullptr)));
    return fclose(f) == 0 && rename(tmp.c_str(), path.c_str()) == 0;
}

}  // namespace page
}  // namespace keytest
