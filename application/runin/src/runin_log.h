// The run-in program's output. Each writer takes the whole line with its tag
// ("[YUR]Reboot system now ...\n"): the "[YUR]" test log "runinTest.log" and
// the "[UI]" UI and sequencer log "runinUi.log" under "/factory/" get the
// line and standard output echoes it; "[RES]" profile lines go to standard
// output, "[ERR]" window errors to standard error.
//
// A line is formatted first and handed to the kernel in one write, to the
// log and then to its echo, so lines of several threads never mix, nothing
// waits in a buffer when a reboot ends the process by SIGKILL, and no lock
// is taken (the signal handlers of a run log too). While its log is not open
// a line goes to standard output only.
#pragma once

#if defined(__GNUC__)
#define RUNIN_PRINTF(f, a) __attribute__((format(printf, f, a)))
#else
#define RUNIN_PRINTF(f, a)
#endif

void runin_log_yur(const char* format, ...) RUNIN_PRINTF(1, 2);
void runin_log_ui(const char* format, ...) RUNIN_PRINTF(1, 2);
void runin_log_res(const char* format, ...) RUNIN_PRINTF(1, 2);
void runin_log_err(const char* format, ...) RUNIN_PRINTF(1, 2);

// Plain lines of the program to standard output and standard error, written
// the same way, so they keep their order among the echoed log lines.
void runin_print(const char* format, ...) RUNIN_PRINTF(1, 2);
void runin_print_err(const char* format, ...) RUNIN_PRINTF(1, 2);

// Open the logs for appending (created when missing): 0, or -1 with errno.
// The test thread opens and closes the test log, the run-in activity the UI
// log.
int runin_open_test_log();
void runin_close_test_log();
int runin_open_ui_log();
void runin_close_ui_log();
