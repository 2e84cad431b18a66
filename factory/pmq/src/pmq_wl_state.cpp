/*
 * Keeps the wireless-charging test's mode, error bits and text record between commands. The record
 * is three fixed buffers under one lock: test lines accumulate, while each new result overwrites
 * the pair before it. Reading leaves the record in place; clearing is a separate call.
 */
#include "pmq_wl_state.h"

#include <mutex>
#include <stdio.h>
#include <string.h>

std::atomic<uint32_t> pmq_wl_mode{PMQ_WL_MODE_NONE};
std::atomic<uint8_t> pmq_wl_error_code{0};

namespace {

constexpr size_t kTestLogBytes = 320;
constexpr size_t kLineBytes = 32;

std::mutex g_recordLock;
char g_testLog[kTestLogBytes + 1];
char g_currentLine[kLineBytes];
char g_statusLine[kLineBytes];

}  // namespace

void pmq_wl_record_test(const char* current)
{
    char line[kTestLogBytes + 1];
    snprintf(line, sizeof line, "C_Test=%s\r\n", current);
    std::lock_guard<std::mutex> lock(g_recordLock);
    const size_t used = strlen(g_testLog);
    // The limit leaves out the terminator, for which the buffer has one byte more. With 310 bytes
    // used, a 10-byte line still fits and an 11-byte one leaves the log as it was.
    if (used + strlen(line) <= kTestLogBytes) {
        memcpy(g_testLog + used, line, strlen(line) + 1);
    }
}

void pmq_wl_record_result(const char* current, const char* status)
{
    std::lock_guard<std::mutex> lock(g_recordLock);
    snprintf(g_currentLine, sizeof g_currentLine, "Current=%s\r\n", current);
    snprintf(g_statusLine, sizeof g_statusLine, "WLC Status=%s\r\n", status);
}

void pmq_wl_record_read(std::string& status, std::string& tests, std::string& current)
{
    std::lock_guard<std::mutex> lock(g_recordLock);
    status = g_statusLine;
    tests = g_testLog;
    current = g_currentLine;
}

void pmq_wl_record_clear(void)
{
    std::lock_guard<std::mutex> lock(g_recordLock);
    // Ending the text at its first byte is enough: strlen then gives 0 and the next test line
    // starts at the front.
    g_testLog[0] = '\0';
    g_currentLine[0] = '\0';
    g_statusLine[0] = '\0';
}
