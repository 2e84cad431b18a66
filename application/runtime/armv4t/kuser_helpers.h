// The ARM Linux kernel's user helpers: code the kernel maps at fixed
// addresses in every process, atomic on the processor it runs on (a
// compare-and-exchange the kernel restarts when interrupted, with the
// barriers an SMP kernel needs). ARMv4T has no exclusive loads and stores,
// so every atomic read-modify-write of the key is built on these.
#pragma once

#include <stdint.h>

// 0 when *ptr held oldval and now holds newval.
typedef int (*kuser_cmpxchg_fn)(int32_t oldval, int32_t newval, volatile int32_t* ptr);
#define kuser_cmpxchg ((kuser_cmpxchg_fn)0xffff0fc0)

// 0 when *ptr held *oldval and now holds *newval (helper version 5 on).
typedef int (*kuser_cmpxchg64_fn)(const int64_t* oldval, const int64_t* newval, volatile int64_t* ptr);
#define kuser_cmpxchg64 ((kuser_cmpxchg64_fn)0xffff0f60)

typedef void (*kuser_memory_barrier_fn)(void);
#define kuser_memory_barrier ((kuser_memory_barrier_fn)0xffff0fa0)

#define kuser_helper_version (*(const volatile int32_t*)0xffff0ffc)
