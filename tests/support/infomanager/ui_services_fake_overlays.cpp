// The stand-in's overlay entry points and state-handler readers: the part of
// the UI's services that tests of the UI framework itself still take from
// the stand-in.
#include "ui_services_fake_state.h"

#include "ui_services.h"

using keytest::services::State;
using namespace keytest::services;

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
