/*
 * Holds callbacks that the event loop runs when it next makes a pass. The loop takes a mark first
 * and then pulls callbacks out one at a time, up to that mark, so those queued meanwhile wait for
 * a later pass. The queue has its own mutex, apart from the toolkit lock, and it is not held while
 * a callback runs.
 */
#include "idle_callbacks.h"

#include "loop_wakeup.h"
#include "queue_ids.h"
#include "toolkit.h"

#include <map>

namespace lite {

namespace {

struct Pending {
    LiteIdleFunc func;
    void* data;
};

struct Queue {
    std::mutex mutex;
    std::map<int, Pending> byId;  // ids grow, so this is queue order
    QueueIds ids;
};

Queue& queue()
{
    static Queue q;
    return q;
}

}  // namespace

int markIdleCallbacks()
{
    Queue& q = queue();
    SmallLock g(q.mutex);
    return q.ids.last();
}

bool takeIdleCallback(int mark, LiteIdleFunc* func, void** data)
{
    Queue& q = queue();
    SmallLock g(q.mutex);
    const auto it = q.byId.begin();
    // With a mark of 7, id 7 is still taken and id 8 stays queued.
    if (it == q.byId.end() || it->first > mark) {
        return false;
    }
    *func = it->second.func;
    *data = it->second.data;
    // Gone from the queue before it runs, so removing it from then on gives DFB_IDNOTFOUND.
    q.byId.erase(it);
    return true;
}

bool idleCallbacksPending()
{
    Queue& q = queue();
    SmallLock g(q.mutex);
    return !q.byId.empty();
}

}  // namespace lite

using namespace lite;

extern "C" {

DFBResult lite_enqueue_idle_callback(LiteIdleFunc func, void* data, int* ret_id)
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
        q.byId.emplace(id, Pending{func, data});
        if (ret_id != nullptr) {
            *ret_id = id;
        }
    }
    wakeLoop();
    return DFB_OK;
}

DFBResult lite_remove_idle_callback(int id)
{
    traceCall(__func__);
    Queue& q = queue();
    SmallLock g(q.mutex);
    return q.byId.erase(id) > 0 ? DFB_OK : DFB_IDNOTFOUND;
}

}  // extern "C"
