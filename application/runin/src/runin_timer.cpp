#include "runin_timer.h"

#include "runin_clock.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

std::mutex g_mutex;
std::condition_variable g_changed;
std::thread g_thread;
bool g_stopping = false;
bool g_pending = false;
unsigned g_generation = 0;
int64_t g_deadline = 0;
void (*g_fn)() = nullptr;

void timerThread()
{
    std::unique_lock<std::mutex> lock(g_mutex);
    for (;;) {
        g_changed.wait(lock, [] { return g_stopping || g_pending; });
        if (g_stopping) {
            return;
        }
        const unsigned generation = g_generation;
        const int64_t deadline = g_deadline;
        if (runin_clock_is_virtual()) {
            lock.unlock();
            const bool running = runin_sleep_ms(deadline - runin_now_ms());
            lock.lock();
            if (!running) {
                // The run is being stopped: the timer is dropped, and the
                // thread stays until runin_stop_timer ends it, so that it is
                // always joined and the next run's timer always has a thread.
                if (g_generation == generation) {
                    g_pending = false;
                }
                continue;
            }
        } else {
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadline - runin_now_ms());
            g_changed.wait_until(lock, until, [generation] { return g_stopping || g_generation != generation; });
        }
        if (g_stopping) {
            return;
        }
        if (g_generation != generation || !g_pending) {
            continue;  // re-armed or dropped meanwhile
        }
        g_pending = false;
        void (*fn)() = g_fn;
        lock.unlock();
        fn();
        lock.lock();
    }
}

}  // namespace

int runin_arm_timer(int seconds, void (*fn)())
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // A handler that arms while the run is being stopped would otherwise
    // start a timer thread nobody joins, which fires after the stop; its arm
    // is dropped like the pending timer.
    if (runin_clock_stopped()) {
        return 0;
    }
    if (!g_thread.joinable()) {
        g_stopping = false;
        try {
            g_thread = std::thread(timerThread);
        } catch (const std::system_error&) {
            return -1;
        }
    }
    g_deadline = runin_now_ms() + static_cast<int64_t>(seconds) * 1000;
    g_fn = fn;
    g_pending = true;
    ++g_generation;
    g_changed.notify_all();
    return 0;
}

void runin_stop_timer()
{
    std::thread t;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_stopping = true;
        g_pending = false;
        g_changed.notify_all();
        t = std::move(g_thread);
    }
    if (t.joinable() && t.get_id() != std::this_thread::get_id()) {
        t.join();
    } else if (t.joinable()) {
        t.detach();
    }
}
