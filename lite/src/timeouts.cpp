/*
 * Keeps pending time-outs in two maps under one small lock: byDue orders them for running, byId
 * finds them for removal, and both must change together. A pass takes a mark and then draws due
 * entries one at a time. The callback is only copied out, so it can run with the lock released.
 */
#include "timeouts.h"

#include "clock.h"
#include "loop_wakeup.h"
#include "queue_ids.h"
#include "toolkit.h"

#include <map>
#include <unordered_map>
#include <utility>

namespace lite {

namespace {

using Key = std::pair<int64_t, uint64_t>;  // due time in us, queue order

struct Pending {
    int id;
    LiteTimeoutFunc func;
    int arg;
};

struct Queue {
    std::mutex mutex;
    std::map<Key, Pending> byDue;
    std::unordered_map<int, Key> byId;
    uint64_t nextSeq = 1;
    QueueIds ids;
};

Queue& queue()
{
    static Queue q;
    return q;
}

}  // namespace

TimeoutMark markTimeouts()
{
    Queue& q = queue();
    SmallLock g(q.mutex);
    return TimeoutMark{monotonicUs(), q.nextSeq};
}

bool takeDueTimeout(const TimeoutMark& mark, LiteTimeoutFunc* func, int* arg)
{
    Queue& q = queue();
    SmallLock g(q.mutex);
    for (auto it = q.byDue.begin(); it != q.byDue.end() && it->first.first <= mark.nowUs; ++it) {
        // An entry queued after the mark can fall due in the same microsecond. Skipping it keeps a
        // callback that queues itself again with 0 ms from prolonging the pass.
        if (it->first.second >= mark.seqLimit) {
            continue;
        }
        *func = it->second.func;
        *arg = it->second.arg;
        // The id is read from the byDue entry, so that entry must go last.
        q.byId.erase(it->second.id);
        q.byDue.erase(it);
        return true;
    }
    return false;
}

int64_t nextTimeoutDueUs()
{
    Queue& q = queue();
    SmallLock g(q.mutex);
    return q.byDue.empty() ? -1 : q.byDue.begin()->first.first;
}

}  // namespace lite

using namespace lite;

extern "C" {

DFBResult lite_enqueue_window_timeout(int ms, LiteTimeoutFunc func, int arg, int* ret_id)
{
    if (func == nullptr) {
        return DFB_INVARG;
    }
    traceCall(__func__);
    {
        Queue& q = queue();
        SmallLock g(q.mutex);
        int id = 0;
        if (!q.ids.take(&id)) {
            return DFB_LIMITEXCEEDED;
        }
        // A negative ms counts as 0. The product is 64 bits wide, as 3000000 ms would overflow an
        // int; the sequence number keeps equal due times apart.
        const Key key{monotonicUs() + int64_t{ms > 0 ? ms : 0} * 1000, q.nextSeq++};
        q.byDue.emplace(key, Pending{id, func, arg});
        q.byId.emplace(id, key);
        if (ret_id != nullptr) {
            *ret_id = id;
        }
    }
    wakeLoop();
    return DFB_OK;
}

DFBResult lite_remove_window_timeout(int id)
{
    traceCall(__func__);
    if (id <= 0) {
        return DFB_INVARG;
    }
    Queue& q = queue();
    SmallLock g(q.mutex);
    const auto it = q.byId.find(id);
    if (it == q.byId.end()) {
        return DFB_IDNOTFOUND;
    }
    q.byDue.erase(it->second);
    q.byId.erase(it);
    return DFB_OK;
}

}  // extern "C"
