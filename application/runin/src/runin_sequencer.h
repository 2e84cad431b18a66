// The run-in sequencer: the start-up decision, the test thread that runs the
// slots in order, the reboot, charging and discharging phases, the end of a
// run and the hand-over to the factory test server.
//
// A run survives reboots through the state files: the reboot test marks
// RUNIN_REBOOT_STATE and restarts the device, and the next start resumes
// from "test_process.txt" and RUNIN_TEST_IDX. The charging test, the last
// slot of every run, waits on the one-shot timer in 300 s ticks; the end of
// the run (section, completion block, screen, RUNIN_TEST_FINISH) and the
// hand-over happen once, on whichever thread reaches them first.
#pragma once

#include "runin_result.h"

// Called once when the run-in screen is built: decides between a finished
// run, a reboot restart and a fresh start, loads the slots and starts the
// test thread (after the discharging phase on a first start whose list names
// "Charger Ping").
void startRuninProcess();

// Thread bodies.
void test_thread_handler();
void sleepHandler();
void reboot_system();

// One slot: its loops, results and the state files of the reboot test.
void updateTestingScreen(int slot);

// The item of a test id: ids 0 to 22 through the item table, 23 the charging
// test; any other id gives RESULT_FAIL.
int testingItemFunction(int id);

// An item function of the table; a null entry gives RESULT_FAIL.
using runin_item_fn = runin_result_t (*)(int id);
extern const runin_item_fn runin_item_table[23];
// Tests play items of their own: a function that gives 0 for an id leaves
// the id to the table.
void runin_set_item_player(int (*player)(int id));

// Reboot test (id 16): starts reboot_system and passes.
runin_result_t runin_SysStateReboot(int id);
runin_result_t runin_SysStateTestMain(int id);

// Charging test.
int chargingTimeRemainder();
int checkChargingCapacity();
int checkRtcTimer();
void chargingCapacityHandler();
void chargingTestResult();
void writeChargingData();

// Discharging phase.
void dischargingTimeRemainder();
int checkDischargingCapacity();
void dischargingCapacityHandler();

// Hand-over to pmq once USB is connected.
void startPmqServer();

// Power-off notification to the MCU (state 0 with capacity and health).
void sendPowerOffNotification();

// End screens.
void passScreen();
void failureScreen();
// The end of a run that could not keep its state (runin_state_fault).
void stateFailureScreen();

// Starts the test thread (and, in high/low-temperature mode, the sleep
// thread), each at most once.
void runin_start_threads();

// Starts reboot_system unless one is already there.
void runin_start_reboot_thread();

// Stops the run: every wait wakes, the timer is dropped and the test,
// sleep, reboot and timer threads are joined. For the program's exit and for
// tests, which then reset the run state and start again as after a reboot.
void runin_stop_run();
