// The run's one-shot timer, in place of ITIMER_REAL and SIGALRM: one timer
// is pending at a time and arming replaces it, and its function runs on the
// timer thread, never inside a signal handler, so it may log, write files
// and set labels like any other thread.
#pragma once

// Arms the timer to run fn after the given seconds on the run's clock. 0, or
// -1 when the timer thread cannot be started (the caller reports it as
// perror("setitimer") would). While the run's clock is stopped the arm is
// dropped.
int runin_arm_timer(int seconds, void (*fn)());

// Stops the timer thread (a pending timer is dropped) and waits for it.
void runin_stop_timer();
