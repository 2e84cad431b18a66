#include "pmq_cmd_table.h"
#include "pmq_handlers.h"
#include "pmq_log.h"
#include "pmq_reply.h"

#include <errno.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

namespace {

// The number after the command's first word; false when there is none or it
// is no usable time-out (zero, negative or beyond the range of int).
bool parseTimeout(const char* line, uint32_t& ms)
{
    const char* p = line + strcspn(line, " \t");
    char* end = nullptr;
    errno = 0;
    const long long v = strtoll(p, &end, 10);
    if (end == p || errno != 0 || v <= 0 || v > INT32_MAX) {
        return false;
    }
    ms = static_cast<uint32_t>(v);
    return true;
}

}  // namespace

int pmq_set_timeout(char* line, std::atomic<int>*)
{
    uint32_t ms = 0;
    if (!parseTimeout(line, ms)) {
        // A zero or missing time-out would make every later command time out
        // at once; the table keeps what it has.
        pmq_log("run pmq_set_timeout: invalid value [%s]\n", line);
        send_response("pmq_set_timeout: parameter is error", PMQ_STATUS_ERROR);
        return -1;
    }
    pmq_log("run pmq_set_timeout val=%d\n", static_cast<int>(ms));
    pmq_set_all_timeouts(ms);
    send_response(nullptr, PMQ_STATUS_OK);
    return 0;
}
