// The control bits: one record per test station under "/factory/ControlBit/",
// "0x" + the station's two-digit index + its status digit + how often it was
// set, in lower-case hex of at least two digits ("0x0e2" + "01").
#include "key_root.h"
#include "pmq_create_file.h"
#include "pmq_ctrlbit.h"
#include "pmq_file.h"
#include "pmq_handlers.h"
#include "pmq_log.h"
#include "pmq_reply.h"
#include "pmq_text.h"

#include <ctype.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

// Stores and reports the test result of each station, one small text file per station. The index
// inside a record is a position in this table, which also supplies the file name, so reordering
// the names would attach existing records to other stations: "0x0e" is 14, "RunIn". Setting checks
// the word, has pmq_ctrlbit_bump_counter append the count taken from the old record, and only then
// overwrites the file. Getting reads the file and has pmq_ctrlbit_decode turn it into labelled
// lines.
const char* const pmq_ctrlbit_stations[PMQ_CTRLBIT_STATION_COUNT] = {
    "DL1", "DL2", "BB1", "CAPT", "CAPT1", "AB1", "AOI", "MT", "MT1",
    "MT2", "ANT", "ANT1", "ANT2", "PKE", "RunIn", "FI", "FQC", "OQC",
};

namespace {

constexpr const char kFolder[] = "/factory/ControlBit";
// "0x", the index, the status: where the counter begins.
constexpr size_t kCounterAt = 5;

struct StatusName {
    int digit;
    const char* line;
};
constexpr StatusName kStatusNames[] = {
    {2, "Status=PASS\n"},
    {1, "Status=FAIL\n"},
    {0, "Status=Untest\n"},
};

// The station index of "0x<hex><hex>...", or -1.
int stationIndex(const char* token)
{
    // The tests run left to right and stop at the first mismatch, so a token that ends early is
    // not read past its terminator.
    if (token[0] != '0' || token[1] != 'x' || !isxdigit(static_cast<unsigned char>(token[2])) ||
        !isxdigit(static_cast<unsigned char>(token[3]))) {
        return -1;
    }
    const char digits[3] = {token[2], token[3], '\0'};
    // Two hex digits reach 255, far beyond the table, so callers must compare the result with
    // PMQ_CTRLBIT_STATION_COUNT before using it as an index.
    return static_cast<int>(strtol(digits, nullptr, 16));
}

void stationPath(int index, char* path, size_t size)
{
    snprintf(path, size, "%s/%s", kFolder, pmq_ctrlbit_stations[index]);
}

void ensureFolder()
{
    const std::string folder = keyroot::resolve(kFolder);
    // A folder that is already there counts as success. Another failure is only printed, and the
    // command goes on.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        printf("pmq_ControlBit_set: create %s  fail \n", kFolder);
    }
}

}  // namespace

// Appends the new count to token, which must hold the index and status already. It does not write
// the record: the old file has to be intact when this runs, and the caller stores the token
// afterwards.
void pmq_ctrlbit_bump_counter(const char* path, char* token, size_t size)
{
    if (pmq_file_exists(path) != 0) {
        if (pmq_create_file(path, "") < 0) {
            printf("pmq_ControlBit_set create file fail ");
        }
        // strncat adds its terminator on top of the given length, hence the extra 1 taken off.
        strncat(token, "01", size - strlen(token) - 1);
        return;
    }
    char record[9];
    const int n = pmq_read_file(path, record, 8);
    if (n < 0) {
        printf("read station failed");
        return;
    }
    // Only the bytes read count: a short record has no counter yet.
    const unsigned long counter =
        static_cast<size_t>(n) > kCounterAt ? strtoul(record + kCounterAt, nullptr, 16) + 1 : 1;
    const size_t len = strlen(token);
    // The leading zero keeps two digits below 16: an old count of "0e" becomes "0f", and "0f"
    // becomes "10".
    snprintf(token + len, size - len, counter < 16 ? "0%lx" : "%lx", counter);
}

int pmq_ctrlbit_decode(const char* record, char* out, size_t size)
{
    // The length check comes first because the status at position 4 and the counter from position
    // 5 are read below without further tests.
    const int index = strlen(record) >= kCounterAt ? stationIndex(record) : -1;
    if (index < 0 || index >= PMQ_CTRLBIT_STATION_COUNT) {
        return -1;
    }
    size_t len = 0;
    // Measures the text again after each piece, since snprintf returns the length it wanted, not
    // the length it stored. A cut piece thus cannot push len past the buffer, and size - len
    // cannot wrap.
    auto add = [&](const char* fmt, const char* value) {
        const int n = snprintf(out + len, size - len, fmt, value);
        if (n > 0) {
            len = strlen(out);
        }
    };
    out[0] = '\0';
    add("Data=%s\n", record);
    add("Station=%s\n", pmq_ctrlbit_stations[index]);
    const char status[2] = {record[4], '\0'};
    const long digit = isxdigit(static_cast<unsigned char>(status[0])) ? strtol(status, nullptr, 16) : -1;
    // A status without an entry yields no status line, and decoding still succeeds. The record
    // "0x0e201" gives Station=RunIn, Status=PASS and Counter=01.
    for (const StatusName& s : kStatusNames) {
        if (s.digit == digit) {
            add("%s", s.line);
        }
    }
    add("Counter=%s\n\n", record + kCounterAt);
    return 0;
}

int pmq_ControlBit_set(char* line, std::atomic<int>*)
{
    const char* word = pmq_nth_word(line, 2);
    if (word == nullptr) {
        send_response("pmq_ControlBit_set parameter is NULL", PMQ_STATUS_ERROR);
        return -1;
    }
    // Exactly five characters are accepted, such as "0x0e2"; the counter is not the sender's to
    // give.
    const int index = strlen(word) == kCounterAt ? stationIndex(word) : -1;
    if (index < 0) {
        send_response("pmq_ControlBit_set parameter is error", PMQ_STATUS_ERROR);
        return -1;
    }
    printf("1203 station=%d\n", index);
    ensureFolder();
    if (!isdigit(static_cast<unsigned char>(word[4])) || word[4] - '0' >= 3) {
        send_response("pmq_bootflag_get:status is error", PMQ_STATUS_ERROR);
        return -1;
    }
    // Has to come before stationPath, which indexes the table unchecked.
    if (index >= PMQ_CTRLBIT_STATION_COUNT) {
        send_response("pmq_bootflag_get:station doesn't exist", PMQ_STATUS_ERROR);
        return -1;
    }
    char path[64];
    stationPath(index, path, sizeof path);
    char token[32];
    snprintf(token, sizeof token, "%s", word);
    pmq_ctrlbit_bump_counter(path, token, sizeof token);
    if (pmq_write_file_checked(path, token) < 0) {
        send_response("pmq_ControlBit_set failed", PMQ_STATUS_ERROR);
        return -1;
    }
    char text[64];
    snprintf(text, sizeof text, "ControlBit=%s\r\n", token);
    pmq_log("%s", text);
    send_result(text);
    send_response(nullptr, PMQ_STATUS_OK);
    return 0;
}

int pmq_ControlBit_get(char* line, std::atomic<int>*)
{
    const char* word = pmq_nth_word(line, 2);
    if (word == nullptr) {
        send_response("pmq_ControlBit_get parameter is NULL", PMQ_STATUS_ERROR);
        return -1;
    }
    // Four characters here, such as "0x0e": a query names the station without a status.
    const int index = strlen(word) == 4 ? stationIndex(word) : -1;
    if (index < 0) {
        send_response("pmq_ControlBit_get parameter is error", PMQ_STATUS_ERROR);
        return -1;
    }
    if (index >= PMQ_CTRLBIT_STATION_COUNT) {
        send_response("pmq_bootflag_get:station doesn't exist", PMQ_STATUS_ERROR);
        return -1;
    }
    char path[64];
    stationPath(index, path, sizeof path);
    char record[513];
    char text[700];
    if (pmq_read_file(path, record, 512) < 0 || pmq_ctrlbit_decode(record, text, sizeof text) != 0) {
        send_response("pmq_bootflag_get:Read node failed", PMQ_STATUS_ERROR);
        return -1;
    }
    send_result(text);
    send_response(nullptr, PMQ_STATUS_OK);
    return 0;
}
