// The charging test, the last slot of every run: it passes once the battery
// holds 90 %, waiting in 300 s ticks of the one-shot timer within a budget
// of 9000 s less 60 s per % the battery held at the start of the run.
#include "runin_sequencer.h"

#include "runin_clock.h"
#include "runin_list.h"
#include "runin_log.h"
#include "runin_outside.h"
#include "runin_profile.h"
#include "runin_run_state.h"
#include "runin_screen.h"
#include "runin_spec_table.h"
#include "runin_state_files.h"
#include "runin_timer.h"

#include "device_requests.h"
#include "key_root.h"

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

// Serves both as the length of the timer and as the amount the handler takes off the budget, so
// the two stay in step.
constexpr int kTickSeconds = 300;
// How long the end screen stays up before the timer calls startPmqServer.
constexpr int kHandOverSeconds = 15;

int rtcSeconds()
{
    char text[17];
    if (keyroot::rtcReadAttribute("/sys/class/rtc/rtc0/since_epoch", text, sizeof text) < 0) {
        return 0;
    }
    return atoi(text);
}

// The slot index is derived from the stored total: a total of 12 gives index 11, while a total of
// 0 gives -1 and therefore null. Callers must cope with null.
runin_test_item_t* chargingSlot()
{
    const int slot = readStateKey(RUNIN_TOTAL_COUNT) - 1;
    return slot >= 0 && slot < RUNIN_TEST_ITEM_SLOTS ? &g_test_item[slot] : nullptr;
}

// Ends the test. The slot's result and failure count must be set before chargingTestResult runs,
// because that reads them to write the profile and choose the screen. Without a slot the verdict
// is still stored and the run still ends.
void decide(bool pass)
{
    writeStateKey(RUNIN_CHG_RESULT, pass ? 1 : 0);
    if (runin_test_item_t* slot = chargingSlot()) {
        slot->testResult = pass ? "PASS" : "FAIL";
        slot->testFailedCount = pass ? 0 : 1;
    }
    chargingTestResult();
}

void armTick()
{
    if (runin_arm_timer(kTickSeconds, chargingCapacityHandler) != 0) {
        perror("setitimer");
    }
}

}  // namespace

// Returns 1 when charging may end, 0 otherwise. isHlTempEnabled() returning 1 is enough by itself,
// whatever the battery holds.
int checkChargingCapacity()
{
    const int capacity = runin_battery_capacity();
    runin_log_ui("[UI]Charging test: Battery Cap = %d %%\n", capacity);
    const int ok = capacity >= 90 || isHlTempEnabled() == 1 ? 1 : 0;
    runin_log_ui("[UI]checkChargingCapacity = %d\n", ok);
    return ok;
}

// Works out the seconds left and stores them for chargingCapacityHandler to count down. A start at
// 50 % allows 9000 - 3000 = 6000 s; with 1000 s gone since the recorded start, 5000 remain. An
// overdrawn budget becomes 0. It relies on the two keys that writeChargingData stores.
int checkRtcTimer()
{
    const int batChg = readStateKey(RUNIN_BAT_CHG);
    const int rtcDur = rtcSeconds() - readStateKey(RUNIN_RTC_START);
    const int rtcChgTime = 9000 - 60 * batChg;
    int budget = rtcChgTime - rtcDur;
    if (budget < 0) {
        budget = 0;
    }
    runin_log_ui("[UI]Run-in test start: Battery Cap = %d %%\n", batChg);
    runin_log_ui("[UI]rtcDur = %d\n", rtcDur);
    runin_log_ui("[UI]rtcChgTime = %d\n", rtcChgTime);
    runin_log_ui("[UI]checkRtcTimer = %d\n", budget);
    g_runin.chargingBudget.store(budget);
    return budget;
}

int chargingTimeRemainder()
{
    runin_log_ui("[UI]chargingTimeRemainder()\n");
    runin_screen_background(255, 255, 0);
    bool pass = checkChargingCapacity() != 0;
    // The budget is only worked out when the battery is still too low, so a sufficient charge
    // passes even after the time is used up.
    if (!pass && checkRtcTimer() > 0) {
        writeStateKey(RUNIN_CHG_TIMER, 1);
        armTick();
        // With the timer armed this value is no verdict yet: chargingCapacityHandler decides
        // later, and neither the result key nor the slot has been touched.
        return RESULT_FAIL;
    }
    writeStateKey(RUNIN_CHG_TIMER, 0);
    runin_sleep(3);
    decide(pass);
    return pass ? RESULT_PASS : RESULT_FAIL;
}

// Runs once per tick and arms the next one itself, since the timer fires only once. Capacity is
// looked at before the budget, so a battery that gets there on the last tick still passes. A
// budget of 700 goes to 400, 100 and -200, so the third tick fails the test.
void chargingCapacityHandler()
{
    g_runin.chargingBudget -= kTickSeconds;
    if (checkChargingCapacity() != 0) {
        decide(true);
    } else if (g_runin.chargingBudget.load() <= 0) {
        decide(false);
    } else {
        armTick();
    }
}

void chargingTestResult()
{
    // The exchange lets one caller through even if two arrive together, so the profile is not
    // written twice.
    if (g_runin.completed.exchange(true)) {
        return;  // the end of this run was recorded already
    }
    // With a state fault the stored counts cannot be relied on, so no profile is written and no
    // state file removed; only the fault screen and the hand-over follow.
    if (runin_state_fault() != nullptr) {
        stateFailureScreen();
        if (runin_arm_timer(kHandOverSeconds, startPmqServer) != 0) {
            perror("setitimer");
        }
        return;
    }
    const int total = readStateKey(RUNIN_TOTAL_COUNT);
    runin_test_item_t* slot = chargingSlot();
    // A slot that was never counted as run gets no section of its own, but the completion is still
    // written.
    if (slot != nullptr && slot->testCount != 0) {
        const char* name = slot->textItem != nullptr ? slot->textItem : "";
        runin_write_profile_section(total, name, slot->testCount, slot->testFailedCount,
                                    checkTestResult(name, slot->testFailedCount, slot->testCount), true);
        g_runin.currentFailures.store(0);
    }
    runin_write_profile_completion();
    // Either an earlier item's failure or that of the charging slot itself is enough for the red
    // screen.
    if (g_runin.countFailedItems.load() > 0 || (slot != nullptr && slot->testFailedCount > 0)) {
        failureScreen();
    } else {
        passScreen();
    }
    writeStateKey(RUNIN_TEST_FINISH, 1);
    removeStateFiles();
    unlink(keyroot::resolve(runin_state_files[RUNIN_FILE_TEST_INDEX]).c_str());
    unlink(keyroot::resolve(runin_state_files[RUNIN_FILE_REBOOT_AFTER]).c_str());
    if (runin_arm_timer(kHandOverSeconds, startPmqServer) != 0) {
        perror("setitimer");
    }
}

// Records the two starting values from which checkRtcTimer derives its budget, so it has to run
// before that. Calling it again would restart the allowance.
void writeChargingData()
{
    const int rtcStart = rtcSeconds();
    const int batChg = runin_battery_capacity();
    writeStateKey(RUNIN_RTC_START, rtcStart);
    writeStateKey(RUNIN_BAT_CHG, batChg);
    runin_log_ui("[UI]rtc_start = %d\n", rtcStart);
    runin_log_ui("[UI]bat_chg = %d\n", batChg);
}
