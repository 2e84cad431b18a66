/*
 * Answers from the command table: a line with no blank gets the names of the rows, while any other
 * line has the text after its first blank looked up and gets that row's name and help. A list or a
 * found row goes out through send_result alone; only a failed lookup sends a closing reply and
 * returns -1.
 */
#include "pmq_cmd_table.h"
#include "pmq_handlers.h"
#include "pmq_reply.h"

#include <stdio.h>
#include <string.h>

namespace {

constexpr size_t kListText = 512;
// The list goes out in pieces a little longer than this.
constexpr size_t kListChunk = 256;

void sendNameList()
{
    char text[kListText];
    size_t len = 0;
    text[0] = '\0';
    for (int i = 0; i < g_pmq_cmds_num; ++i) {
        const int n = snprintf(text + len, sizeof text - len, "%s\r\n", g_pmq_cmds[i].name);
        if (n > 0) {
            // snprintf returns the length it wanted, so a cut name counts only as what fitted.
            // With len at most 256 here, up to 255 characters fit whole.
            len += static_cast<size_t>(n) < sizeof text - len ? static_cast<size_t>(n) : sizeof text - len - 1;
        }
        if (len > kListChunk) {
            send_result(text);
            len = 0;
            text[0] = '\0';
        }
    }
    if (len > 0) {
        send_result(text);
    }
}

}  // namespace

// Data lines only; the station knows the list has ended by its own rules.
int pmq_help(char* line, std::atomic<int>*)
{
    const char* blank = strchr(line, ' ');
    if (blank == nullptr) {
        sendNameList();
        return 0;
    }
    const int index = pmq_find_cmd(blank + 1);
    if (index < 0) {
        send_response("pmq_help: no such command", PMQ_STATUS_ERROR);
        return -1;
    }
    const pmq_cmd_t& row = g_pmq_cmds[index];
    char text[kListText];
    // A row without help needs an empty string, not nullptr.
    if (row.help[0] != '\0') {
        snprintf(text, sizeof text, "%s %s%s", row.name, row.help, "\r\n");
    } else {
        snprintf(text, sizeof text, "%s\r\n", row.name);
    }
    send_result(text);
    return 0;
}
