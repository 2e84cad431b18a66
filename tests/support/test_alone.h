// Test programs whose tests each need a process of their own (the key
// brought up in the test's process cannot be taken down again) still run
// whole: run with more than one test selected, the program starts itself
// once per test, in gtest's order (shuffled with --gtest_shuffle and its
// seed), each run on a fresh board, and reports every test's result.
#pragma once

namespace keytest {

// Called by the support of such tests (at static initialisation).
void runEachTestAlone();

// After InitGoogleTest: when the program's tests each need a process and
// more than one is selected, runs each in a process of its own and sets
// *rc to 0 when all passed, else 1; returns whether it did.
bool ranEachTestAlone(int argc, char** argv, int* rc);

}  // namespace keytest
