// Running the station's commands: each on a worker thread of its own under a
// supervisor thread that enforces the row's time-out.
#pragma once

#include "pmq_cmd.h"

#include <string>

// One command in flight, owned by its supervisor thread.
struct pmq_cmd_job {
    std::string line;             // the received line
    int index = -1;               // row in g_pmq_cmds
    const pmq_cmd_t* row = nullptr;
};

// Finds the line's row and starts it; the empty line and an unknown command
// are answered here. Returns at once, without waiting for the command.
void pmq_dispatch(const char* line);

// Starts the command of row index of g_pmq_cmds for the line. Returns
// pthread_create's result (the station gets an error reply on a failure).
int pmq_launch_cmd(int index, const char* line);

// As pmq_launch_cmd for a row that is not in the table; its own timeout_ms
// applies. The row must outlive the command.
int pmq_launch_row(const pmq_cmd_t* row, const char* line);

// The supervisor (takes ownership of a pmq_cmd_job) and the worker.
void* cmd_main_function(void* job);
void* cmd_process_function(void* context);
