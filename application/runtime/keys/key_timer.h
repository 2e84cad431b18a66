// A one-shot long-press timer on a timerfd. The descriptor is never read:
// it stays readable from expiry until the timer is re-armed or disarmed.
#pragma once

#include <stdint.h>
#include <sys/select.h>
#include <time.h>

#include <atomic>

class Timer {
public:
    Timer() = default;
    virtual ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // Creates the descriptor on first use and sets the time-out; returns this.
    Timer* init(long ms);
    int start();
    int stop();
    bool isExpired(int ms);
    static bool isExpired(int maxFd, fd_set* set, int ms);
    int getTimer() const { return timer_.load(); }
    // The time-out init set, in milliseconds.
    long timeoutMs() const { return value_.it_value.tv_sec * 1000 + value_.it_value.tv_nsec / 1000000L; }
    // When the last start falls due, on the monotonic clock (ns).
    int64_t dueNs() const { return dueNs_.load(); }

private:
    // Written once by init, read by the key manager's thread in select.
    std::atomic<int> timer_{-1};
    itimerspec value_{};
    std::atomic<int64_t> dueNs_{0};
};
