/*
 * Waits on the descriptors of its timers with one select call, then maps the ready ones back to
 * their timers.
 */
#include "key_timer_group.h"

void TimerGroup::add(Timer& timer)
{
    timers_.insert(&timer);
}

std::set<Timer*>& TimerGroup::expired(int ms)
{
    fd_set set;
    FD_ZERO(&set);
    // With no usable descriptor the set stays empty and select simply sleeps for ms.
    int maxFd = 0;
    for (Timer* t : timers_) {
        const int fd = t->getTimer();
        if (fd < 0 || fd >= FD_SETSIZE) {
            continue;
        }
        FD_SET(fd, &set);
        if (fd > maxFd) {
            maxFd = fd;
        }
    }
    expired_.clear();
    if (Timer::isExpired(maxFd, &set, ms)) {
        for (Timer* t : timers_) {
            const int fd = t->getTimer();
            if (fd >= 0 && fd < FD_SETSIZE && FD_ISSET(fd, &set)) {
                expired_.insert(t);
            }
        }
    }
    return expired_;
}
