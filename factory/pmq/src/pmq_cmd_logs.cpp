// The logs the station reads back: each streamed raw to the port, then the
// closing reply; no header line.
#include "pmq_create_file.h"
#include "pmq_file.h"
#include "pmq_handlers.h"
#include "pmq_reply.h"

#include <stdio.h>

namespace {

// Both write_fqc_file and the kFqc row use this path, so the log that is streamed is the one just
// written.
constexpr const char kFqcLog[] = "/tmp/pmq_fqc.log";
constexpr const char kFqcText[] = "Camera Test=pass\r\nPixel Color Test = pass\r\n";

struct LogFile {
    const char* path;
    // Text when the file is looked for first and missing; nullptr: not looked for.
    const char* missing;
    // Sent when streaming the main file fails; for a row without a missing text it is the only
    // error reply streamLog can give.
    const char* failed;
    // Files streamed after it when they are there, never failing the command.
    const char* const* more;
};

// Needs the nullptr at the end: streamLog stops there and has no count.
constexpr const char* kMoreUiLogs[] = {
    "/last_log/tmp_zol_debug.log2", "/last_log/tmp_zol_debug.log3", "/last_log/tmp_zol_debug.log4", nullptr};

// Indexes kLogs, so a new row goes to the same place in both.
enum LogRow { kFqc, kRuninResult, kRuninLog, kRuninUiLog, kSystemLog, kRkeLog, kUiLog };

constexpr LogFile kLogs[] = {
    /* kFqc */ {kFqcLog, nullptr, "pmq_fqctestlog_get failed", nullptr},
    /* kRuninResult */
    {"/factory/runin_result_log.txt", "pmq_runintestlog_get: file is null", "pmq_runintestlog_get failed", nullptr},
    /* kRuninLog */
    {"/factory/runinTest.log", "pmq_runinlog_get: file is null", "pmq_runinlog_get failed", nullptr},
    /* kRuninUiLog */
    {"/factory/runinUi.log", "pmq_runinuilog_get: file is null", "pmq_runinuilog_get failed", nullptr},
    /* kSystemLog */ {"/last_log/messages", nullptr, "pmq_systemlog_get failed", nullptr},
    /* kRkeLog */ {"/last_log/rke_debug.log", nullptr, "pmq_rkelog_get failed", nullptr},
    /* kUiLog */ {"/last_log/tmp_zol_debug.log1", nullptr, "pmq_uilog_get failed", kMoreUiLogs},
};

int streamLog(LogRow row)
{
    const LogFile& log = kLogs[row];
    // pmq_file_exists returns 0 for a file that is there; any other value is taken as missing.
    if (log.missing != nullptr && pmq_file_exists(log.path) != 0) {
        send_response(log.missing, PMQ_STATUS_ERROR);
        return -1;
    }
    // The main file goes first and decides the outcome: when it fails, the files in more are not
    // tried.
    if (pmq_stream_file(log.path) != 0) {
        send_response(log.failed, PMQ_STATUS_ERROR);
        return -1;
    }
    // A row whose more is nullptr skips the loop. For kUiLog, log1 has gone out by now and log2 to
    // log4 follow in that order; a gap, say no log3, just moves on to log4.
    for (const char* const* more = log.more; more != nullptr && *more != nullptr; ++more) {
        if (pmq_file_exists(*more) == 0) {
            pmq_stream_file(*more);
        }
    }
    send_response(nullptr, PMQ_STATUS_OK);
    return 0;
}

}  // namespace

int write_fqc_file(void)
{
    if (pmq_create_file(kFqcLog, kFqcText) < 0) {
        printf("open %s for write failed\n", kFqcLog);
        return -1;
    }
    return 0;
}

// Writes the log first on each call and stops with its own error text if that fails, so nothing is
// streamed after a failed write.
int pmq_fqctestflag_get(char*, std::atomic<int>*)
{
    if (write_fqc_file() != 0) {
        send_response("pmq_fqctestflag_get: write_fqc_file failed", PMQ_STATUS_ERROR);
        return -1;
    }
    return streamLog(kFqc);
}

int pmq_runintestlog_get(char*, std::atomic<int>*)
{
    return streamLog(kRuninResult);
}

int pmq_runinlog_get(char*, std::atomic<int>*)
{
    return streamLog(kRuninLog);
}

int pmq_runinuilog_get(char*, std::atomic<int>*)
{
    return streamLog(kRuninUiLog);
}

int pmq_systemlog_get(char*, std::atomic<int>*)
{
    return streamLog(kSystemLog);
}

int pmq_rkelog_get(char*, std::atomic<int>*)
{
    return streamLog(kRkeLog);
}

int pmq_uilog_get(char*, std::atomic<int>*)
{
    return streamLog(kUiLog);
}
