// The preallocated ring between the level functions and the log writer.
//
// Producers claim a slot with one compare-and-swap, format into it and
// publish it; they never wait, allocate or take a lock, so a level call is
// safe from any thread and from a signal handler. When the ring is full the
// line is dropped and counted. Consumers (the writer thread, or the crash
// path draining in place) claim ready slots the same way, so each line is
// written once.
#pragma once

#include <atomic>
#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>
#include <time.h>

namespace keylog {

enum class Level : uint8_t { Debug = 0, Info = 1, Warn = 2, Error = 3 };

constexpr size_t kSlotCount = 512;
// Room for a whole 156-byte frame dump with its prefix.
constexpr size_t kTextSize = 600;

struct LogRecord {
    struct timespec time;
    Level level;
    int module;
    char text[kTextSize];
};

// Formats one line into a free slot. Returns false when the ring is full.
bool ringPush(Level level, int module, const char* fmt, va_list args);

// Copies the oldest published line into out. Returns false when none is ready.
bool ringPop(LogRecord& out);

// Brings the ring's memory in before output starts.
void ringPrefault();

// Lines dropped because the ring was full, since the process started.
unsigned long ringDropped();

// Slots claimed and not yet given back: lines queued, being formatted or
// being copied out.
size_t ringPending();

}  // namespace keylog
