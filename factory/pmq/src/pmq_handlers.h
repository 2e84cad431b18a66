// The handlers of the command table's rows.
#pragma once

#include "pmq_cmd.h"

// "SetTimeout <ms>": the time-out of every row from now on.
int pmq_set_timeout(char* line, std::atomic<int>* timed_out);
// "PMQ Alive" sent again after the handshake: tells the MCU the key runs.
int pmq_alive(char* line, std::atomic<int>* timed_out);
// "help" and "help <command>".
int pmq_help(char* line, std::atomic<int>* timed_out);
// Rows whose commands this build does not carry yet.
int pmq_not_implemented(char* line, std::atomic<int>* timed_out);
