// Read-modify-write on the kernel's user helpers, for every width GCC
// calls out for on ARMv4T. Each is a loop: read the value, compute the new
// one, and let the kernel's compare-and-exchange store it if the memory is
// unchanged. Bytes and halfwords are changed inside their aligned word, the
// rest of the word kept as read (little-endian).
#pragma once

#include <stdint.h>

// Every helper is private to the program or shared library it is linked
// into, as libgcc's are.
#define KEY_ATOMIC_HELPER __attribute__((visibility("hidden")))

enum KeyAtomicOp { kKeyAtomicAdd, kKeyAtomicSub, kKeyAtomicOr, kKeyAtomicAnd, kKeyAtomicXor, kKeyAtomicNand, kKeyAtomicSet };

KEY_ATOMIC_HELPER uint32_t key_atomic_apply(enum KeyAtomicOp op, uint32_t old, uint32_t val);
KEY_ATOMIC_HELPER uint64_t key_atomic_apply64(enum KeyAtomicOp op, uint64_t old, uint64_t val);

// The value of `mask`'s width at ptr before op was applied.
KEY_ATOMIC_HELPER uint32_t key_atomic_rmw(volatile void* ptr, uint32_t mask, enum KeyAtomicOp op, uint32_t val);
// Swaps expected for desired; returns the value found.
KEY_ATOMIC_HELPER uint32_t key_atomic_cas(volatile void* ptr, uint32_t mask, uint32_t expected, uint32_t desired);

// The 64-bit forms. A read is an exchange of the value with itself, the
// only untorn 64-bit read there is.
KEY_ATOMIC_HELPER uint64_t key_atomic_read64(volatile void* ptr);
KEY_ATOMIC_HELPER uint64_t key_atomic_rmw64(volatile void* ptr, enum KeyAtomicOp op, uint64_t val);
KEY_ATOMIC_HELPER uint64_t key_atomic_cas64(volatile void* ptr, uint64_t expected, uint64_t desired);
