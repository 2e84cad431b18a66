/*
 * Drives the power lifecycle from a table with one row of function pointers per state. Each call
 * of lifecycleManagerCyclicFunc makes one step: the current row's rule names the next state, and
 * only a change runs actions. The global lifecycleManager holds the current state, while the
 * counters behind the rules live with the rules themselves.
 */
#include "lifecycle_manager.h"

#include "lifecycle_states.h"
#include "logging.h"

lifecycle_manager::LifecycleManager lifecycleManager;

namespace lifecycle_manager {

// Indexed by state.
const LifecycleStateConfigEntry LifecycleManagerConfig::lifecycleStateConfig[LifecycleStateCount] = {
    {onEnterPowerOffCharging, onExitPowerOffCharging, getNextStateAfterPowerOffCharging},
    {onEnterPowerOff, onExitPowerOff, getNextStateAfterPowerOff},
    {onEnterStartUp, onExitStartUp, getNextStateAfterStartUp},
    {onEnterStartUpCharging, onExitStartUpCharging, getNextStateAfterStartUpCharging},
    {onEnterStartUpMain, onExitStartUpMain, getNextStateAfterStartUpMain},
    {onEnterRunCharging, onExitRunCharging, getNextStateAfterRunCharging},
    {onEnterRunMain, onExitRunMain, getNextStateAfterRunMain},
    {onEnterSuspendCharging, onExitSuspendCharging, getNextStateAfterSuspendCharging},
    {onEnterSuspendMain, onExitSuspendMain, getNextStateAfterSuspendMain},
    {onEnterSoftSuspendCharging, onExitSoftSuspendCharging, getNextStateAfterSoftSuspendCharging},
    {onEnterSoftSuspendMain, onExitSoftSuspendMain, getNextStateAfterSoftSuspendMain},
    {onEnterPrepareForSuspend, onExitPrepareForSuspend, getNextStateAfterPrepareForSuspend},
};

// The index is not checked, so state must be below LifecycleStateCount.
const LifecycleStateConfigEntry& LifecycleManagerConfig::getLifecycleStateConfig(uint32_t state)
{
    return lifecycleStateConfig[state];
}

// Starting in PowerOff makes the first step choose StartUp and run onExitPowerOff, which does the
// initialisation; onEnterPowerOff does not run at start.
LifecycleManager::LifecycleManager() : state(PowerOff) {}

void LifecycleManager::cyclicFunc()
{
    const LifecycleStateConfigEntry& row = LifecycleManagerConfig::getLifecycleStateConfig(state);
    log_debug(LOG_MODULE_LIFECYCLE_MANAGER, "cyclicFunc");
    // Ask the rule just once per step: rules advance counters and may queue a screen.
    const uint32_t next = row.getNextStateAfter();
    if (next == state) {
        return;
    }
    log_debug(LOG_MODULE_LIFECYCLE_MANAGER, "changing lifecycle state: %d -> %d", static_cast<int>(state),
              static_cast<int>(next));
    row.onExit();
    LifecycleManagerConfig::getLifecycleStateConfig(next).onEnter();
    // Stored last, so getState still reports the old state while an entry action blocks.
    state = next;
}

}  // namespace lifecycle_manager

void* lifecycleManagerCyclicFunc(void* arg)
{
    (void)arg;
    lifecycleManager.cyclicFunc();
    return nullptr;
}
