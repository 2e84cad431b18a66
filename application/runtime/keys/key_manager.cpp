/*
 * Delivers logical key events to registered callbacks and adds long presses for the on/off and
 * back keys. A press starts the key's timer and a release stops it, while a background thread
 * waits for expired timers and reports each as EVENT_LONG_PRESS. Callbacks therefore run either on
 * the thread that delivered the key or on the manager's own. The lock guards the maps, timers and
 * callback set, but is released before callbacks are called. The constructor starts the thread and
 * the destructor ends it.
 */
#include "key_manager.h"

#include "logging.h"

#include <directfb.h>

#include <algorithm>
#include <vector>

namespace {

// Window-event types of the main window's key handlers.
constexpr struct {
    int type;
    Event event;
} kEventTypes[] = {
    {DWET_KEYDOWN, EVENT_PRESS},
    {DWET_KEYUP, EVENT_RELEASE},
};

constexpr struct {
    int code;
    Key key;
} kKeyCodes[] = {
    {KeyManager::KEY_CODE_ON_OFF, KEY_ON_OFF},
    {KeyManager::KEY_CODE_BACK, KEY_BACK},
};

// The thread looks at running_ only between waits, so this value bears on how long deinit may
// block in its join.
constexpr int kThreadWaitMs = 250;

}  // namespace

KeyManager& KeyManager::getInstance()
{
    // Built on the first call, which C++ makes thread-safe, and destroyed at process exit, where
    // the destructor runs deinit.
    static KeyManager instance;
    return instance;
}

KeyManager::KeyManager()
{
    init();
}

KeyManager::~KeyManager()
{
    deinit();
}

int KeyManager::init()
{
    return init(DEFAULT_KEY_ON_OFF_TIMEOUT_MS, DEFAULT_KEY_BACK_TIMEOUT_MS);
}

// Can be called again on a live manager, for instance to change the timeouts: the tables are
// rebuilt and the running thread is kept. Callbacks are dropped as well, so they have to be
// registered after this call.
int KeyManager::init(long onOffMs, long backMs)
{
    log_debug(LOG_MODULE_KEY_MANAGER, "%s", "init");
    {
        std::lock_guard<std::mutex> guard(lock_);
        keyCodes_.clear();
        for (const auto& k : kKeyCodes) {
            keyCodes_.emplace(k.code, k.key);
        }
        eventTypes_.clear();
        for (const auto& e : kEventTypes) {
            eventTypes_.emplace(e.type, e.event);
        }
        // emplace leaves an existing entry alone, so the old one is erased first.
        longPressTimers_.erase(KEY_ON_OFF);
        longPressTimers_.emplace(KEY_ON_OFF, onOffTimer_.init(onOffMs));
        timerGroup_.add(onOffTimer_);
        longPressTimers_.erase(KEY_BACK);
        longPressTimers_.emplace(KEY_BACK, backTimer_.init(backMs));
        timerGroup_.add(backTimer_);
        callbacks_.clear();
    }
    if (running_.load()) {
        return 0;
    }
    // Set before the thread exists, because run leaves as soon as it sees false; a failed start
    // takes it back.
    running_.store(true);
    const int err = pthread_create(&thread_, nullptr, &KeyManager::run, this);
    if (err != 0) {
        running_.store(false);
        threadStarted_ = false;
        log_error(LOG_MODULE_KEY_MANAGER, "failed to create thread (%d)", err);
        return -1;
    }
    threadStarted_ = true;
    return 0;
}

int KeyManager::deinit()
{
    log_debug(LOG_MODULE_KEY_MANAGER, "%s", "deinit");
    running_.store(false);
    {
        std::lock_guard<std::mutex> guard(lock_);
        for (auto& entry : longPressTimers_) {
            entry.second->stop();
        }
    }
    // The lock is already released here. The thread takes it in fireLongPresses, so joining while
    // holding it would deadlock.
    if (threadStarted_) {
        // Cleared so that a second deinit, such as the destructor's after an explicit call, does
        // not join the same thread again.
        threadStarted_ = false;
        // A long-press callback may tear the manager down from its own thread.
        if (pthread_equal(thread_, pthread_self())) {
            // A thread cannot join itself. Detached, it frees its resources once the callback
            // returns and the loop ends.
            pthread_detach(thread_);
        } else {
            pthread_join(thread_, nullptr);
        }
    }
    return 0;
}

int KeyManager::handleKeyEvent(Key key, Event event)
{
    log_debug(LOG_MODULE_KEY_MANAGER, "[%s] key %d event %d", "handleKeyEvent", key, event);
    {
        std::lock_guard<std::mutex> guard(lock_);
        // Keys without a timer, such as KEY_BUTTON_1, skip this block and go straight to the
        // callbacks.
        const auto it = longPressTimers_.find(key);
        if (it != longPressTimers_.end()) {
            if (event == EVENT_PRESS) {
                if (key == KEY_ON_OFF) {
                    log_info(LOG_MODULE_KEY_MANAGER, "$p1$");
                }
                it->second->start();
            } else if (event == EVENT_RELEASE) {
                if (key == KEY_ON_OFF) {
                    log_info(LOG_MODULE_KEY_MANAGER, "$p0$");
                }
                it->second->stop();
            }
        }
    }
    // Outside the block above, since fireKeyEvent takes the same non-recursive lock. The press is
    // delivered at once, so a long press comes in addition to it and does not replace it.
    return fireKeyEvent(key, event);
}

int KeyManager::fireKeyEvent(Key key, Event event)
{
    // Called without the lock, so a callback may register another or deliver
    // a key event itself.
    std::vector<key_event_callback_t> callbacks;
    {
        std::lock_guard<std::mutex> guard(lock_);
        // Works on a copy, so a callback registered during delivery first hears the next event.
        callbacks.assign(callbacks_.begin(), callbacks_.end());
    }
    int sum = 0;
    for (key_event_callback_t cb : callbacks) {
        // Results are added up, so 1 and -1 give 0, the same as having no callbacks.
        sum += cb(key, event);
    }
    return sum;
}

void KeyManager::addKeyEventCallback(key_event_callback_t cb)
{
    log_debug(LOG_MODULE_KEY_MANAGER, "[%s] add callback %p", "addKeyEventCallback",
              reinterpret_cast<void*>(cb));
    if (cb == nullptr) {
        return;
    }
    std::lock_guard<std::mutex> guard(lock_);
    callbacks_.insert(cb);
}

Key KeyManager::keyForCode(int keyCode) const
{
    std::lock_guard<std::mutex> guard(lock_);
    const auto it = keyCodes_.find(keyCode);
    return it == keyCodes_.end() ? KEY_NONE : it->second;
}

Event KeyManager::eventForType(int windowEventType) const
{
    std::lock_guard<std::mutex> guard(lock_);
    const auto it = eventTypes_.find(windowEventType);
    return it == eventTypes_.end() ? EVENT_NONE : it->second;
}

std::size_t KeyManager::keyCodeCount() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return keyCodes_.size();
}

std::size_t KeyManager::eventTypeCount() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return eventTypes_.size();
}

std::size_t KeyManager::longPressTimerCount() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return longPressTimers_.size();
}

long KeyManager::longPressMs(Key key) const
{
    std::lock_guard<std::mutex> guard(lock_);
    const auto it = longPressTimers_.find(key);
    // 0 means the key has no long press.
    return it == longPressTimers_.end() ? 0 : it->second->timeoutMs();
}

void KeyManager::fireLongPresses(Timer* expired)
{
    // Sized by the key table, with the count test below keeping the loop inside it. Keys are
    // gathered under the lock and fired after it is released.
    Key keys[sizeof kKeyCodes / sizeof kKeyCodes[0]];
    std::size_t count = 0;
    {
        std::lock_guard<std::mutex> guard(lock_);
        // Stopped before the callbacks run, so a press that a callback delivers can start the
        // timer again without being cancelled here.
        expired->stop();
        for (const auto& entry : longPressTimers_) {
            if (entry.second == expired && count < sizeof keys / sizeof keys[0]) {
                keys[count++] = entry.first;
            }
        }
    }
    log_debug(LOG_MODULE_KEY_MANAGER, "[%s] long press timer expired", "run");
    for (std::size_t i = 0; i < count; ++i) {
        fireKeyEvent(keys[i], EVENT_LONG_PRESS);
    }
}

void* KeyManager::run(void* self)
{
    if (self == nullptr) {
        return nullptr;
    }
    KeyManager* km = static_cast<KeyManager*>(self);
    log_debug(LOG_MODULE_KEY_MANAGER, "[%s] enter (%p)", "run", self);
    while (km->running_.load()) {
        // The group's timer set is filled before this thread starts and
        // never changes afterwards, so it is read here without the lock.
        // A thread held up past several expiries reports them in the
        // order they fell due.
        const std::set<Timer*>& expired = km->timerGroup_.expired(kThreadWaitMs);
        // The set is ordered by address, not by time, so its timers are copied to a vector that
        // can be sorted by due time.
        std::vector<Timer*> due(expired.begin(), expired.end());
        std::sort(due.begin(), due.end(), [](const Timer* a, const Timer* b) { return a->dueNs() < b->dueNs(); });
        for (Timer* t : due) {
            km->fireLongPresses(t);
        }
    }
    log_debug(LOG_MODULE_KEY_MANAGER, "[%s] leave (%p)", "run", self);
    return nullptr;
}
