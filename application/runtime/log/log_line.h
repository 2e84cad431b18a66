// Layout of one written log line:
//   "2024-05-17 09:41:07.250 INFO  spi: text"
// (UTC, milliseconds, level padded to five characters, module name).
#pragma once

#include "log_ring.h"

#include <stddef.h>

namespace keylog {

// Longest line formatLine produces, newline included.
constexpr size_t kLineSize = kTextSize + 64;

// Writes the line with one trailing newline into out (no terminator needed by
// the caller). Uses no locale, time-zone or allocation, so the crash path may
// call it. Returns the byte count.
size_t formatLine(const LogRecord& record, char* out, size_t size);

}  // namespace keylog
