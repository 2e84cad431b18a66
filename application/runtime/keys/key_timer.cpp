/*
 * Wraps one timerfd: init creates it and stores the delay, start arms it, stop disarms it, and
 * isExpired waits for it in select, with -1 standing for no descriptor.
 */
#include "key_timer.h"

#include <sys/timerfd.h>
#include <unistd.h>

Timer::~Timer()
{
    stop();
    const int fd = timer_.exchange(-1);
    if (fd >= 0) {
        close(fd);
    }
}

Timer* Timer::init(long ms)
{
    if (timer_.load() < 0) {
        timer_.store(timerfd_create(CLOCK_MONOTONIC, 0));
    }
    // A zero interval makes the timer fire once per start. A delay of 2500 ms becomes 2 s and
    // 500000000 ns.
    value_.it_interval = {0, 0};
    value_.it_value.tv_sec = ms / 1000;
    value_.it_value.tv_nsec = (ms % 1000) * 1000000L;
    return this;
}

int Timer::start()
{
    const int fd = timer_.load();
    if (fd < 0) {
        return -1;
    }
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    dueNs_.store((static_cast<int64_t>(now.tv_sec) + value_.it_value.tv_sec) * 1000000000LL + now.tv_nsec +
                 value_.it_value.tv_nsec);
    return timerfd_settime(fd, 0, &value_, nullptr);
}

int Timer::stop()
{
    const int fd = timer_.load();
    if (fd < 0) {
        return -1;
    }
    const itimerspec off{};
    return timerfd_settime(fd, 0, &off, nullptr);
}

bool Timer::isExpired(int ms)
{
    const int fd = timer_.load();
    // select cannot watch a descriptor beyond its fixed set size.
    if (fd < 0 || fd >= FD_SETSIZE) {
        return false;
    }
    fd_set set;
    FD_ZERO(&set);
    FD_SET(fd, &set);
    return isExpired(fd, &set, ms);
}

// select leaves only the readable descriptors in set. Callers may read set only after a true
// result, since an error also gives false.
bool Timer::isExpired(int maxFd, fd_set* set, int ms)
{
    timeval tv;
    tv.tv_sec = ms / 1000;
    tv.tv_usec = (ms % 1000) * 1000;
    return select(maxFd + 1, set, nullptr, nullptr, &tv) > 0;
}
