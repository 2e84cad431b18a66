// The long-press timers watched together, so one thread can wait for any.
#pragma once

#include "key_timer.h"

#include <set>

class TimerGroup {
public:
    TimerGroup() = default;
    virtual ~TimerGroup() = default;
    TimerGroup(const TimerGroup&) = delete;
    TimerGroup& operator=(const TimerGroup&) = delete;

    void add(Timer& timer);
    // Waits up to ms for any timer to expire. The result belongs to the group
    // and is overwritten by the next call.
    std::set<Timer*>& expired(int ms);

private:
    std::set<Timer*> timers_;
    std::set<Timer*> expired_;
};
