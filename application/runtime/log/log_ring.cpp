#include "log_ring.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

namespace keylog {

namespace {

static_assert((kSlotCount & (kSlotCount - 1)) == 0, "slot count is a power of two");
constexpr size_t kMask = kSlotCount - 1;

struct Slot {
    // Equal to the claiming position while free, position + 1 once published
    // (stored relative to the slot's index).
    std::atomic<size_t> sequence;
    LogRecord record;
};

struct Ring {
    Slot slots[kSlotCount];
    alignas(64) std::atomic<size_t> enqueue;
    alignas(64) std::atomic<size_t> dequeue;
    alignas(64) std::atomic<unsigned long> dropped;
    // Slots given back by consumers; a slot being copied out still counts
    // as taken.
    alignas(64) std::atomic<size_t> released;
};

// Zero-initialised static storage: usable before any constructor has run and
// after every destructor, and never freed.
Ring g_ring;

// A slot's sequence is kept relative to its index, so that the zeroed ring is
// already in its first-lap state without any set-up a signal could interrupt.
size_t loadSequence(const Slot& slot, size_t index)
{
    return slot.sequence.load(std::memory_order_acquire) + index;
}

void storeSequence(Slot& slot, size_t index, size_t sequence)
{
    slot.sequence.store(sequence - index, std::memory_order_release);
}

}  // namespace

bool ringPush(Level level, int module, const char* fmt, va_list args)
{
    size_t pos = g_ring.enqueue.load(std::memory_order_relaxed);
    Slot* slot = nullptr;
    for (;;) {
        slot = &g_ring.slots[pos & kMask];
        const size_t seq = loadSequence(*slot, pos & kMask);
        const intptr_t diff = static_cast<intptr_t>(seq) - static_cast<intptr_t>(pos);
        if (diff == 0) {
            if (g_ring.enqueue.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed)) {
                break;
            }
        } else if (diff < 0) {
            g_ring.dropped.fetch_add(1, std::memory_order_relaxed);
            return false;
        } else {
            pos = g_ring.enqueue.load(std::memory_order_relaxed);
        }
    }
    LogRecord& r = slot->record;
    clock_gettime(CLOCK_REALTIME, &r.time);
    r.level = level;
    r.module = module;
    // vsnprintf into the slot: no allocation for the formats the product
    // uses (no positional arguments, no huge float precisions).
    const int n = vsnprintf(r.text, kTextSize, fmt, args);
    if (n < 0) {
        r.text[0] = '\0';
    }
    storeSequence(*slot, pos & kMask, pos + 1);
    return true;
}

bool ringPop(LogRecord& out)
{
    size_t pos = g_ring.dequeue.load(std::memory_order_relaxed);
    Slot* slot = nullptr;
    for (;;) {
        slot = &g_ring.slots[pos & kMask];
        const size_t seq = loadSequence(*slot, pos & kMask);
        const intptr_t diff = static_cast<intptr_t>(seq) - static_cast<intptr_t>(pos + 1);
        if (diff == 0) {
            if (g_ring.dequeue.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed)) {
                break;
            }
        } else if (diff < 0) {
            return false;
        } else {
            pos = g_ring.dequeue.load(std::memory_order_relaxed);
        }
    }
    out.time = slot->record.time;
    out.level = slot->record.level;
    out.module = slot->record.module;
    const size_t length = strnlen(slot->record.text, kTextSize - 1);
    memcpy(out.text, slot->record.text, length);
    out.text[length] = '\0';
    storeSequence(*slot, pos & kMask, pos + kSlotCount);
    g_ring.released.fetch_add(1, std::memory_order_release);
    return true;
}

void ringPrefault()
{
#ifdef MADV_POPULATE_WRITE
    // Makes the ring's pages resident without touching their contents, so
    // the first lap costs the callers no page faults. Older kernels refuse
    // the advice; the pages then arrive on first use.
    const long page = sysconf(_SC_PAGESIZE);
    if (page <= 0) {
        return;
    }
    const uintptr_t begin = reinterpret_cast<uintptr_t>(&g_ring) & ~static_cast<uintptr_t>(page - 1);
    const uintptr_t end = reinterpret_cast<uintptr_t>(&g_ring) + sizeof g_ring;
    madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#endif
}

size_t ringPending()
{
    const size_t out = g_ring.released.load(std::memory_order_acquire);
    const size_t in = g_ring.enqueue.load(std::memory_order_relaxed);
    return in - out;
}

unsigned long ringDropped()
{
    return g_ring.dropped.load(std::memory_order_relaxed);
}

}  // namespace keylog
