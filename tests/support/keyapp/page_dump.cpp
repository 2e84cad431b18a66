#include "page_dump.h"

#include "keyapp_process.h"

#include <stdio.h>

#include <chrono>
#include <thread>

namespace keytest {
namespace page {
namespace {

constexpr const char* kLog = "/tmp/keyapp.log";
constexpr const char* kInfoUi = " INFO  vek_ui: ";
constexpr const char* kStatusBar = "statusbar";
constexpr const char* kFooter = "footer";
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
    const size_t text = mark + sizeof(" INFO  vek_ui: ") - 1;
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

}  // namespace

std::vector<std::string> dumpLines(const std::string& board, size_t from, const std::string& tag)
{
    const std::string log = readLog(board);
    std::vector<std::string> values;
    std::string value;
    for (const Line& line : linesAfter(log, from)) {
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
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const std::string log = readLog(board);
        // A footer line, the tag's lines after it, and then another line of
        // the UI: the UI thread writes a dump in one go, so its next line
        // closes it (the status bar logs the clock every second). Lines of
        // the link's threads may come between.
        bool footer = false;
        size_t tagEnd = std::string::npos;
        std::string value;
        for (const Line& line : linesAfter(log, from)) {
            const bool tagLine = valueOf(log, line, tag, value);
            if (tagEnd != std::string::npos) {
                if (tagLine) {
                    tagEnd = line.end + 1;
                } else if (isUiLine(log, line)) {
                    return tagEnd;
                }
            } else if (valueOf(log, line, kStatusBar, value)) {
                footer = false;
            } else if (valueOf(log, line, kFooter, value)) {
                footer = true;
            } else if (footer && tagLine) {
                tagEnd = line.end + 1;
            }
        }
        if (std::chrono::steady_clock::now() > end) {
            return std::string::npos;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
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
