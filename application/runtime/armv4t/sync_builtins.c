// The __sync_* functions GCC calls for atomic operations on ARMv4T, in
// place of libgcc's, which are built for a later processor. Defined under
// their link names so that the compiler's own built-ins of the same names
// are left alone.
#include "atomic_ops.h"

#include "kuser_helpers.h"

#include <stdbool.h>

// Emits two functions for one operation at one width. The first returns the field as it was before
// the change; the second applies the operation again to that old value, since a fresh read could
// see another thread's later write. The cast trims the recomputed value to the width: a byte of
// 0xff plus 1 is stored as 0, and the recomputed 0x100 also becomes 0. Likewise 0xf0 nand 0x3c
// gives 0xffffffcf, cut to 0xcf. The pasted name and width form the link name, such as
// __sync_fetch_and_add_1.
#define KEY_SYNC_OP(type, n, mask, name, op)                                                            \
    KEY_ATOMIC_HELPER type key_fetch_and_##name##_##n(volatile void* p, type v)                          \
        __asm__("__sync_fetch_and_" #name "_" #n);                                                       \
    type key_fetch_and_##name##_##n(volatile void* p, type v)                                            \
    {                                                                                                    \
        return (type)key_atomic_rmw(p, mask, op, v);                                                     \
    }                                                                                                    \
    KEY_ATOMIC_HELPER type key_##name##_and_fetch_##n(volatile void* p, type v)                          \
        __asm__("__sync_" #name "_and_fetch_" #n);                                                       \
    type key_##name##_and_fetch_##n(volatile void* p, type v)                                            \
    {                                                                                                    \
        return (type)key_atomic_apply(op, key_atomic_rmw(p, mask, op, v), v);                            \
    }

// Builds the whole family for one width. The mask must cover exactly the bits of type, because it
// selects both the field that is compared and the field that is replaced. The bool swap compares
// the value found with expected: a 5 with expected 5 and desired 9 becomes 9 and returns true,
// while a 6 stays and returns false. The release needs no loop, since an aligned store of up to
// four bytes cannot tear. Its barrier comes first, so that writes made under the lock are visible
// before the lock reads as free.
#define KEY_SYNC_WIDTH(type, n, mask)                                                                    \
    KEY_SYNC_OP(type, n, mask, add, kKeyAtomicAdd)                                                       \
    KEY_SYNC_OP(type, n, mask, sub, kKeyAtomicSub)                                                       \
    KEY_SYNC_OP(type, n, mask, or, kKeyAtomicOr)                                                         \
    KEY_SYNC_OP(type, n, mask, and, kKeyAtomicAnd)                                                       \
    KEY_SYNC_OP(type, n, mask, xor, kKeyAtomicXor)                                                       \
    KEY_SYNC_OP(type, n, mask, nand, kKeyAtomicNand)                                                     \
    KEY_ATOMIC_HELPER type key_val_compare_and_swap_##n(volatile void* p, type expected, type desired)   \
        __asm__("__sync_val_compare_and_swap_" #n);                                                      \
    type key_val_compare_and_swap_##n(volatile void* p, type expected, type desired)                    \
    {                                                                                                    \
        return (type)key_atomic_cas(p, mask, expected, desired);                                         \
    }                                                                                                    \
    KEY_ATOMIC_HELPER bool key_bool_compare_and_swap_##n(volatile void* p, type expected, type desired) \
        __asm__("__sync_bool_compare_and_swap_" #n);                                                     \
    bool key_bool_compare_and_swap_##n(volatile void* p, type expected, type desired)                   \
    {                                                                                                    \
        return (type)key_atomic_cas(p, mask, expected, desired) == expected;                             \
    }                                                                                                    \
    KEY_ATOMIC_HELPER type key_lock_test_and_set_##n(volatile void* p, type v)                           \
        __asm__("__sync_lock_test_and_set_" #n);                                                         \
    type key_lock_test_and_set_##n(volatile void* p, type v)                                             \
    {                                                                                                    \
        return (type)key_atomic_rmw(p, mask, kKeyAtomicSet, v);                                          \
    }                                                                                                    \
    KEY_ATOMIC_HELPER void key_lock_release_##n(volatile void* p) __asm__("__sync_lock_release_" #n);    \
    void key_lock_release_##n(volatile void* p)                                                          \
    {                                                                                                    \
        kuser_memory_barrier();                                                                          \
        *(volatile type*)p = 0;                                                                          \
    }

// Addresses must be aligned to the width, because a field may not cross its 32-bit word. A byte
// can have shift 0, 8, 16 or 24 and a halfword 0 or 16. A full word has shift 0 and a mask that
// keeps nothing of the old word, so the same loop replaces it whole.
KEY_SYNC_WIDTH(uint8_t, 1, 0xffu)
KEY_SYNC_WIDTH(uint16_t, 2, 0xffffu)
KEY_SYNC_WIDTH(uint32_t, 4, 0xffffffffu)

#define KEY_SYNC_OP8(name, op)                                                                           \
    KEY_ATOMIC_HELPER uint64_t key_fetch_and_##name##_8(volatile void* p, uint64_t v)                    \
        __asm__("__sync_fetch_and_" #name "_8");                                                         \
    uint64_t key_fetch_and_##name##_8(volatile void* p, uint64_t v)                                      \
    {                                                                                                    \
        return key_atomic_rmw64(p, op, v);                                                               \
    }                                                                                                    \
    KEY_ATOMIC_HELPER uint64_t key_##name##_and_fetch_8(volatile void* p, uint64_t v)                    \
        __asm__("__sync_" #name "_and_fetch_8");                                                         \
    uint64_t key_##name##_and_fetch_8(volatile void* p, uint64_t v)                                      \
    {                                                                                                    \
        return key_atomic_apply64(op, key_atomic_rmw64(p, op, v), v);                                    \
    }

KEY_SYNC_OP8(add, kKeyAtomicAdd)
KEY_SYNC_OP8(sub, kKeyAtomicSub)
KEY_SYNC_OP8(or, kKeyAtomicOr)
KEY_SYNC_OP8(and, kKeyAtomicAnd)
KEY_SYNC_OP8(xor, kKeyAtomicXor)
KEY_SYNC_OP8(nand, kKeyAtomicNand)

KEY_ATOMIC_HELPER uint64_t key_val_compare_and_swap_8(volatile void* p, uint64_t expected, uint64_t desired)
    __asm__("__sync_val_compare_and_swap_8");
// Returns the value found, whether or not the swap took place; the caller learns of success by
// comparing it with expected. With 4 in memory and 4 expected, desired is stored and 4 is
// returned.
uint64_t key_val_compare_and_swap_8(volatile void* p, uint64_t expected, uint64_t desired)
{
    return key_atomic_cas64(p, expected, desired);
}

KEY_ATOMIC_HELPER bool key_bool_compare_and_swap_8(volatile void* p, uint64_t expected, uint64_t desired)
    __asm__("__sync_bool_compare_and_swap_8");
bool key_bool_compare_and_swap_8(volatile void* p, uint64_t expected, uint64_t desired)
{
    // The comparison is enough to report success: key_atomic_cas64() returns a value equal to
    // expected only once its exchange has stored desired. If another thread gets in between the
    // read and the exchange, it loops and decides again on the new value.
    return key_atomic_cas64(p, expected, desired) == expected;
}

KEY_ATOMIC_HELPER uint64_t key_lock_test_and_set_8(volatile void* p, uint64_t v) __asm__("__sync_lock_test_and_set_8");
// The built-in promises only acquire ordering; the kernel's exchange gives a full barrier, which
// is stronger and so satisfies it. The return value is what a lock user tests: 0 means the lock
// was free and is now held, if v is not 0.
uint64_t key_lock_test_and_set_8(volatile void* p, uint64_t v)
{
    return key_atomic_rmw64(p, kKeyAtomicSet, v);
}

// Two plain word stores could interleave with another thread's 64-bit
// exchange; the release goes through the exchange as well.
KEY_ATOMIC_HELPER void key_lock_release_8(volatile void* p) __asm__("__sync_lock_release_8");
void key_lock_release_8(volatile void* p)
{
    // The exchange's own barrier takes the place of the explicit one in the narrower releases. The
    // old value is dropped, as a release reports nothing.
    key_atomic_rmw64(p, kKeyAtomicSet, 0);
}

KEY_ATOMIC_HELPER void key_synchronize(void) __asm__("__sync_synchronize");
// Orders memory accesses on both sides of the call without touching any variable itself. The
// compiler emits calls to this symbol for a full barrier.
void key_synchronize(void)
{
    kuser_memory_barrier();
}
