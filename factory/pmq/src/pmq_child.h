// Process creation for the commands that start a tool without a shell.
#pragma once

#include <sys/types.h>

using pmq_fork_fn = pid_t (*)();

// fork(), or the replacement a test has put in its place.
pid_t pmq_fork();

// Replaces fork for the commands; nullptr puts the real one back. Lets a
// test make the start of a tool fail.
void pmq_set_fork(pmq_fork_fn fn);
