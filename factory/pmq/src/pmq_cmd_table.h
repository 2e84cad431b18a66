// The command vocabulary of the factory serial protocol, in match order.
#pragma once

#include "pmq_cmd.h"

constexpr int PMQ_CMD_COUNT = 84;

extern const pmq_cmd_t g_pmq_cmds[PMQ_CMD_COUNT];
extern const int g_pmq_cmds_num;

// The row of the line: the first whose name begins the line, compared
// without letter case over the name's whole length. -1 when none does.
int pmq_find_cmd(const char* line);

// The time-out a command of the row starts with now, in milliseconds.
uint32_t pmq_cmd_timeout(int index);

// Makes ms the time-out of every row for the commands started from now on.
void pmq_set_all_timeouts(uint32_t ms);
