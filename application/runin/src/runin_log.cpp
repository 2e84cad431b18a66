/*
 * Sends formatted lines straight to file descriptors. The variadic writers differ just in the log
 * and echo they pass to emit(), which formats once and writes the same bytes to both through
 * writeAll(). The two log descriptors are shared atomics that the open and close functions swap
 * while writers load them.
 */
#include "runin_log.h"

#include "runin_state_files.h"

#include "key_root.h"

#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>

namespace {

// -1 stands for a closed log.
std::atomic<int> g_testLog{-1};
std::atomic<int> g_uiLog{-1};

// Carries on after a partial write or a signal; on any other error the rest of the line is dropped
// without notice.
void writeAll(int fd, const char* p, size_t n)
{
    while (n > 0) {
        const ssize_t w = write(fd, p, n);
        if (w < 0 && errno == EINTR) {
            continue;
        }
        if (w <= 0) {
            return;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
}

// Formats the line into the stack, or the heap for a line too long for it,
// and writes it to the log (when given and open) and then to its echo.
void emit(std::atomic<int>* log, int echo, const char* format, va_list args)
{
    char local[1024];
    va_list again;
    // The first vsnprintf() uses up args, so a second pass for a long line needs its own copy.
    va_copy(again, args);
    const int len = vsnprintf(local, sizeof local, format, args);
    if (len < 0) {
        va_end(again);
        return;
    }
    char* text = local;
    // A length of 1023 still fits with its terminator; 1024 needs a heap block of 1025 bytes.
    if (static_cast<size_t>(len) >= sizeof local) {
        text = static_cast<char*>(malloc(static_cast<size_t>(len) + 1));
        if (text == nullptr) {
            text = local;
        } else {
            vsnprintf(text, static_cast<size_t>(len) + 1, format, again);
        }
    }
    va_end(again);
    // Without heap memory the cut text in local is written, 1023 bytes of it. In the other cases
    // the full length goes out.
    const size_t n = text == local && static_cast<size_t>(len) >= sizeof local ? sizeof local - 1
                                                                               : static_cast<size_t>(len);
    // Keeps errno across the writes, so a caller can log a failure and still read its cause.
    const int saved = errno;
    if (log != nullptr) {
        const int fd = log->load();
        if (fd >= 0) {
            writeAll(fd, text, n);
        }
    }
    writeAll(echo, text, n);
    errno = saved;
    if (text != local) {
        free(text);
    }
}

// A failed open leaves the earlier log in use. On success the new descriptor is published before
// the old one is closed.
int openLog(std::atomic<int>& log, int file)
{
    const int fd = open(keyroot::resolve(runin_state_files[file]).c_str(),
                        O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        return -1;
    }
    const int old = log.exchange(fd);
    if (old >= 0) {
        close(old);
    }
    return 0;
}

void closeLog(std::atomic<int>& log)
{
    // -1 goes in before the close, so lines that load the descriptor from here on skip the log.
    const int old = log.exchange(-1);
    if (old >= 0) {
        close(old);
    }
}

}  // namespace

// A macro because va_start() must stand in the variadic function itself; it expects the last named
// parameter to be called format.
#define RUNIN_EMIT(log, echo)          \
    do {                               \
        va_list args;                  \
        va_start(args, format);        \
        emit(log, echo, format, args); \
        va_end(args);                  \
    } while (0)

void runin_log_yur(const char* format, ...)
{
    RUNIN_EMIT(&g_testLog, STDOUT_FILENO);
}

void runin_log_ui(const char* format, ...)
{
    RUNIN_EMIT(&g_uiLog, STDOUT_FILENO);
}

void runin_log_res(const char* format, ...)
{
    RUNIN_EMIT(nullptr, STDOUT_FILENO);
}

void runin_log_err(const char* format, ...)
{
    RUNIN_EMIT(nullptr, STDERR_FILENO);
}

void runin_print(const char* format, ...)
{
    RUNIN_EMIT(nullptr, STDOUT_FILENO);
}

void runin_print_err(const char* format, ...)
{
    RUNIN_EMIT(nullptr, STDERR_FILENO);
}

int runin_open_test_log()
{
    return openLog(g_testLog, RUNIN_FILE_TEST_LOG);
}

void runin_close_test_log()
{
    closeLog(g_testLog);
}

int runin_open_ui_log()
{
    return openLog(g_uiLog, RUNIN_FILE_UI_LOG);
}

void runin_close_ui_log()
{
    closeLog(g_uiLog);
}
