// Change events: pages register a listener with a type mask and an action
// mask; producers on any thread queue events, which are delivered in queue
// order on the UI thread by a dispatcher posted as a window time-out.
#pragma once

#include "info_manager.h"

#include <stdint.h>

enum EventNotifyType : uint32_t {
    EC_RKE = 1,
    EC_CLOCK = 4,
    EC_BATT = 8,
    EC_CONNECTION = 16,
    EC_TIME_REFRESH = 32,
    EC_RCP_TIME_OUT = 64,
};

struct EventNotifyRegistration {
    void* owner;
    uint32_t type_mask;
    uint32_t action_mask;
    event_notify_callback_t callback;
    EventNotifyRegistration* next;
    // Unregistered during a delivery round: skipped, freed when the
    // outermost round ends.
    bool removed;
};

struct PendingEvent {
    uint32_t type;
    uint32_t action;
    intptr_t argument;
    PendingEvent* next;
};

// 0; merges into the registration of the same owner and callback.
int register_event_notify(void* owner, uint32_t types, uint32_t actions, event_notify_callback_t callback);
// 0; clears those bits, frees the registration when both masks are 0.
int unregister_event_notify(void* owner, uint32_t types, uint32_t actions, event_notify_callback_t callback);
// Queues an event and posts the dispatcher. For EC_RKE a non-zero argument
// points to a 400-byte update record: the event carries its own copy, which
// the listeners get and which is freed after delivery. A time refresh
// already pending takes the place of a new one (clock ticks are each
// kept); a new record of a section whose frame is its whole state (central
// locking, range, tyres, configuration, position, vehicle version, software
// version) replaces the record of that section's pending event.
void add_event_notify(uint32_t type, uint32_t action, intptr_t argument);
// The window time-out that delivers the queued events, for a share of one
// pass of the UI thread's loop; what is left goes on in the next pass. 0.
int eventLoopDispatcher(int data);
void pause_event_delivery();
void resume_event_delivery();
void notify_clock_events();
void dispatch_pending_events();
