#include "ui_services_fake.h"

#include "ui_services.h"

#include "key_root.h"

#include <stdio.h>
#include <string.h>
#include <sys/time.h>
#include <time.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace keytest {
namespace services {

namespace {

constexpr int kNoUiState = 37;
constexpr unsigned kLastValidLang = 20;

// Never dereferenced: the core only tests the windows for null.
LiteWindow* const kWindow = reinterpret_cast<LiteWindow*>(static_cast<uintptr_t>(0x1000));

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

State& state()
{
    static State s;
    return s;
}

void record(const char* name, std::vector<long long> args = {})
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

}  // namespace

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

int is_lang_id_valid(unsigned int id)
{
    record(__func__, {static_cast<long long>(id)});
    return answer(&State::langValid) && id > 0 && id <= kLastValidLang ? 1 : 0;
}

int set_current_lang_by_id(unsigned int id)
{
    record(__func__, {static_cast<long long>(id)});
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.langSwitchResult == 0) {
        s.currentLang = id;
        snprintf(s.currentLangStr, sizeof s.currentLangStr, "lang%u", id);
    }
    return s.langSwitchResult;
}

unsigned int get_current_lang_id(void)
{
    record(__func__);
    return answer(&State::currentLang);
}

const char* get_current_lang_str(void)
{
    record(__func__);
    // The text stays where it is for the life of the process, as the real
    // table's names do.
    return state().currentLangStr;
}

int setSystemTime(int year, int month, int day, int hour, int minute, int second)
{
    record(__func__, {year, month, day, hour, minute, second});
    struct tm t;
    memset(&t, 0, sizeof t);
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    struct timeval tv = {mktime(&t), 0};
    keyroot::setTimeOfDay(&tv);
    return answer(&State::systemTimeResult);
}

int formatTimeStr(time_t stamp, char* out, size_t size)
{
    record(__func__, {static_cast<long long>(stamp)});
    struct tm t;
    localtime_r(&stamp, &t);
    return static_cast<int>(strftime(out, size, "%Y-%m-%d %H:%M", &t));
}

int get_rtc_year(void)
{
    record(__func__);
    return answer(&State::rtcYear);
}

int isUIinitialised(void)
{
    record(__func__);
    return answer(&State::uiInitialised) ? 1 : 0;
}

LiteWindow* getMainWindow(void)
{
    record(__func__);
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

int startFeedbackActivity(int arg)
{
    record(__func__, {arg});
    return 0;
}

int startRcpSubFadeInActivity(int arg)
{
    record(__func__, {arg});
    return 0;
}

int startBatteryLowActivity(int arg)
{
    record(__func__, {arg});
    return 0;
}

int stopBatteryLowActivity(int arg)
{
    record(__func__, {arg});
    return 0;
}

int startTemperatureActivity(int arg)
{
    record(__func__, {arg});
    return 0;
}

int stopTemperatureActivity(int arg)
{
    record(__func__, {arg});
    return 0;
}

int statehandler_get_state(void)
{
    record(__func__);
    return answer(&State::stateHandlerState);
}

void statehandler_set_feedback_flag(void)
{
    record(__func__);
}

int get_current_ui_state(void)
{
    record(__func__);
    return answer(&State::uiState);
}
