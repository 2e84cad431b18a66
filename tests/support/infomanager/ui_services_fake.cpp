/*
 * Lets a test set the answers of the UI's services and look at the calls made to them. The global
 * functions at the end are what the code under test calls: each records itself under its own name,
 * then returns the answer set last. Calls and answers live in the one State, and its mutex is
 * taken for each access here, so the test and the threads it watches can use them at the same
 * time.
 */
#include "ui_services_fake.h"
#include "ui_services_fake_state.h"

#include "ui_services.h"

#include <stdio.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace keytest {
namespace services {

// Repeats the initial values of State. A new field needs its line here too, or what one test sets
// would reach the next.
void reset()
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.calls.clear();
    s.rtcYear = 2019;
    s.uiInitialised = false;
    s.mainWindow = s.feedbackWindow = s.batteryLowWindow = s.temperatureWindow = false;
    s.stateHandlerState = 0;
    s.uiState = kNoUiState;
    s.langValid = true;
    s.langSwitchResult = 0;
    s.systemTimeResult = 0;
    s.currentLang = 0;
    snprintf(s.currentLangStr, sizeof s.currentLangStr, "None");
}

// Returns a copy made under the lock, so a caller can walk it while other threads go on recording.
std::vector<Call> calls()
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.calls;
}

std::vector<Call> callsOf(const std::string& name)
{
    std::vector<Call> out;
    for (const Call& c : calls()) {
        if (c.name == name) {
            out.push_back(c);
        }
    }
    return out;
}

size_t countOf(const std::string& name)
{
    return callsOf(name).size();
}

void clearCalls()
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.calls.clear();
}

bool waitForCalls(const std::string& name, size_t count, int timeoutMs)
{
    State& s = state();
    std::unique_lock<std::mutex> lock(s.mutex);
    return s.changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        size_t n = 0;
        for (const Call& c : s.calls) {
            n += c.name == name ? 1 : 0;
        }
        return n >= count;
    });
}

void setRtcYear(int year) { set(&State::rtcYear, year); }
void setUiInitialised(bool on) { set(&State::uiInitialised, on); }
void setMainWindow(bool exists) { set(&State::mainWindow, exists); }
void setFeedbackWindow(bool exists) { set(&State::feedbackWindow, exists); }
void setBatteryLowWindow(bool exists) { set(&State::batteryLowWindow, exists); }
void setTemperatureWindow(bool exists) { set(&State::temperatureWindow, exists); }
// Four separate updates: another thread may briefly see some windows changed and others not.
void setAllWindows(bool exist)
{
    setMainWindow(exist);
    setFeedbackWindow(exist);
    setBatteryLowWindow(exist);
    setTemperatureWindow(exist);
}
void setStateHandlerState(int s) { set(&State::stateHandlerState, s); }
void setUiState(int s) { set(&State::uiState, s); }
void setLangValid(bool valid) { set(&State::langValid, valid); }
void setLangSwitchResult(int result) { set(&State::langSwitchResult, result); }
void setSystemTimeResult(int result) { set(&State::systemTimeResult, result); }

bool ranOn(const Call& call, pthread_t thread)
{
    return pthread_equal(call.thread, thread) != 0;
}

}  // namespace services
}  // namespace keytest

using keytest::services::State;
using namespace keytest::services;

int isUIinitialised(void)
{
    record(__func__);
    return answer(&State::uiInitialised) ? 1 : 0;
}

LiteWindow* getMainWindow(void)
{
    record(__func__);
    // The window getters share this one pointer, so a caller can tell a window from null but not
    // one window from another.
    return answer(&State::mainWindow) ? kWindow : nullptr;
}

LiteWindow* getFeedbackWindow(void)
{
    record(__func__);
    return answer(&State::feedbackWindow) ? kWindow : nullptr;
}

LiteWindow* getBatteryLowWindow(void)
{
    record(__func__);
    return answer(&State::batteryLowWindow) ? kWindow : nullptr;
}

LiteWindow* getTemperatureWindow(void)
{
    record(__func__);
    return answer(&State::temperatureWindow) ? kWindow : nullptr;
}

int get_current_ui_state(void)
{
    record(__func__);
    return answer(&State::uiState);
}
