// The lock screen before a suspend. The lifecycle thread hands the work to
// the UI thread in two posted steps (clean-up, then the lock screen) and
// waits on gUiCtl's condition after each; the UI thread sets a done flag
// under gUiCtl's mutex and signals, so a spurious wake-up does not end the
// wait early.
#pragma once

#include <stdint.h>

struct uiCtl_t;

// Lifecycle thread: returns when the lock screen is up.
void prepare_lockscreen_before_suspend(void);

// UI thread, posted as window time-outs; both signal gUiCtl when done.
int cleanStateBeforeSuspend(int arg);
int startLockScreenActivity(int arg);

// Leaves the lock screen for the page behind it.
void stopLockScreenActivity(struct uiCtl_t* ctl);

void setLockScreenPosition(void);
void setLockScreenBackground(int on);
void setPowerOffBackground(void);
void updateHeroStateBeforeSuspending(void);

// Reopen-after-lock bytes of the precondition, temperature and battery-low
// overlays, and the first-suspend byte (for tests).
uint8_t lockScreenReopenPending(int state);
uint8_t isFirstSuspend(void);
