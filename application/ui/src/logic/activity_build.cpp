// Building a page at most once. The pre-creation thread builds pages off
// the UI thread while the UI thread may need the same page at once for a
// transition. The first thread to ask marks the page as under construction
// and builds it outside the lock; any other thread asking meanwhile waits
// until the build is done and then finds the page created.
#include "ui_activity.h"

#include <condition_variable>
#include <mutex>
#include <set>

namespace {

std::mutex buildMutex;
std::condition_variable buildDone;
std::set<const activity_t*> underConstruction;

}  // namespace

bool buildActivityOnce(activity_t* activity, void (*build)(activity_t* activity, void* data), void* data)
{
    if (activity == nullptr) {
        return false;
    }
    {
        std::unique_lock<std::mutex> lock(buildMutex);
        buildDone.wait(lock, [activity] { return underConstruction.count(activity) == 0; });
        if (isActivityCreated(activity)) {
            return false;
        }
        underConstruction.insert(activity);
    }
    build(activity, data);
    markActivityCreated(activity);
    {
        std::lock_guard<std::mutex> lock(buildMutex);
        underConstruction.erase(activity);
    }
    buildDone.notify_all();
    return true;
}
