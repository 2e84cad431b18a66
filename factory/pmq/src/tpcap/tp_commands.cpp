// "TouchPanelCap", "TouchPanel GetReportRate" and "TouchPanel AutoRunTest".
#include "pmq_handlers.h"
#include "pmq_reply.h"
#include "pmq_thread.h"
#include "tp_runs.h"
#include "tp_state.h"

#include <stdio.h>
#include <string.h>
#include <unistd.h>

namespace {

// One row per test word. The thread function is started with a null argument, so the mode stored
// in g_tp is what sets apart the rows that share a function.
struct CapChoice {
    const char* word;  // compared exactly
    int mode;
    void* (*run)(void*);
};

constexpr CapChoice kCapChoices[] = {
    {"on", TP_MODE_GRID, tp_draw_test},
    {"-d", TP_MODE_DRAW, tp_draw_test},
    {"-a", TP_MODE_ACCURACY, tp_cap_test_thread},
    {"-j", TP_MODE_JITTER, tp_cap_test_thread},
    {"-l", TP_MODE_LINEARITY, tp_cap_test_thread},
    {"-s", TP_MODE_SENSITIVITY, tp_cap_test_thread},
};

// The second token of the line, split at blanks, CR, tab and LF.
const char* secondToken(char* line)
{
    char* save = nullptr;
    const char* token = strtok_r(line, " \r\t\n", &save);
    // The first token is the command itself and is passed over; a line with nothing after it gives
    // null, which matches no row.
    return token != nullptr ? strtok_r(nullptr, " \r\t\n", &save) : nullptr;
}

}  // namespace

int pmq_tp_cap_test(char* line, std::atomic<int>*)
{
    const char* word = secondToken(line);
    if (word != nullptr && strcmp(word, "off") == 0) {
        // Ends the test another command runs; that command tells the
        // station it was closed, this one answers ok.
        g_tp.force_close = true;
        // The running test gets 300 ms to notice the flag before this command's ok goes out.
        usleep(300 * 1000);
        send_response(nullptr, PMQ_STATUS_OK);
        return 0;
    }
    for (const CapChoice& c : kCapChoices) {
        if (word == nullptr || strcmp(word, c.word) != 0) {
            continue;
        }
        // These must be set before the thread starts: clearing force_close afterwards could wipe
        // out an "off" that arrived in the meantime.
        g_tp.mode = c.mode;
        g_tp.trail_count = 0;
        g_tp.force_close = false;
        PmqThread test;
        if (test.start(c.run, nullptr) != 0) {
            send_response("pmq_tp_cap_test: thread create failed", PMQ_STATUS_ERROR);
            return 0;
        }
        // Keeps the command here until the test function has returned; nothing more is sent from
        // here afterwards.
        test.join();
        return 0;
    }
    // Reached when the word is absent as well as when it is not in the table.
    send_response("Unknown parameters", PMQ_STATUS_NOT_SUPPORT);
    return 0;
}

int pmq_tp_get_report_rate(char*, std::atomic<int>* timed_out)
{
    tp_report_rate(timed_out);
    return 0;
}

int pmq_touchpanel_test_autorun(char* line, std::atomic<int>* timed_out)
{
    int report = 1;
    // The two %*s skip the command's words without being counted, so "TouchPanel AutoRunTest 0"
    // returns 1 and sets report to 0. A line without a third word, or with one that is no number,
    // does not return 1 and is refused.
    if (sscanf(line, "%*s %*s %d", &report) != 1 || (report != 0 && report != 1)) {
        send_response("pmq_touchpanel_test_autorun: wrong parameter!", PMQ_STATUS_ERROR);
        return 0;
    }
    tp_autorun(report, timed_out);
    return 0;
}
