// One row of the command vocabulary and the contract of its handler.
#pragma once

#include <atomic>
#include <stdint.h>

// How a row's time-out is enforced.
enum pmq_thread_type : uint32_t {
    THREAD_CANCEL = 0,      // the worker is cancelled at the time-out
    THREAD_FLAG = 1,        // only the timed-out flag is raised
    THREAD_NO_TIMEOUT = 2,  // no time-out
};

// A command's body. line is the whole received line, command name included,
// in a buffer of the handler's own that it may split in place. The handler
// sends its data lines and, as a rule, exactly one closing reply; its result
// is not used. timed_out becomes 1 only on a THREAD_FLAG row whose time-out
// passed; a handler that loops polls it.
typedef int (*pmq_cmd_handler_t)(char* line, std::atomic<int>* timed_out);

struct pmq_cmd_t {
    const char* name;  // matched without letter case against the line's start
    const char* help;  // argument help for "help <name>"; "" for most rows
    pmq_cmd_handler_t handler;
    uint32_t timeout_ms;  // as shipped; "SetTimeout" overrides it at run time
    uint32_t thread_type;
};
