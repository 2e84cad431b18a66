// The pages' content dumps read back from the key's log. Both test starts
// log to the board's /tmp/keyapp.log. A page's dump follows the status
// bar's: its lines "statusbar: ...", then "footer: ...", then one info line
// "<tag>: <value>" of module vek_ui per widget the page shows.
//
//   const size_t at = keytest::page::waitDump(board, "lockScreen", from);
//   const std::vector<std::string> shown = keytest::page::lastDump(board, from, "lockScreen");
#pragma once

#include <time.h>

#include <string>
#include <vector>

namespace keytest {
namespace page {

// The values of the info lines "<tag>: <value>" of module vek_ui after the
// log's byte offset from, in order (a widget without a name gives "").
std::vector<std::string> dumpLines(const std::string& board, size_t from, const std::string& tag);
// The tag's lines after the last "footer: " line after from: the page's
// part of its last dump.
std::vector<std::string> lastDump(const std::string& board, size_t from, const std::string& tag);
// Waits for the next dump of the tag after from (a "footer: " line with the
// tag's lines after it, the whole of them written); the offset just after
// its last line, or std::string::npos.
size_t waitDump(const std::string& board, const std::string& tag, size_t from = 0, int timeoutMs = 20000);
// Sets the board's clock to when (keytest::localTime gives a local date and
// time by the test's TZ): the board's clock offset, which the key reads at
// every call. False when it cannot be written.
bool setKeyClock(const std::string& board, time_t when);

}  // namespace page
}  // namespace keytest
