/*
 * Joins two or three strings into one debug line, printing null as empty and leaving out a missing
 * third part.
 */
#include "devctrl.h"

#include "logging.h"

void log(const char* a, const char* b, const char* c)
{
    if (c == nullptr || c[0] == '\0') {
        log_debug(LOG_MODULE_DEV_CTRL, "%s %s", a != nullptr ? a : "", b != nullptr ? b : "");
        return;
    }
    log_debug(LOG_MODULE_DEV_CTRL, "%s %s %s", a != nullptr ? a : "", b != nullptr ? b : "", c);
}
