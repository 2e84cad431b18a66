/*
 * Holds the slots and the run state shared by the run-in threads, and sets them back to their
 * starting values together with the state fault.
 */
#include "runin_run_state.h"

#include "runin_state_files.h"

#include <string.h>

#include <initializer_list>

runin_test_item_t g_test_item[RUNIN_TEST_ITEM_SLOTS];
runin_run_state_t g_runin;

void runin_reset_run()
{
    memset(g_test_item, 0, sizeof g_test_item);
    runin_run_state_t& s = g_runin;
    for (std::atomic<int>* v : {&s.testItemIndex, &s.processTestIndex, &s.loadProcessFile, &s.totalCount, &s.runSize,
                                &s.countFailedItems, &s.currentFailures, &s.testRebootCount, &s.testItemFinalResult,
                                &s.chargingBudget, &s.rebootTestStart, &s.slotCount, &s.loopedEntries,
                                &s.rebootEntries, &s.delaySlot}) {
        v->store(0);
    }
    // Slot 0 is a real slot: with 0 here, the check lastCountedSlot < i - 1 at slot 1 would be 0 <
    // 0 and pass over it.
    s.lastCountedSlot.store(-1);
    for (std::atomic<bool>* f : {&s.linkUp, &s.runFinished, &s.loopStop, &s.completed, &s.handedOver,
                                 &s.testThreadStarted, &s.sleepThreadStarted}) {
        f->store(false);
    }
    runin_clear_state_fault();
}
