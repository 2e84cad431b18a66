#include "im_events.h"

#include "logging.h"

#include <lite/event_loop.h>

#include <stdlib.h>
#include <string.h>

#include <chrono>

// A flood of vehicle data must not hold the UI thread past its budget, so
// delivery is bounded twice. Queueing folds an event into a pending one that
// it supersedes: a time refresh that reads the current state when
// delivered, or a vehicle section whose frame is the whole of its state, whose pending
// event then carries the newer record. And a dispatcher run delivers only
// for its share of one pass of the UI thread's loop: the rest goes back to
// the head of the list and a continuation, posted from inside the pass, runs
// in the next one; until it has run, the other runs posted by queueing leave
// the list to it, so that one pass delivers one share.
namespace {

// Of the UI thread's 2 s budget a pass.
constexpr std::chrono::milliseconds kDeliveryShare{250};
// The data of the dispatcher run that goes on with a delivery cut short;
// runs posted by queueing carry 0.
constexpr int kContinuation = 1;

// Sections of which a frame carries the whole state: a newer one makes an
// older one pending for the same listeners worthless. Sections whose frames
// are items of a list (service items, check-control messages, climate
// timers by id) or answers and status steps (hard key, parking, connection,
// acknowledgements) are never folded.
constexpr update_request_action_t kWholeStateSections[] = {UR_CL,    UR_RANGE, UR_TIRE, UR_CONFIG,
                                                           UR_COORD, UR_VV,    UR_SWV};

bool isWholeStateSection(uint32_t action)
{
    for (update_request_action_t section : kWholeStateSections) {
        if (section == action) {
            return true;
        }
    }
    return false;
}

// Folds the event into one still pending that it supersedes; false when it
// has to be queued. Under the pending-list mutex.
bool foldIntoPending(InfoManager& im, uint32_t type, uint32_t action, intptr_t argument)
{
    const bool refresh = type == EC_TIME_REFRESH && argument == 0;
    const bool section = type == EC_RKE && argument != 0 && isWholeStateSection(action);
    if (!refresh && !section) {
        return false;
    }
    for (PendingEvent* e = im.pending; e != nullptr; e = e->next) {
        if (e->type != type || e->action != action) {
            continue;
        }
        if (refresh && e->argument == 0) {
            return true;
        }
        if (section && e->argument != 0) {
            memcpy(reinterpret_cast<void*>(e->argument), reinterpret_cast<const void*>(argument),
                   sizeof(up_all_t_tag));
            return true;
        }
    }
    return false;
}

// Delivery rounds in progress on the delivering thread; only touched under
// the registration mutex.
int g_roundDepth = 0;

bool matches(const EventNotifyRegistration& r, const PendingEvent& e)
{
    if (r.removed || r.callback == nullptr || (r.type_mask & e.type) == 0) {
        return false;
    }
    return e.action == 0 || r.action_mask == 0 || (r.action_mask & e.action) != 0;
}

void freeEvent(PendingEvent* e)
{
    if (e->type == EC_RKE && e->argument != 0) {
        free(reinterpret_cast<void*>(e->argument));
    }
    delete e;
}

// Unlinks and frees the registrations unregistered during the round that
// just ended. Under the registration mutex.
void sweepRemoved(InfoManager& im)
{
    EventNotifyRegistration** link = &im.listeners;
    while (*link != nullptr) {
        EventNotifyRegistration* r = *link;
        if (r->removed) {
            *link = r->next;
            delete r;
        } else {
            link = &r->next;
        }
    }
}

void deliver(InfoManager& im, const PendingEvent& e)
{
    std::lock_guard<std::recursive_mutex> lock(im.registration_mutex);
    ++g_roundDepth;
    for (EventNotifyRegistration* r = im.listeners; r != nullptr;) {
        // Taken before the call: a registration the listener unregisters
        // stays linked, marked, until the round ends, so next stays valid.
        // One it adds goes to the tail and is reached in this round unless
        // the listener was the last.
        EventNotifyRegistration* next = r->next;
        if (matches(*r, e)) {
            r->callback(r->owner, e.type, e.action, e.argument);
        }
        r = next;
    }
    if (--g_roundDepth == 0) {
        sweepRemoved(im);
    }
}

// Puts events back at the head of the pending list, ahead of the events
// queued meanwhile.
void requeueAtHead(InfoManager& im, PendingEvent* first)
{
    if (first == nullptr) {
        return;
    }
    PendingEvent* last = first;
    while (last->next != nullptr) {
        last = last->next;
    }
    std::lock_guard<std::mutex> lock(im.pending_mutex);
    last->next = im.pending;
    im.pending = first;
}

}  // namespace

int register_event_notify(void* owner, uint32_t types, uint32_t actions, event_notify_callback_t callback)
{
    InfoManager& im = *getInfoManager();
    std::lock_guard<std::recursive_mutex> lock(im.registration_mutex);
    EventNotifyRegistration** link = &im.listeners;
    for (; *link != nullptr; link = &(*link)->next) {
        EventNotifyRegistration* r = *link;
        if (!r->removed && r->owner == owner && r->callback == callback) {
            r->type_mask |= types;
            r->action_mask |= actions;
            return 0;
        }
    }
    *link = new EventNotifyRegistration{owner, types, actions, callback, nullptr, false};
    return 0;
}

int unregister_event_notify(void* owner, uint32_t types, uint32_t actions, event_notify_callback_t callback)
{
    InfoManager& im = *getInfoManager();
    std::lock_guard<std::recursive_mutex> lock(im.registration_mutex);
    for (EventNotifyRegistration** link = &im.listeners; *link != nullptr; link = &(*link)->next) {
        EventNotifyRegistration* r = *link;
        if (r->removed || r->owner != owner || r->callback != callback) {
            continue;
        }
        r->type_mask &= ~types;
        r->action_mask &= ~actions;
        if (r->type_mask == 0 && r->action_mask == 0) {
            if (g_roundDepth > 0) {
                r->removed = true;
            } else {
                *link = r->next;
                delete r;
            }
        }
        break;
    }
    return 0;
}

void add_event_notify(uint32_t type, uint32_t action, intptr_t argument)
{
    log_warn(LOG_MODULE_INFO_MANAGER, "[%s]event_type = %x action = %x ", __func__, type, action);
    InfoManager& im = *getInfoManager();
    {
        std::lock_guard<std::mutex> lock(im.pending_mutex);
        if (foldIntoPending(im, type, action, argument)) {
            return;
        }
    }
    if (type == EC_RKE && argument != 0) {
        void* copy = malloc(sizeof(up_all_t_tag));
        if (copy == nullptr) {
            log_error(LOG_MODULE_INFO_MANAGER, "[%s]no memory for the update record", __func__);
            return;
        }
        memcpy(copy, reinterpret_cast<const void*>(argument), sizeof(up_all_t_tag));
        argument = reinterpret_cast<intptr_t>(copy);
    }
    PendingEvent* e = new PendingEvent{type, action, argument, nullptr};
    {
        std::lock_guard<std::mutex> lock(im.pending_mutex);
        // Another producer may have queued the same kind meanwhile.
        if (foldIntoPending(im, type, action, argument)) {
            freeEvent(e);
            return;
        }
        PendingEvent** tail = &im.pending;
        while (*tail != nullptr) {
            tail = &(*tail)->next;
        }
        *tail = e;
    }
    dispatch_pending_events();
}

int eventLoopDispatcher(int data)
{
    InfoManager& im = *getInfoManager();
    if (data == kContinuation) {
        im.delivery_continues.store(0);
    } else if (im.delivery_continues.load() != 0) {
        return 0;
    }
    const auto shareEnds = std::chrono::steady_clock::now() + kDeliveryShare;
    PendingEvent* taken = nullptr;
    {
        std::lock_guard<std::mutex> lock(im.pending_mutex);
        taken = im.pending;
        im.pending = nullptr;
    }
    while (taken != nullptr) {
        if (im.delivery_paused.load(std::memory_order_relaxed) != 0) {
            requeueAtHead(im, taken);
            break;
        }
        PendingEvent* e = taken;
        taken = e->next;
        deliver(im, *e);
        freeEvent(e);
        if (taken != nullptr && std::chrono::steady_clock::now() >= shareEnds) {
            requeueAtHead(im, taken);
            im.delivery_continues.store(1);
            int id = 0;
            if (lite_enqueue_window_timeout(0, eventLoopDispatcher, kContinuation, &id) != DFB_OK) {
                im.delivery_continues.store(0);
            }
            break;
        }
    }
    return 0;
}

void pause_event_delivery()
{
    getInfoManager()->delivery_paused.store(1, std::memory_order_relaxed);
}

void resume_event_delivery()
{
    getInfoManager()->delivery_paused.store(0, std::memory_order_relaxed);
    dispatch_pending_events();
}

void notify_clock_events()
{
    add_event_notify(EC_CLOCK, 0, 0);
    add_event_notify(EC_TIME_REFRESH, 0, 0);
}

void dispatch_pending_events()
{
    if (getInfoManager()->delivery_paused.load(std::memory_order_relaxed) != 0) {
        return;
    }
    int id = 0;
    lite_enqueue_window_timeout(0, eventLoopDispatcher, 0, &id);
}
