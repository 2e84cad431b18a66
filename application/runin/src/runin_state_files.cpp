/*
 * Stores the run's values as lines of text files and remembers the first file that could not be
 * kept. Readers load a file whole and parse it line by line; writers format one line, or take
 * lines ready made, and pass them to keyfiles::replaceFile. Failed reads and writes meet in
 * runin_report_open_failure, which also sets the fault that runin_state_fault returns. The key
 * shortcuts look up the path in runin_state_keys first.
 */
#include "runin_state_files.h"

#include "runin_log.h"
#include "runin_screen.h"
#include "runin_text_file.h"

#include "key_root.h"
#include "replace_file.h"

#include <atomic>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

namespace {

// A state line is read through a buffer of 30 bytes.
constexpr size_t kLineBuffer = 30;

constexpr char kStateFolder[] = "/factory/";

// The first fault's path; the word goes from empty to filling to set once
// per run, so readers on any thread see the path whole or not at all.
enum FaultWord { kNoFault, kFilling, kFault };
std::atomic<int> g_faultWord{kNoFault};
char g_faultPath[160];

void noteStateFault(const char* path)
{
    // A path outside the folder, such as the charger attribute under "/sys/", is logged and shown
    // but leaves no fault. The minus 1 drops the terminating zero, which makes this a prefix
    // compare.
    if (strncmp(path, kStateFolder, sizeof kStateFolder - 1) != 0) {
        return;
    }
    int none = kNoFault;
    if (g_faultWord.compare_exchange_strong(none, kFilling)) {
        snprintf(g_faultPath, sizeof g_faultPath, "%s", path);
        // Stored after the copy: the other order would let runin_state_fault hand out a
        // half-written path.
        g_faultWord.store(kFault);
    }
}

const char* fileOf(const char* key)
{
    for (const runin_state_key_t& k : runin_state_keys) {
        if (strcmp(k.key, key) == 0) {
            return runin_state_files[k.file];
        }
    }
    return nullptr;
}

}  // namespace

// For "<RUNIN_TEST_IDX>5,\n" the brackets are at 0 and 15 and the comma at 17, so the key is the
// 14 characters between and the text is "5". Text without digits still returns true, with value 0;
// on false, key and value are left as they were.
bool parseStateLine(const std::string& line, std::string& key, int& value)
{
    const size_t open = line.find('<');
    const size_t close = line.find('>');
    if (open == std::string::npos || close == std::string::npos || close < open) {
        return false;
    }
    const size_t comma = line.find(',', close);
    if (comma == std::string::npos) {
        return false;
    }
    key.assign(line, open + 1, close - open - 1);
    const std::string text(line, close + 1, comma - close - 1);
    const long v = strtol(text.c_str(), nullptr, 10);
    // Values beyond int stop at its limits: 3000000000 gives 2147483647.
    value = v > 0x7fffffffL ? 0x7fffffff : v < -0x7fffffffL - 1 ? -0x7fffffff - 1 : static_cast<int>(v);
    return true;
}

namespace {

// The last match wins, so an appended line overrides an earlier one with its key. A result of 0
// may be a stored 0, no match or a failed read; a missing file gives -2 and is not reported.
// Negative lines means no limit.
int readValue(const char* path, const char* key, int lines)
{
    std::string text;
    const int rc = runin_read_text(path, text);
    if (rc == RUNIN_STATE_MISSING) {
        return RUNIN_STATE_MISSING;
    }
    if (rc != 0) {
        runin_report_open_failure(path);
        return 0;
    }
    int value = 0;
    size_t pos = 0;
    std::string line, lineKey;
    // A line over 29 bytes comes in pieces, and each piece counts towards lines.
    for (int n = 0; (lines < 0 || n < lines) && runin_next_line(text, pos, kLineBuffer, line); ++n) {
        int v = 0;
        if (parseStateLine(line, lineKey, v) && lineKey == key) {
            value = v;
        }
    }
    return value;
}

}  // namespace

void runin_report_open_failure(const char* path)
{
    runin_log_ui("[UI]Open %s file failed!!!\n", path);
    char text[160];
    snprintf(text, sizeof text, "Open %s file failed!", path);
    runin_screen_text(RUNIN_LABEL_STATUS, text);
    noteStateFault(path);
}

const char* runin_state_fault()
{
    // The pointer is to the shared buffer, which the first fault after a clear overwrites.
    return g_faultWord.load() == kFault ? g_faultPath : nullptr;
}

void runin_clear_state_fault()
{
    g_faultWord.store(kNoFault);
}

int formatStateLine(char* buf, size_t size, const char* key, int value)
{
    const int n = snprintf(buf, size, "<%s>%d,\n", key, value);
    // snprintf returns the length it needed, so n equal to size already means a cut line. With the
    // 96-byte buffers below, a key of up to 80 characters fits beside any int.
    return n >= 0 && static_cast<size_t>(n) < size ? n : -1;
}

int readStateValue(const char* path, const char* key)
{
    return readValue(path, key, -1);
}

int readStateValueAtLine(const char* path, const char* key, int lines)
{
    // A negative count becomes 0, since readValue would take it as the whole file.
    return readValue(path, key, lines < 0 ? 0 : lines);
}

void writeStateValue(const char* path, int value, const char* key)
{
    char line[96];
    const int n = formatStateLine(line, sizeof line, key, value);
    // A line that does not fit is reported like a failed write, and the old file stays untouched.
    if (n < 0 || keyfiles::replaceFile(path, line, static_cast<size_t>(n)) != 0) {
        runin_report_open_failure(path);
        return;
    }
    runin_log_ui("[UI]%s\n", line);
}

void appendStateValue(const char* path, int value, const char* name)
{
    char line[96];
    const int n = formatStateLine(line, sizeof line, name, value);
    if (n < 0 || keyfiles::replaceFile(path, line, static_cast<size_t>(n), keyfiles::kReplaceAppend) != 0) {
        runin_report_open_failure(path);
    }
}

int rewriteStateLines(const char* path, const char* lines, size_t n)
{
    if (keyfiles::replaceFile(path, lines, n) != 0) {
        runin_report_open_failure(path);
        return -1;
    }
    return 0;
}

int readStateKey(const char* key)
{
    const char* path = fileOf(key);
    // An unknown key reads like a missing file; writeStateKey ignores one silently.
    return path != nullptr ? readStateValue(path, key) : RUNIN_STATE_MISSING;
}

void writeStateKey(const char* key, int value)
{
    if (const char* path = fileOf(key)) {
        writeStateValue(path, value, key);
    }
}

void removeStateFiles()
{
    static constexpr runin_state_file kRunFiles[] = {
        RUNIN_FILE_TEST_LIST,     RUNIN_FILE_TEST_DELAY,   RUNIN_FILE_TEST_PROCESS,  RUNIN_FILE_TEST_RESULT,
        RUNIN_FILE_CREATE_LOG,    RUNIN_FILE_REBOOT_IDX,   RUNIN_FILE_ITEM_COUNT,    RUNIN_FILE_REBOOT_TEST,
        RUNIN_FILE_REBOOT_RESULT, RUNIN_FILE_REBOOT_COUNT, RUNIN_FILE_CHG_TEST,      RUNIN_FILE_RTC_START,
        RUNIN_FILE_BAT_CHG,       RUNIN_FILE_CHG_RESULT,   RUNIN_FILE_CHG_TIMER,     RUNIN_FILE_TOTAL_COUNT,
        RUNIN_FILE_REBOOT_NUMS,   RUNIN_FILE_REBOOTING_NUM, RUNIN_FILE_REBOOT_PREIDX, RUNIN_FILE_REBOOT_TESTCOUNT,
    };
    for (runin_state_file f : kRunFiles) {
        // The result is not checked, so files the run never created do no harm.
        unlink(keyroot::resolve(runin_state_files[f]).c_str());
    }
}

int readRebootTestLoops()
{
    return readStateValue(runin_state_files[RUNIN_FILE_TEST_LIST], "Reboot test");
}
