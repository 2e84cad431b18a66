/*
 * Formats a line on the stack and appends it to the log with one write. Nothing is shared between
 * calls: each opens the file itself, and O_APPEND places every write at the current end, so
 * threads need no lock here.
 */
#include "pmq_log.h"

#include "cancel_guard.h"
#include "key_root.h"
#include "unique_fd.h"

#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>

namespace {

constexpr const char kLogPath[] = "/tmp/pmq.log";
constexpr size_t kLineMax = 1024;

}  // namespace

int pmq_log(const char* fmt, ...)
{
    // A line is written whole even when its command is being cancelled.
    CancelGuard guard;
    char path[4096];
    if (keyroot::resolveInto(kLogPath, path, sizeof path) == nullptr) {
        return -1;
    }
    UniqueFd fd(open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
    if (!fd.valid()) {
        printf("open %s for write failed\n", kLogPath);
        fflush(stdout);
        return -1;
    }
    char line[kLineMax];
    va_list ap;
    va_start(ap, fmt);
    const int n = vsnprintf(line, sizeof line, fmt, ap);
    va_end(ap);
    if (n < 0) {
        return -1;
    }
    // vsnprintf returns the length it wanted: a 1500-character text gives n = 1500, but the buffer
    // holds only 1023 characters and the end, so 1023 are written.
    const size_t len = static_cast<size_t>(n) < sizeof line ? static_cast<size_t>(n) : sizeof line - 1;
    return static_cast<int>(write(fd.get(), line, len));
}
