// The UI brought up as keyapp brings it up, on the headless toolkit with the
// recording pages and the info manager's slots over its vehicle-data image
// (no MCU link): the windows in their order, the state table, the first
// page, the pre-creation thread and a supervised UI thread that runs one
// pass of the main window's loop per cycle. Once per process.
#pragma once

#include <pthread.h>
#include <stdint.h>

#include <functional>
#include <vector>

namespace keytest {
namespace uicore {

struct BringUp {
    // Remote control parking fitted (the coding bit of the vehicle data).
    bool parking = true;
    // Hold the pre-creation thread's first build on the recording pages'
    // latch (armed before the thread starts).
    bool latchFirstBuild = false;
    // Start the UI thread; without it the test itself runs the passes.
    bool uiThread = true;
    // Record the events of the bars and the background in place of their
    // own handling (barEvents()); off, they act on them.
    bool recordBars = true;
    // Start the background activity (its start ends the start-up screen's
    // wait for it); off, the test starts it through startBackgroundActivity.
    bool startBackground = true;
    // Mark the toolkit's event loop as running; off, the UI thread still runs
    // its passes and the test starts the loop itself.
    bool startEventLoop = true;
};

bool bringUp(const BringUp& how);
// Runs fn on the UI thread (as a window time-out) and waits until it ran.
// When it does not run in time, every thread's stack is printed; the work
// stays queued.
bool onUi(const std::function<void()>& fn, int timeoutMs = 20000);
// Posts fn as onUi does, for a UI thread that must not run it yet: true
// when it did not run within timeoutMs. It stays queued.
bool notRunWithin(const std::function<void()>& fn, int timeoutMs);
// Waits until every time-out queued so far that is due now has run.
bool sync();
pthread_t uiThread();
// Sets the vehicle's parking coding bit in the info manager's image.
void setParkingFitted(bool fitted);
// Events the framework sent to its own bars and background since the last
// clearBarEvents(): (activity, event id, argument). Recorded once bringUp
// has hooked them.
struct BarEvent {
    const void* activity;
    int id;
    long long arg;
};
std::vector<BarEvent> barEvents();
size_t countBarEvents(const void* activity, int id);
void clearBarEvents();

// Waits for the pre-creation thread to finish its queue.
bool waitCreatorDone(int timeoutMs = 30000);

}  // namespace uicore
}  // namespace keytest
