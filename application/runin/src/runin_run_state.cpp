#include "runin_run_state.h"

#include <string.h>

runin_test_item_t g_test_item[RUNIN_TEST_ITEM_SLOTS];
runin_run_state_t g_runin;

void runin_reset_run()
{
    memset(g_test_item, 0, sizeof g_test_item);
    runin_run_state_t& s = g_runin;
    s.testItemIndex = 0;
    s.processTestIndex = 0;
    s.loadProcessFile = 0;
    s.totalCount = 0;
    s.runSize = 0;
    s.countFailedItems = 0;
    s.currentFailures = 0;
    s.testRebootCount = 0;
    s.testItemFinalResult = 0;
    s.rebootTestStart.store(0);
    s.runFinished.store(false);
    s.loopStop.store(false);
    s.testThreadStarted.store(false);
    s.sleepThreadStarted.store(false);
    s.slotCount = 0;
    s.loopedEntries = 0;
    s.rebootEntries = 0;
    s.delaySlot = 0;
}
