// The shared record of the recording stand-in of ui_services.h: the calls
// and the answers the test set. The stand-in is split in parts (the windows,
// overlays and readers; the language and time) so that a test can link the
// real language and time functions with the first part alone.
#pragma once

#include "ui_services_fake.h"

#include <stdint.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace keytest {
namespace services {

inline constexpr int kNoUiState = 37;
inline constexpr unsigned kLastValidLang = 20;

// Never dereferenced: the core only tests the windows for null.
inline LiteWindow* const kWindow = reinterpret_cast<LiteWindow*>(static_cast<uintptr_t>(0x1000));

struct State {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Call> calls;
    int rtcYear = 2019;
    bool uiInitialised = false;
    bool mainWindow = false;
    bool feedbackWindow = false;
    bool batteryLowWindow = false;
    bool temperatureWindow = false;
    int stateHandlerState = 0;
    int uiState = kNoUiState;
    bool langValid = true;
    int langSwitchResult = 0;
    int systemTimeResult = 0;
    unsigned currentLang = 0;
    char currentLangStr[16] = "None";
};

inline State& state()
{
    static State s;
    return s;
}

inline void record(const char* name, std::vector<long long> args = {})
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.calls.push_back(Call{name, std::move(args), pthread_self()});
    s.changed.notify_all();
}

template <typename T>
T answer(T State::*field)
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.*field;
}

template <typename T>
void set(T State::*field, T value)
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.*field = value;
}


}  // namespace services
}  // namespace keytest
