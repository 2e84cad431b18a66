/*
 * Gives out the one Toolkit record, takes and releases its lock for public calls, and counts those
 * calls by function name while tracing is on. A CallLock traces first and locks second, so the
 * short trace lock is already free when it waits for the toolkit lock. The counts have a mutex of
 * their own.
 */
#include "toolkit.h"

#include <lite/test_hooks.h>

#include <map>
#include <string>

namespace lite {

namespace {

std::atomic<bool> gTracing{false};

std::mutex& traceMutex()
{
    static std::mutex m;
    return m;
}

std::map<std::string, int>& traceCounts()
{
    static std::map<std::string, int> counts;
    return counts;
}

}  // namespace

Toolkit& toolkit()
{
    static Toolkit t;
    return t;
}

CallLock::CallLock(const char* function)
{
    traceCall(function);
    lock();
}

// The noCancel_ member is destroyed after this body, so cancellation returns only once the lock is
// free.
CallLock::~CallLock()
{
    if (held_) {
        toolkit().mutex.unlock();
    }
}

void CallLock::unlock()
{
    if (held_) {
        held_ = false;
        toolkit().mutex.unlock();
    }
}

void CallLock::lock()
{
    if (!held_) {
        toolkit().mutex.lock();
        held_ = true;
    }
}

void traceCall(const char* function)
{
    if (!gTracing.load(std::memory_order_relaxed)) {
        return;
    }
    SmallLock g(traceMutex());
    ++traceCounts()[function];
}

}  // namespace lite

extern "C" {

void lite_test_trace_enable(int enable)
{
    lite::gTracing.store(enable != 0);
}

void lite_test_trace_reset(void)
{
    lite::SmallLock g(lite::traceMutex());
    lite::traceCounts().clear();
}

int lite_test_trace_count(const char* function)
{
    if (function == nullptr) {
        return 0;
    }
    lite::SmallLock g(lite::traceMutex());
    const auto it = lite::traceCounts().find(function);
    return it == lite::traceCounts().end() ? 0 : it->second;
}

}  // extern "C"
