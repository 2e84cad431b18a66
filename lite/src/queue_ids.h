// Ids of the loop's queued callbacks (time-outs and idle callbacks).
#pragma once

#include <stdint.h>

namespace lite {

// Hands out positive, growing ids, never the same one twice: callers use -1
// and -2 for "none", and a stale id never removes a newer entry. Guarded by
// its queue's lock.
class QueueIds {
public:
    // False once every id has been handed out.
    bool take(int* id)
    {
        if (last_ == INT32_MAX) {
            return false;
        }
        *id = ++last_;
        return true;
    }

    int last() const { return last_; }

private:
    int last_ = 0;
};

}  // namespace lite
