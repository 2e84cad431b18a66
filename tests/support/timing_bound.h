// The bound of a timing check: the host's, or the target build's, whose
// tests run under user-mode emulation, where a process's exit or a hand-off
// between threads beside other tests takes a few hundred milliseconds.
#pragma once

#include <chrono>

constexpr std::chrono::milliseconds timingBound(std::chrono::milliseconds host, std::chrono::milliseconds emulated)
{
#if defined(__arm__)
    (void)host;
    return emulated;
#else
    (void)emulated;
    return host;
#endif
}
