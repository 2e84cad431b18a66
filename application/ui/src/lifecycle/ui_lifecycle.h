// The UI's side of the power lifecycle: one hook per lifecycle moment. The
// hooks build the whole UI once, start and stop the UI thread around a
// suspend, switch the state handler between run, soft suspend and suspend,
// and run the charging screen while the key charges before the UI exists.
// All run on the lifecycle thread.
#pragma once

void uiOnExitPowerOff(void);
void uiOnEnterPowerOff(void);
void uiOnEnterStartUpWhenCharging(void);
void uiOnEnterRunCharging(void);
void uiOnExitRunCharging(void);
void uiOnEnterStartUpMain(void);
// The bring-up: windows, activities, state table, first page, UI thread.
void uiOnExitStartUpMain(void);
void uiOnEnterRunMain(void);
// Returns once the UI thread has cleaned up and shown the lock screen.
void uiOnEnterPrepareForSuspend(void);
// Stops the UI thread.
void uiOnEnterSuspendMain(void);
// Starts the UI thread again.
void uiOnExitSuspendMain(void);
void uiOnEnterSoftSuspendMain(void);

// The UI thread's cycle: one non-blocking pass of the main window's event
// loop.
void* uiMainThread(void* arg);
// The running UI thread's id; 0 while there is none.
unsigned long uiMainThreadId(void);

