#include "ui_core_rig.h"

#include "background.h"
#include "hero_creator.h"
#include "indicatorbar.h"
#include "statusbar.h"
#include "test_alone.h"
#include "im_init.h"
#include "info_manager.h"
#include "state.h"
#include "thread_handler_api.h"
#include "thread_stacks.h"
#include "ui_activity.h"
#include "ui_bringup.h"
#include "ui_harness.h"

#include <lite/event_loop.h>

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace keytest {
namespace uicore {
namespace {

constexpr int kRcpByte = 11;
constexpr uint8_t kRcpFitted = 0x04;

std::atomic<pthread_t> uiThreadId{};

struct Posted {
    std::mutex mutex;
    std::condition_variable done;
    std::map<int, std::function<void()>> work;
    std::map<int, bool> finished;
    int next = 1;
};

Posted& posted()
{
    // Never destroyed: the UI thread may still use it while the process ends.
    static Posted* p = new Posted;
    return *p;
}

int runPosted(int id)
{
    Posted& p = posted();
    std::function<void()> fn;
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        fn = std::move(p.work[id]);
        p.work.erase(id);
    }
    if (fn) {
        fn();
    }
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        p.finished[id] = true;
    }
    p.done.notify_all();
    return 0;
}

struct Bars {
    std::mutex mutex;
    std::vector<BarEvent> events;
};

Bars& bars()
{
    // Never destroyed: the UI thread may still use it while the process ends.
    static Bars* b = new Bars;
    return *b;
}

template <activity_t* A>
int recordBarEvent(int id, void* arg)
{
    std::lock_guard<std::mutex> lock(bars().mutex);
    bars().events.push_back(BarEvent{A, id, static_cast<long long>(reinterpret_cast<intptr_t>(arg))});
    return 0;
}

unsigned long uiThreadHandle;

// At the end of the process the UI thread and the pre-creation thread stop
// before the toolkit's own records are destroyed.
void stopUi()
{
    releaseHeldPages();
    ui::waitUntil([] { return getAllCreateStatus() != 0; }, 30000);
    if (uiThreadHandle != 0) {
        stop_thread_blocking(uiThreadHandle);
        uiThreadHandle = 0;
    }
}

void* uiCycle(void*)
{
    uiThreadId.store(pthread_self());
    lite_window_event_loop_non_cyclic(getMainWindow(), 0);
    return nullptr;
}

// Once per process, and some tests look at the UI before it: a program of
// these tests run whole runs each test in a process of its own.
[[maybe_unused]] const bool registered = (runEachTestAlone(), true);

}  // namespace

void setParkingFitted(bool fitted)
{
    uint8_t* image = reinterpret_cast<uint8_t*>(&getInfoManager()->image);
    uint8_t value = __atomic_load_n(&image[kRcpByte], __ATOMIC_RELAXED);
    value = fitted ? (value | kRcpFitted) : (value & ~kRcpFitted);
    __atomic_store_n(&image[kRcpByte], value, __ATOMIC_RELAXED);
}

bool bringUp(const BringUp& how)
{
    // Once per process: a second call finds the UI of the first.
    static bool up = false;
    if (up) {
        return true;
    }
    up = true;
    if (!ui::openToolkit()) {
        return false;
    }
    std::atexit(stopUi);
    im_fill_slots_137_to_224();
    im_fill_slots_238_to_366();
    setParkingFitted(how.parking);
    resetPages();
    if (how.latchFirstBuild) {
        armPageBuildLatch();
    }
    if (bringUpUi(how.startBackground) != 0) {
        return false;
    }
    // The bars and the background are the framework's own: their events are
    // recorded from here on.
    if (how.recordBars) {
        statusAct.onEvent = recordBarEvent<&statusAct>;
        indicatorAct.onEvent = recordBarEvent<&indicatorAct>;
        backAct.onEvent = recordBarEvent<&backAct>;
    }
    if (how.startEventLoop) {
        start_lite_window_event_loop(getMainWindow());
    }
    if (how.uiThread) {
        initThreadHandlerSystem();
        uiThreadHandle = start_thread(uiCycle, nullptr, 2, 100);
        if (uiThreadHandle == 0) {
            return false;
        }
    }
    return true;
}

namespace {

// Posts fn as a window time-out and waits up to timeoutMs for it to run;
// work not run by then stays queued.
bool post(const std::function<void()>& fn, int timeoutMs)
{
    Posted& p = posted();
    int id = 0;
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        id = p.next++;
        p.work[id] = fn;
    }
    if (lite_enqueue_window_timeout(0, runPosted, id, nullptr) != DFB_OK) {
        std::lock_guard<std::mutex> lock(p.mutex);
        p.work.erase(id);
        ADD_FAILURE() << "the toolkit took no time-out for work on the UI thread";
        return false;
    }
    std::unique_lock<std::mutex> lock(p.mutex);
    const bool ran = p.done.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return p.finished[id]; });
    p.finished.erase(id);
    return ran;
}

}  // namespace

bool onUi(const std::function<void()>& fn, int timeoutMs)
{
    const bool ran = post(fn, timeoutMs);
    if (!ran) {
        printThreadStacks(("the UI thread did not run work posted " + std::to_string(timeoutMs) + " ms ago").c_str());
    }
    return ran;
}

bool notRunWithin(const std::function<void()>& fn, int timeoutMs)
{
    return !post(fn, timeoutMs);
}

bool sync()
{
    return onUi([] {});
}

pthread_t uiThread()
{
    return uiThreadId.load();
}

std::vector<BarEvent> barEvents()
{
    std::lock_guard<std::mutex> lock(bars().mutex);
    return bars().events;
}

size_t countBarEvents(const void* activity, int id)
{
    size_t n = 0;
    for (const BarEvent& e : barEvents()) {
        n += e.activity == activity && e.id == id ? 1 : 0;
    }
    return n;
}

void clearBarEvents()
{
    std::lock_guard<std::mutex> lock(bars().mutex);
    bars().events.clear();
}

bool waitCreatorDone(int timeoutMs)
{
    return ui::waitUntil([] { return getAllCreateStatus() != 0; }, timeoutMs);
}

}  // namespace uicore
}  // namespace keytest
