#include "background.h"

#include "activity_prepare.h"

activity_t backAct;

namespace {

int onCreate(int, activity_t*) { return 0; }
void onActivity(activity_t*) {}
int onEvent(int, void*) { return 0; }

}  // namespace

int initBackgroundAct(activity_t* activity)
{
    int result = prepareBackgroundActivity(activity);
    activity->onCreate = onCreate;
    activity->willAppear = onActivity;
    activity->onStart = onActivity;
    activity->onStop = onActivity;
    activity->onExit = onActivity;
    activity->onEvent = onEvent;
    return result;
}
