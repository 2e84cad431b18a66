// The pages' content dumps read back from the key's log. Both test starts
// log to the board's /tmp/keyapp.log. A page's dump follows the status
// bar's: its lines "statusbar: ...", then "footer: ...", then one info line
// "<tag>: <value>" of module vek_ui per widget the page shows.
//
//   const size_t at = keytest::page::waitDump(board, "lockScreen", from);
//   const std::vector<std::string> shown = keytest::page::lastDump(board, from, "lockScreen");
#pragma once

#include <time.h>

#include <functional>
#include <string>
#include <vector>

namespace keytest {
namespace page {

// The values of the info lines "<tag>: <value>" of module vek_ui between
// the log's byte offsets from and to, in order (a widget without a name
// gives "").
std::vector<std::string> dumpLines(const std::string& board, size_t from, const std::string& tag,
                                   size_t to = std::string::npos);
// The tag's lines after the last "footer: " line after from: the page's
// part of its last dump.
std::vector<std::string> lastDump(const std::string& board, size_t from, const std::string& tag);
// Waits for the next dump of the tag after from (a "footer: " line with the
// tag's lines after it, the whole of them written); the offset just after
// its last line, or std::string::npos.
size_t waitDump(const std::string& board, const std::string& tag, size_t from = 0, int timeoutMs = 20000);
// Waits until the dump that holds the offset at, just after one of the
// tag's lines, is written whole (also a dump without a footer); the offset
// just after its last line, or std::string::npos.
size_t waitDumpEnd(const std::string& board, const std::string& tag, size_t at, int timeoutMs = 20000);
// Waits for the info line "<tag>: <value>" after from, also one outside a
// dump (a page whose dump has no status bar first); the offset just after
// it, or std::string::npos.
size_t waitLine(const std::string& board, const std::string& tag, const std::string& value, size_t from = 0,
                int timeoutMs = 20000);
// The user's way to main page n (0 the first) from the lock screen: its
// dump, the slide that unlocks, then swipes until page n shows, each given
// to input as keyinput's arguments (0 when done); between the swipes a tap
// on the page's headline asks which page shows. False when an input fails
// or the page is not reached in time; the test then waits for the page's
// dump.
bool goToMainPage(const std::string& board, const std::function<int(const std::string&)>& input, int n,
                  size_t from = 0, int timeoutMs = 20000);
// Sets the board's clock to when (keytest::localTime gives a local date and
// time by the test's TZ): the board's clock offset, which the key reads at
// every call. False when it cannot be written.
bool setKeyClock(const std::string& board, time_t when);

}  // namespace page
}  // namespace keytest
