// Recording stand-ins of every page the UI framework names, for the UI's
// own tests; never linked into a program. Each page's init function calls
// the preparer the page calls, and its callbacks record (callback, arguments,
// thread) and do what the test scripted: onCreate's result, boxes to build
// on the page's window, a latch that holds the page's build until released.
// The services of the climate and parking screens answer what the test set.
//
// Pages are numbered by their UI state (0 to 36); the bars, the dialog and
// the background are the framework's own.
#pragma once

#include "activity.h"

#include <pthread.h>

#include <string>
#include <vector>

namespace keytest {
namespace pages {

constexpr int kPageCount = 37;

struct PageCall {
    int page;  // UI state of the page
    std::string callback;  // "onCreate", "willAppear", "onStart", "onStop", "onExit", "onEvent", "onMouse"
    // onEvent: id, the argument pointer, then for events 19 (two), 32 and 33
    // (one) the integers it pointed to.
    std::vector<long long> args;
    pthread_t thread;
};

// A box built by onCreate on the page's window, filled with colour.
struct ScriptedBox {
    int type;  // LiteBoxType
    int x, y, w, h;
    int marker;
    uint32_t colour;  // 0xAARRGGBB
};

activity_t* page(int state);
// The UI state of a page record, -1 for another record.
int stateOf(const activity_t* activity);

// Forgets calls and scripts and sets the services back: no waiting page, no
// info box, additional-timer flag clear.
void reset();
std::vector<PageCall> calls();
std::vector<PageCall> callsOf(int page, const std::string& callback);
size_t countOf(int page, const std::string& callback);
void clearCalls();
// Waits until the page's callback ran count times; false on time-out.
bool waitForCalls(int page, const std::string& callback, size_t count, int timeoutMs = 10000);
// The pages whose onCreate ran, in order.
std::vector<int> buildOrder();

void setOnCreateResult(int page, int result);
void setBoxes(int page, const std::vector<ScriptedBox>& boxes);

// Holds the next onCreate (of any page) on another thread than the caller's
// until releaseBuildLatch(): waitHeld() says which page is held.
void armBuildLatch();
int waitHeld(int timeoutMs = 10000);
void releaseBuildLatch();

// Holds the page's callback (by name, as recorded), on whatever thread runs
// it, from its next call until releaseHold().
void holdIn(int page, const std::string& callback);
bool waitHolding(int timeoutMs = 10000);
void releaseHold();

// Services.
void setFeedbackMode(bool active);
void setOkButton(bool shown);
void setStateBeforeClimate(unsigned state);
void setInInfoBox(bool shown);
// Calls of the services the framework made: "stopWaitingPage", ...
size_t serviceCalls(const std::string& name);
// The lock screen's touch handlers and setShowGoodbey are also recorded as
// calls of pages 29 and 33: ("onLockScreenTouchUp", {ctl, y}), ...

}  // namespace pages
}  // namespace keytest
