// What every thread of the test program is doing, for a test that gave up
// waiting on another thread: the stacks go to standard error.
#pragma once

namespace keytest {

// Writes why, then each thread's id, name and return addresses (with the
// symbols the dynamic linker knows), one thread after another.
void printThreadStacks(const char* why);

}  // namespace keytest
