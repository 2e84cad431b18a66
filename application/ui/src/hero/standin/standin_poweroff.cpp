// The power-off overlay until its page exists: the stage of the goodbye
// screen.

#include "activity_prepare.h"
#include "pages.h"
#include "standin_pages.h"
#include "statehandler.h"

#include <atomic>

activity_t poweroffAct;

namespace {

std::atomic<bool> g_showGoodbye{false};

void onStart(activity_t* activity)
{
    (void)activity;
    if (g_showGoodbye.exchange(false)) {
        ui_goodbye_screen();
    }
}

}  // namespace

void setShowGoodbey(int flag) { g_showGoodbye.store(flag != 0); }

int initPowerOffAct(activity_t* activity)
{
    const int result = preparePowerOffActivity(activity);
    activity->onCreate = standinOnCreate;
    activity->onStart = onStart;
    return result;
}
