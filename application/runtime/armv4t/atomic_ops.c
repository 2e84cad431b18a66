/*
 * Updates memory by optimistic retry, keeping no lock or state of its own. Narrow values are
 * shifted in and out of their aligned 32-bit word, while 64-bit ones go through
 * key_atomic_read64() and the 64-bit exchange. The apply functions are pure arithmetic, so callers
 * can run them again on a returned old value to get the new one.
 */
#include "atomic_ops.h"

#include "kuser_helpers.h"

#include <stdlib.h>

// Works in 32 bits and wraps; narrower callers must trim the result themselves.
uint32_t key_atomic_apply(enum KeyAtomicOp op, uint32_t old, uint32_t val)
{
    switch (op) {
    case kKeyAtomicAdd: return old + val;
    case kKeyAtomicSub: return old - val;
    case kKeyAtomicOr: return old | val;
    case kKeyAtomicAnd: return old & val;
    case kKeyAtomicXor: return old ^ val;
    case kKeyAtomicNand: return ~(old & val);
    case kKeyAtomicSet: break;
    }
    return val;
}

uint64_t key_atomic_apply64(enum KeyAtomicOp op, uint64_t old, uint64_t val)
{
    switch (op) {
    case kKeyAtomicAdd: return old + val;
    case kKeyAtomicSub: return old - val;
    case kKeyAtomicOr: return old | val;
    case kKeyAtomicAnd: return old & val;
    case kKeyAtomicXor: return old ^ val;
    case kKeyAtomicNand: return ~(old & val);
    case kKeyAtomicSet: break;
    }
    return val;
}

static volatile int32_t* wordOf(volatile void* ptr)
{
    return (volatile int32_t*)((uintptr_t)ptr & ~(uintptr_t)3);
}

static unsigned shiftOf(volatile void* ptr)
{
    // Byte offset times 8: an address ending in binary 10 gives a shift of 16.
    return ((unsigned)(uintptr_t)ptr & 3u) * 8u;
}

uint32_t key_atomic_rmw(volatile void* ptr, uint32_t mask, enum KeyAtomicOp op, uint32_t val)
{
    volatile int32_t* word = wordOf(ptr);
    const unsigned shift = shiftOf(ptr);
    for (;;) {
        const uint32_t seen = (uint32_t)*word;
        const uint32_t old = (seen >> shift) & mask;
        // The mask stops a carry from reaching the neighbouring byte: 0xff + 1 gives 0x100, stored
        // as 0.
        const uint32_t result = key_atomic_apply(op, old, val) & mask;
        // With seen = 0x11223344, shift 8 and mask 0xff, old is 0x33; adding 1 makes next
        // 0x11223444. A change to any byte of the word makes the exchange fail and the loop start
        // over.
        const uint32_t next = (seen & ~(mask << shift)) | (result << shift);
        if (kuser_cmpxchg((int32_t)seen, (int32_t)next, word) == 0) {
            return old;
        }
    }
}

uint32_t key_atomic_cas(volatile void* ptr, uint32_t mask, uint32_t expected, uint32_t desired)
{
    volatile int32_t* word = wordOf(ptr);
    const unsigned shift = shiftOf(ptr);
    for (;;) {
        const uint32_t seen = (uint32_t)*word;
        const uint32_t current = (seen >> shift) & mask;
        // Just the field is compared, so a changed neighbour byte costs another round but never
        // reports a mismatch.
        if (current != (expected & mask)) {
            // A failed exchange still orders as a full barrier.
            kuser_memory_barrier();
            return current;
        }
        const uint32_t next = (seen & ~(mask << shift)) | ((desired & mask) << shift);
        if (kuser_cmpxchg((int32_t)seen, (int32_t)next, word) == 0) {
            return current;
        }
    }
}

uint64_t key_atomic_read64(volatile void* ptr)
{
    // An older kernel has no 64-bit helper at that address: stop rather
    // than jump into whatever lies there.
    if (kuser_helper_version < 5) {
        abort();
    }
    volatile int64_t* p = (volatile int64_t*)ptr;
    for (;;) {
        // This plain read may be torn. The exchange succeeds only if memory equals both halves, so
        // a torn value is thrown away.
        const int64_t seen = *p;
        if (kuser_cmpxchg64(&seen, &seen, p) == 0) {
            return (uint64_t)seen;
        }
    }
}

uint64_t key_atomic_rmw64(volatile void* ptr, enum KeyAtomicOp op, uint64_t val)
{
    for (;;) {
        // Reading this way also runs the helper version check before the exchange below is called.
        const int64_t seen = (int64_t)key_atomic_read64(ptr);
        const int64_t next = (int64_t)key_atomic_apply64(op, (uint64_t)seen, val);
        if (kuser_cmpxchg64(&seen, &next, (volatile int64_t*)ptr) == 0) {
            return (uint64_t)seen;
        }
    }
}

uint64_t key_atomic_cas64(volatile void* ptr, uint64_t expected, uint64_t desired)
{
    for (;;) {
        const int64_t seen = (int64_t)key_atomic_read64(ptr);
        if ((uint64_t)seen != expected) {
            // No separate barrier is needed here, as the read has already completed an exchange.
            return (uint64_t)seen;
        }
        const int64_t next = (int64_t)desired;
        if (kuser_cmpxchg64(&seen, &next, (volatile int64_t*)ptr) == 0) {
            return (uint64_t)seen;
        }
    }
}
