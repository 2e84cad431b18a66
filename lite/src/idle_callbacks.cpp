#include "idle_callbacks.h"

#include "loop_wakeup.h"
#include "toolkit.h"

#include <map>
#include <stdint.h>

namespace lite {

namespace {

struct Pending {
    LiteIdleFunc func;
    void* data;
};

struct Queue {
    std::mutex mutex;
    std::map<int, Pending> byId;  // ids grow, so this is queue order
    int lastId = 0;
};

Queue& queue()
{
    static Queue q;
    return q;
}

}  // namespace

int markIdleCallbacks()
{
    NoCancel nc;
    Queue& q = queue();
    std::lock_guard<std::mutex> g(q.mutex);
    return q.lastId;
}

bool takeIdleCallback(int mark, LiteIdleFunc* func, void** data)
{
    NoCancel nc;
    Queue& q = queue();
    std::lock_guard<std::mutex> g(q.mutex);
    const auto it = q.byId.begin();
    if (it == q.byId.end() || it->first > mark) {
        return false;
    }
    *func = it->second.func;
    *data = it->second.data;
    q.byId.erase(it);
    return true;
}

bool idleCallbacksPending()
{
    NoCancel nc;
    Queue& q = queue();
    std::lock_guard<std::mutex> g(q.mutex);
    return !q.byId.empty();
}

void clearIdleCallbacks()
{
    NoCancel nc;
    Queue& q = queue();
    std::lock_guard<std::mutex> g(q.mutex);
    q.byId.clear();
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
        NoCancel nc;
        Queue& q = queue();
        std::lock_guard<std::mutex> g(q.mutex);
        if (q.lastId == INT32_MAX) {
            return DFB_LIMITEXCEEDED;
        }
        const int id = ++q.lastId;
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
    NoCancel nc;
    Queue& q = queue();
    std::lock_guard<std::mutex> g(q.mutex);
    return q.byId.erase(id) > 0 ? DFB_OK : DFB_IDNOTFOUND;
}

}  // extern "C"
