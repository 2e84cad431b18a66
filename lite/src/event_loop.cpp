// Passes of the event loop: window events, due time-outs, idle callbacks.
#include <lite/event_loop.h>

#include "clock.h"
#include "event_dispatch.h"
#include "idle_callbacks.h"
#include "loop_wakeup.h"
#include "timeouts.h"
#include "toolkit.h"
#include "window_impl.h"

#include <algorithm>
#include <atomic>

using namespace lite;

namespace {

// Bounds one pass, so a flood of motion events cannot starve time-outs.
constexpr int kMaxEventsPerPass = 256;
// Longest single wait of a loop, so a wake-up that slips in just before the
// wait costs at most this long.
constexpr int kMaxWaitMs = 50;
constexpr int kFocusRetryMs = 100;

std::atomic<bool> gAlive{false};
std::atomic<bool> gStop{false};
std::atomic<int> gWaiting{0};
// Set when someone may have emptied the event buffer behind the toolkit's
// back, dropping position events with it.
std::atomic<bool> gRectsStale{false};

void keepFocus(LiteWindow* window)
{
    WindowImpl* impl = implOf(window);
    if (impl == nullptr || window->window == nullptr || impl->focusRequested) {
        return;
    }
    if (window->OnKey == nullptr && !window->handle_keys) {
        return;
    }
    const int64_t now = monotonicMs();
    if (now < impl->nextFocusTryMs) {
        return;
    }
    if (window->window->RequestFocus(window->window) == DFB_OK) {
        impl->focusRequested = true;
    } else {
        impl->nextFocusTryMs = now + kFocusRetryMs;
    }
}

bool windowKnown(LiteWindow* window)
{
    const auto& ws = toolkit().windows;
    return std::find(ws.begin(), ws.end(), window) != ws.end();
}

// One pass; returns how many things it did.
int runPass(LiteWindow* window)
{
    int done = 0;
    // Taken before anything runs: what the pass's own handlers, time-outs
    // and idle callbacks queue waits for a later pass, so a step that
    // re-queues itself cannot keep one pass going.
    const TimeoutMark mark = markTimeouts();
    const int idleMark = markIdleCallbacks();
    {
        CallLock lock("lite_window_event_loop_non_cyclic");
        Toolkit& tk = toolkit();
        if (gRectsStale.exchange(false)) {
            refreshWindowRects();
        }
        if (window != nullptr && windowKnown(window)) {
            keepFocus(window);
        }
        for (int i = 0; i < kMaxEventsPerPass; ++i) {
            IDirectFBEventBuffer* events = tk.events.load();
            DFBEvent event;
            if (events == nullptr || events->GetEvent(events, &event) != DFB_OK) {
                break;
            }
            ++done;
            if (event.clazz != DFEC_WINDOW) {
                continue;
            }
            LiteWindow* target = findWindow(event.window.window_id);
            if (target != nullptr) {
                dispatchWindowEvent(lock, target, event.window);
            }
        }
    }
    LiteTimeoutFunc timeoutFunc = nullptr;
    int arg = 0;
    while (takeDueTimeout(mark, &timeoutFunc, &arg)) {
        timeoutFunc(arg);
        ++done;
    }
    LiteIdleFunc idleFunc = nullptr;
    void* data = nullptr;
    while (takeIdleCallback(idleMark, &idleFunc, &data)) {
        idleFunc(data);
        ++done;
    }
    return done;
}

// Waits up to ms for an event, a due time-out or a wake-up.
void waitForWork(int ms)
{
    IDirectFBEventBuffer* events = toolkit().events.load();
    if (events == nullptr || ms <= 0) {
        return;
    }
    setLoopWaiting(true);
    int wait = std::min(ms, kMaxWaitMs);
    const int64_t due = nextTimeoutDueUs();
    if (due >= 0) {
        // Rounded up: waking before the due time only costs another wait.
        const int64_t untilDue = (due - monotonicUs() + 999) / 1000;
        wait = static_cast<int>(std::min<int64_t>(wait, std::max<int64_t>(0, untilDue)));
    }
    if (idleCallbacksPending()) {
        wait = 0;
    }
    if (wait > 0 && events->HasEvent(events) != DFB_OK) {
        events->WaitForEventWithTimeout(events, static_cast<unsigned>(wait / 1000),
                                        static_cast<unsigned>(wait % 1000));
    }
    setLoopWaiting(false);
}

}  // namespace

namespace lite {

void wakeLoop()
{
    if (gWaiting.load() > 0) {
        IDirectFBEventBuffer* events = toolkit().events.load();
        if (events != nullptr) {
            events->WakeUp(events);
        }
    }
}

void setLoopWaiting(bool waiting)
{
    gWaiting.fetch_add(waiting ? 1 : -1);
}

}  // namespace lite

extern "C" {

DFBResult lite_window_event_loop(LiteWindow* window, int timeout)
{
    traceCall(__func__);
    gStop.store(false);
    gAlive.store(true);
    const int64_t deadline = timeout > 0 ? monotonicMs() + timeout : -1;
    while (!gStop.load()) {
        const int done = runPass(window);
        int wait = kMaxWaitMs;
        if (deadline >= 0) {
            const int64_t left = deadline - monotonicMs();
            if (left <= 0) {
                break;
            }
            wait = static_cast<int>(std::min<int64_t>(wait, left));
        }
        if (done == 0) {
            NoCancel nc;
            waitForWork(wait);
        }
    }
    gAlive.store(false);
    return DFB_OK;
}

DFBResult start_lite_window_event_loop(LiteWindow* window)
{
    traceCall(__func__);
    gStop.store(false);
    gAlive.store(true);
    if (window != nullptr) {
        CallLock lock("start_lite_window_event_loop.focus");
        if (windowKnown(window)) {
            keepFocus(window);
        }
    }
    return DFB_OK;
}

DFBResult lite_window_event_loop_non_cyclic(LiteWindow* window, int timeout)
{
    if (runPass(window) == 0 && timeout > 0) {
        {
            NoCancel nc;
            waitForWork(timeout);
        }
        runPass(window);
    }
    return DFB_OK;
}

DFBResult stop_lite_window_event_loop(LiteWindow* /*window*/)
{
    traceCall(__func__);
    gStop.store(true);
    gAlive.store(false);
    IDirectFBEventBuffer* events = toolkit().events.load();
    if (events != nullptr) {
        events->WakeUp(events);
    }
    return DFB_OK;
}

int prvlite_get_event_loop_alive(void)
{
    return gAlive.load() ? 1 : 0;
}

DFBResult lite_get_event_buffer(IDirectFBEventBuffer** ret_buffer)
{
    if (ret_buffer == nullptr) {
        return DFB_INVARG;
    }
    traceCall(__func__);
    *ret_buffer = toolkit().events.load();
    if (*ret_buffer == nullptr) {
        return DFB_DEAD;
    }
    gRectsStale.store(true);
    return DFB_OK;
}

DFBResult lite_Clean_touch_event(void)
{
    CallLock lock(__func__);
    IDirectFBEventBuffer* events = toolkit().events.load();
    if (events == nullptr) {
        return DFB_DEAD;
    }
    const DFBResult rc = events->Reset(events);
    // Position events went with the touches.
    refreshWindowRects();
    toolkit().grab = nullptr;
    return rc;
}

}  // extern "C"
