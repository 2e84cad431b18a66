// Where the facade's lines go. Output is off unless KEY_LOG says "stderr" or
// names a file; then a background thread writes what the level functions put
// into the ring.
#pragma once

namespace keylog {

// Starts output to "stderr" or to the file target (appended, created when
// missing). A null or empty target leaves output off. Any earlier output is
// stopped first. Returns 0 or an errno value.
int startOutput(const char* target);

// startOutput(getenv("KEY_LOG")): what every program does before main.
int startOutputFromEnvironment();

// Writes what is still queued, stops the writer thread and closes the file.
// The level functions discard their lines from then on.
void stopOutput();

bool outputActive();

// Writes every ready line from the calling thread, after the lines the writer
// thread already took (waiting a bounded while for them), never allocating:
// for the crash handler just before the process ends, and for tests.
void drainNow();

// Lines lost because the ring was full.
unsigned long droppedCount();

// Lines queued and not yet written.
unsigned long pendingCount();

// Level functions of this process pass their lines on only while this is
// true; read with one atomic load.
bool acceptingLines();

// Wakes the writer after a line was queued; one system call, and only when
// the writer sleeps.
void notifyWriter();

}  // namespace keylog
