// The power lifecycle: a table-driven state machine stepped every 10 ms by
// the lifecycle thread. Each state has a rule that picks the next state and
// an entry and an exit action; a change runs the old state's exit, then the
// new state's entry, and entry actions may block (suspend, power-off).
#pragma once

#include <stdint.h>

namespace lifecycle_manager {

enum LifecycleState : uint32_t {
    PowerOffCharging = 0,
    PowerOff = 1,
    StartUp = 2,
    StartUpCharging = 3,
    StartUpMain = 4,
    RunCharging = 5,
    RunMain = 6,
    SuspendCharging = 7,
    SuspendMain = 8,
    SoftSuspendCharging = 9,
    SoftSuspendMain = 10,
    PrepareForSuspend = 11,
    LifecycleStateCount = 12,
};

struct LifecycleStateConfigEntry {
    void (*onEnter)();
    void (*onExit)();
    uint32_t (*getNextStateAfter)();
};

class LifecycleManager {
public:
    LifecycleManager();
    // One step: the current state's rule, and on a change its exit and the
    // next state's entry.
    void cyclicFunc();
    uint32_t getState() const { return state; }
    // For tests that step the rules from a given state.
    void setState(uint32_t s) { state = s; }

private:
    uint32_t state;
};

class LifecycleManagerConfig {
public:
    static const LifecycleStateConfigEntry lifecycleStateConfig[LifecycleStateCount];
    static const LifecycleStateConfigEntry& getLifecycleStateConfig(uint32_t state);
};

// Durations in lifecycle steps of 10 ms.
class LifecycleManagerTimings {
public:
    static uint32_t getPrepareForSuspendDuration() { return 200; }
    static uint32_t getMaxDischargingTime() { return 50; }
    static uint32_t getSuspendTimeInCharging() { return 1500; }
};

// The counters and flags the rules keep between steps, back to their values
// at start (for tests that step the rules).
void resetLifecycleCounters();

}  // namespace lifecycle_manager

extern lifecycle_manager::LifecycleManager lifecycleManager;

// The lifecycle thread's function: one step of lifecycleManager.
void* lifecycleManagerCyclicFunc(void* arg);
