// The recording stand-in of the language and time functions of
// ui_services.h (its setSystemTime moves the board clock as the real one
// does).
#include "ui_services_fake_state.h"

#include "ui_services.h"

#include "key_root.h"
#include "local_time.h"

#include <stdio.h>
#include <string.h>
#include <sys/time.h>
#include <time.h>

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
    struct timeval tv = {keytest::localTime(year, month, day, hour, minute, second), 0};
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

