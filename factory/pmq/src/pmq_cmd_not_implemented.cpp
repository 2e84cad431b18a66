/*
 * Answers a command with the not-supported status and returns 0.
 */
#include "pmq_handlers.h"
#include "pmq_reply.h"

int pmq_not_implemented(char*, std::atomic<int>*)
{
    send_response("not implemented yet", PMQ_STATUS_NOT_SUPPORT);
    return 0;
}
