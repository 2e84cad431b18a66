// The entry and exit actions and next-state rules of the lifecycle's states.
#pragma once

#include <stdint.h>

namespace lifecycle_manager {

// Declares twelve states as free functions, three to a state: one run on entry, one on exit, and
// one that returns the number of the state to follow. None takes an argument, so whatever a rule
// decides on must come from state held elsewhere.
void onEnterPowerOffCharging();
void onExitPowerOffCharging();
// The result is a bare uint32_t, so the compiler does not catch a number that matches no state.
uint32_t getNextStateAfterPowerOffCharging();
void onEnterPowerOff();
void onExitPowerOff();
uint32_t getNextStateAfterPowerOff();
void onEnterStartUp();
void onExitStartUp();
uint32_t getNextStateAfterStartUp();
void onEnterStartUpCharging();
void onExitStartUpCharging();
uint32_t getNextStateAfterStartUpCharging();
void onEnterStartUpMain();
void onExitStartUpMain();
uint32_t getNextStateAfterStartUpMain();
void onEnterRunCharging();
void onExitRunCharging();
uint32_t getNextStateAfterRunCharging();
void onEnterRunMain();
void onExitRunMain();
uint32_t getNextStateAfterRunMain();
void onEnterSuspendCharging();
void onExitSuspendCharging();
uint32_t getNextStateAfterSuspendCharging();
void onEnterSuspendMain();
void onExitSuspendMain();
uint32_t getNextStateAfterSuspendMain();
void onEnterSoftSuspendCharging();
void onExitSoftSuspendCharging();
uint32_t getNextStateAfterSoftSuspendCharging();
void onEnterSoftSuspendMain();
void onExitSoftSuspendMain();
uint32_t getNextStateAfterSoftSuspendMain();
void onEnterPrepareForSuspend();
void onExitPrepareForSuspend();
uint32_t getNextStateAfterPrepareForSuspend();

}  // namespace lifecycle_manager
