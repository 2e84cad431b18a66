// The __atomic_*_8 functions GCC calls for 64-bit atomics on ARMv4T (it
// inlines the narrower ones around the __sync_* calls), in place of the
// atomic library's. Every order is served as sequentially consistent: the
// kernel's exchange is a full barrier.
#include "atomic_ops.h"

#include <stdbool.h>
#include <string.h>

// The asm label sets the symbol the compiler's calls link to, while the different C name avoids a
// clash with the built-in.
KEY_ATOMIC_HELPER uint64_t key_atomic_load_8(const volatile void* p, int order) __asm__("__atomic_load_8");
uint64_t key_atomic_load_8(const volatile void* p, int order)
{
    (void)order;
    // The cast drops const because this read is an exchange that stores the same value back, so
    // even a load needs writable memory.
    return key_atomic_read64((volatile void*)p);
}

KEY_ATOMIC_HELPER void key_atomic_store_8(volatile void* p, uint64_t v, int order) __asm__("__atomic_store_8");
void key_atomic_store_8(volatile void* p, uint64_t v, int order)
{
    (void)order;
    // The old value is not needed, but the exchange loop is: it keeps another thread from seeing
    // one new and one old half.
    key_atomic_rmw64(p, kKeyAtomicSet, v);
}

KEY_ATOMIC_HELPER uint64_t key_atomic_exchange_8(volatile void* p, uint64_t v, int order) __asm__("__atomic_exchange_8");
uint64_t key_atomic_exchange_8(volatile void* p, uint64_t v, int order)
{
    (void)order;
    // kKeyAtomicSet ignores the old value, so the loop stores v and hands back exactly what v
    // replaced.
    return key_atomic_rmw64(p, kKeyAtomicSet, v);
}

// On failure the value found goes back to the caller through expected.
KEY_ATOMIC_HELPER bool key_atomic_compare_exchange_8(volatile void* p, void* expected, uint64_t desired, bool weak,
                                                     int success, int failure) __asm__("__atomic_compare_exchange_8");
bool key_atomic_compare_exchange_8(volatile void* p, void* expected, uint64_t desired, bool weak, int success,
                                   int failure)
{
    (void)weak;
    (void)success;
    (void)failure;
    uint64_t want = 0;
    // Copied bytewise because a void pointer promises no alignment for a 64-bit access.
    memcpy(&want, expected, sizeof want);
    const uint64_t found = key_atomic_cas64(p, want, desired);
    // Equality proves the store took place, since key_atomic_cas64 returns the wanted value only
    // after its exchange succeeded. With 7 in memory and 5 expected, found is 7, expected becomes
    // 7 and the result is false, ready for the caller's next try.
    if (found == want) {
        return true;
    }
    memcpy(expected, &found, sizeof found);
    return false;
}

// Makes two functions for each operation. With 10 in memory and v = 3, add stores 13; fetch_add
// returns 10 and add_fetch returns 13. The second recomputes its result from the old value,
// because reading memory again could pick up a later change by another thread.
#define KEY_ATOMIC_OP8(name, op)                                                                         \
    KEY_ATOMIC_HELPER uint64_t key_atomic_fetch_##name##_8(volatile void* p, uint64_t v, int order)      \
        __asm__("__atomic_fetch_" #name "_8");                                                           \
    uint64_t key_atomic_fetch_##name##_8(volatile void* p, uint64_t v, int order)                        \
    {                                                                                                    \
        (void)order;                                                                                     \
        return key_atomic_rmw64(p, op, v);                                                               \
    }                                                                                                    \
    KEY_ATOMIC_HELPER uint64_t key_atomic_##name##_fetch_8(volatile void* p, uint64_t v, int order)      \
        __asm__("__atomic_" #name "_fetch_8");                                                           \
    uint64_t key_atomic_##name##_fetch_8(volatile void* p, uint64_t v, int order)                        \
    {                                                                                                    \
        (void)order;                                                                                     \
        return key_atomic_apply64(op, key_atomic_rmw64(p, op, v), v);                                    \
    }

KEY_ATOMIC_OP8(add, kKeyAtomicAdd)
KEY_ATOMIC_OP8(sub, kKeyAtomicSub)
KEY_ATOMIC_OP8(or, kKeyAtomicOr)
KEY_ATOMIC_OP8(and, kKeyAtomicAnd)
KEY_ATOMIC_OP8(xor, kKeyAtomicXor)
KEY_ATOMIC_OP8(nand, kKeyAtomicNand)
