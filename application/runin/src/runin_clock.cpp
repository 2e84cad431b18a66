/*
 * Hands out one time and one interruptible wait, served either by the steady clock or by a
 * counter. One mutex guards the mode, the counter, the hook and the stop flag. A real wait sleeps
 * on the condition variable until its deadline or a stop; a virtual one moves the counter on, then
 * drops the lock to call the hook. Switching clocks changes neither the stop flag nor the counter,
 * so a stop holds until it is resumed and virtual time carries on where it left off.
 */
#include "runin_clock.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

std::mutex g_mutex;
std::condition_variable g_wake;
bool g_stopped = false;
bool g_virtual = false;
int64_t g_virtualNow = 0;
void (*g_onAdvance)(int64_t) = nullptr;

int64_t realNow()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Moves virtual time to at least t and tells the test, outside the lock.
bool advanceTo(std::unique_lock<std::mutex>& lock, int64_t t)
{
    if (t > g_virtualNow) {
        g_virtualNow = t;
    }
    // Both are copied while the lock is held. The hook runs without it, so it may itself call this
    // clock without deadlocking.
    const int64_t now = g_virtualNow;
    void (*hook)(int64_t) = g_onAdvance;
    lock.unlock();
    if (hook != nullptr) {
        hook(now);
    }
    // Lets the other threads of the run take their turn, as real time would.
    std::this_thread::sleep_for(std::chrono::microseconds(100));
    lock.lock();
    return !g_stopped;
}

}  // namespace

int64_t runin_now_ms()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_virtual ? g_virtualNow : realNow();
}

bool runin_sleep_ms(int64_t ms)
{
    std::unique_lock<std::mutex> lock(g_mutex);
    if (g_stopped) {
        return false;
    }
    if (g_virtual) {
        // A negative wait counts as 0, so virtual time cannot run backwards, yet the hook is still
        // called.
        return advanceTo(lock, g_virtualNow + (ms > 0 ? ms : 0));
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms > 0 ? ms : 0);
    // The predicate ignores spurious wake-ups, so the wait ends only at the deadline or on a stop;
    // the flag then tells which.
    g_wake.wait_until(lock, until, [] { return g_stopped; });
    return !g_stopped;
}

bool runin_clock_is_virtual()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_virtual;
}

void runin_use_virtual_clock(void (*onAdvance)(int64_t nowMs))
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_virtual = true;
    g_onAdvance = onAdvance;
}

void runin_use_real_clock()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_virtual = false;
    g_onAdvance = nullptr;
}

void runin_clock_stop()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_stopped = true;
    g_wake.notify_all();
}

void runin_clock_resume()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_stopped = false;
}

bool runin_clock_stopped()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_stopped;
}
