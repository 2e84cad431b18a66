// The key manager: turns window key events of the main window and the
// vehicle's hard-key records into one stream of logical key events, hands
// each to every registered callback, and reports long presses of the on/off
// and back keys from its own thread.
#pragma once

#include "key_event.h"
#include "key_timer.h"
#include "key_timer_group.h"

#include <pthread.h>

#include <atomic>
#include <cstddef>
#include <map>
#include <mutex>
#include <set>

class KeyManager {
public:
    static constexpr int KEY_CODE_ON_OFF = 116;
    static constexpr int KEY_CODE_BACK = 104;
    static constexpr long DEFAULT_KEY_ON_OFF_TIMEOUT_MS = 4000;
    static constexpr long DEFAULT_KEY_BACK_TIMEOUT_MS = 2000;

    // Created on first use; its thread then runs until process end.
    static KeyManager& getInstance();
    virtual ~KeyManager();
    KeyManager(const KeyManager&) = delete;
    KeyManager& operator=(const KeyManager&) = delete;

    int init();
    // Sets the long-press times, rebuilds the maps, forgets every callback
    // and starts the thread unless it runs already.
    int init(long onOffMs, long backMs);
    int deinit();

    int handleKeyEvent(Key key, Event event);
    int fireKeyEvent(Key key, Event event);
    void addKeyEventCallback(key_event_callback_t cb);

    // Look-ups for the window-event entry; unknown values give 0 and are
    // never added to the maps.
    Key keyForCode(int keyCode) const;
    Event eventForType(int windowEventType) const;

    // Sizes of the maps, to show that look-ups leave them alone.
    std::size_t keyCodeCount() const;
    std::size_t eventTypeCount() const;
    std::size_t longPressTimerCount() const;
    // The key's long-press time in milliseconds; 0 for a key without one.
    long longPressMs(Key key) const;
    bool isRunning() const { return running_.load(); }

    static void* run(void* self);

private:
    KeyManager();
    void fireLongPresses(Timer* expired);

    // Registration normally ends before key events flow, but the MCU link
    // starts before the UI registers its callback, so a hard key may arrive
    // during a registration; one lock keeps the set and maps consistent.
    mutable std::mutex lock_;
    std::set<key_event_callback_t> callbacks_;
    std::map<int, Key> keyCodes_;
    std::map<int, Event> eventTypes_;
    std::map<Key, Timer*> longPressTimers_;
    Timer onOffTimer_;
    Timer backTimer_;
    TimerGroup timerGroup_;
    pthread_t thread_{};
    bool threadStarted_ = false;
    std::atomic<bool> running_{false};
};
