// The recording stand-in for the UI's side of ui_services.h, for the core's
// tests: every call is recorded with its arguments and thread, every answer
// is what the test set. Its setSystemTime moves the board clock as the real
// one does; the overlay entry points only record that they ran.
#pragma once

#include <lite/types.h>

#include <pthread.h>

#include <string>
#include <vector>

namespace keytest {
namespace services {

struct Call {
    std::string name;
    std::vector<long long> args;
    pthread_t thread;
};

// Forgets the calls and puts every answer back to "no UI yet": RTC year
// 2019, UI not initialised, no windows, state handler state 0, UI state
// 37, every language id up to 20 valid, language switches succeed.
void reset();

std::vector<Call> calls();
std::vector<Call> callsOf(const std::string& name);
size_t countOf(const std::string& name);
void clearCalls();
// Waits until name was called at least count times; false on time-out.
bool waitForCalls(const std::string& name, size_t count, int timeoutMs);

void setRtcYear(int year);
void setUiInitialised(bool on);
// Marks the windows as existing (a non-null stand-in) or not.
void setMainWindow(bool exists);
void setFeedbackWindow(bool exists);
void setBatteryLowWindow(bool exists);
void setTemperatureWindow(bool exists);
void setAllWindows(bool exist);
void setStateHandlerState(int state);
void setUiState(int state);
void setLangValid(bool valid);
void setLangSwitchResult(int result);
// What the real setSystemTime would return (the RTC update's status).
void setSystemTimeResult(int result);

// True when the call ran on thread.
bool ranOn(const Call& call, pthread_t thread);

}  // namespace services
}  // namespace keytest
