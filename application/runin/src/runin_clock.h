// The run's one clock: every sleep of the sequencer and the items, and the
// wait of the one-shot timer, go through it. The program uses the real
// clock; tests use virtual time, in which every wait ends at once and moves
// the clock on by its length, so a whole run with its 300 s charging ticks
// takes moments. A stop wakes every wait, which then reports it.
#pragma once

#include <stdint.h>

// Milliseconds on the run's clock (monotonic).
int64_t runin_now_ms();

// Waits ms milliseconds; false when the run is being stopped.
bool runin_sleep_ms(int64_t ms);
inline bool runin_sleep(int seconds)
{
    return runin_sleep_ms(static_cast<int64_t>(seconds) * 1000);
}

// Virtual time from now on; onAdvance (may be null) is told each new time,
// on the thread whose wait moved the clock, so a test can change the world
// at given moments.
void runin_use_virtual_clock(void (*onAdvance)(int64_t nowMs));
void runin_use_real_clock();

// Stop: every present and later wait returns false at once, until resumed.
void runin_clock_stop();
void runin_clock_resume();
bool runin_clock_stopped();

bool runin_clock_is_virtual();
