/*
 * Answers an empty line with OK and an unknown command with PMQ_STATUS_NOT_SUPPORT; any other line
 * goes to pmq_launch_cmd with its row index.
 */
#include "pmq_cmd_table.h"
#include "pmq_command.h"
#include "pmq_log.h"
#include "pmq_reply.h"

void pmq_dispatch(const char* line)
{
    if (line == nullptr || line[0] == '\0') {
        send_response(nullptr, PMQ_STATUS_OK);
        return;
    }
    const int index = pmq_find_cmd(line);
    if (index < 0) {
        pmq_log("Unknown Command: %s\n", line);
        send_response("Unknown Command", PMQ_STATUS_NOT_SUPPORT);
        return;
    }
    pmq_launch_cmd(index, line);
}
