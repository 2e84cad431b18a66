// The run's items and the process-wide state of a run. A reboot of the
// reboot test ends the process; what a later start needs is kept in the
// state files, the rest starts anew (runin_reset_run plays that in a test).
#pragma once

#include <atomic>

struct runin_test_item_t {
    const char* textItem;    // the row's name in runin_spec_table
    int enumItem;            // runin_test_id
    int testCount;           // loops still to run
    const char* testResult;  // "PASS" or "FAIL" once decided
    int testFailedCount;     // failed loops so far
    int testDelay;           // seconds after each loop
};

constexpr int RUNIN_TEST_ITEM_SLOTS = 200;
// Slots a list may fill: one stays for the charging test.
constexpr int RUNIN_LIST_SLOTS = RUNIN_TEST_ITEM_SLOTS - 1;

extern runin_test_item_t g_test_item[RUNIN_TEST_ITEM_SLOTS];

// Shared by the UI, test, timer, reboot and sleep threads: every field is
// atomic. The slots of g_test_item are handed from one thread to the next
// through the timer's arming (the test thread ends right after it).
struct runin_run_state_t {
    std::atomic<int> testItemIndex;     // slot being run (RUNIN_TEST_IDX)
    std::atomic<int> processTestIndex;  // testItemIndex when a resumed run started
    std::atomic<int> loadProcessFile;   // 0 resumed from "test_process.txt", -2 fresh list
    std::atomic<int> totalCount;        // copy of RUNIN_TOTAL_COUNT
    std::atomic<int> runSize;           // slots the test loop may run
    std::atomic<int> countFailedItems;  // failed items counted for the screen
    std::atomic<int> lastCountedSlot;   // highest slot counted there, -1 none
    std::atomic<int> currentFailures;   // failed loops of the item being run
    std::atomic<int> testRebootCount;   // reboot loops left (RUNIN_REBOOT_COUNT)
    std::atomic<int> testItemFinalResult;
    std::atomic<int> chargingBudget;    // seconds the charging test may still wait
    std::atomic<int> rebootTestStart;
    std::atomic<bool> linkUp;           // the MCU link came up at start
    std::atomic<bool> runFinished;
    std::atomic<bool> loopStop;
    std::atomic<bool> completed;        // the end of the run was recorded
    std::atomic<bool> handedOver;       // the hand-over to pmq began
    std::atomic<bool> testThreadStarted;
    std::atomic<bool> sleepThreadStarted;

    // Building the slots from the list or the state files.
    std::atomic<int> slotCount;         // next slot to fill
    std::atomic<int> loopedEntries;     // filled entries with loops above 0
    std::atomic<int> rebootEntries;     // reboot entries met so far
    std::atomic<int> delaySlot;         // next slot of "test_delay.txt"
};

extern runin_run_state_t g_runin;

// Empties every slot and the run state, as a new process finds them.
void runin_reset_run();
