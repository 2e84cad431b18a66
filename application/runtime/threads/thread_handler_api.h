// The plain-function face of the supervised threads, used by start-up, the
// lifecycle, the UI thread and the charging screen.
#pragma once

// Creates the watchdog supervisor and the handler factory (once) and starts
// the thread system. Called during start-up before the first start_thread.
void initThreadHandlerSystem(void);
void deinitThreadHandlerSystem(void);

// Called by the supervisor once for each call that overran its budget, on
// the supervising thread, when it first reports the thread dead.
void set_thread_hang_hook(void (*onHang)(void));

// Starts a supervised thread calling fn(arg) every cyclicTimeUs microseconds
// (once when 0), each call under a budget of maxDurationSec seconds (at
// least 2). Returns the thread id, or 0 when no thread could be started.
unsigned long start_thread(void* (*fn)(void*), void* arg, unsigned maxDurationSec, unsigned cyclicTimeUs);

// Stops a supervised thread after its call in progress.
void stop_thread(unsigned long threadId);

// stop_thread, then waits for the thread to end; returns the join's result.
int stop_thread_blocking(unsigned long threadId);

// The supervisor loop of the main thread: checks the budgets every 2 seconds
// and feeds the hardware watchdog while no call has overrun. Does not return
// while the thread system runs.
void check_threads(void);

// Feeds the hardware watchdog: writes "1" to "/dev/watchdog".
void watchdogFunc(void);
