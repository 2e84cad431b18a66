#include "dialog.h"

#include "activity_prepare.h"
#include "ui_log.h"

#include <lite/window.h>

#include <atomic>

activity_t dialogAct;

namespace {

// 0 no dialog, 1 the firmware question.
std::atomic<int32_t> dialogKind{0};

int onCreate(int, activity_t*) { return 0; }
void onActivity(activity_t*) {}
int onEvent(int, void*) { return 0; }

}  // namespace

int initDialogAct(activity_t* activity)
{
    int result = prepareDialogActivity(activity);
    activity->onCreate = onCreate;
    activity->willAppear = onActivity;
    activity->onStart = onActivity;
    activity->onStop = onActivity;
    activity->onExit = onActivity;
    activity->onEvent = onEvent;
    return result;
}

int is_dialog_active(void)
{
    return dialogKind.load() != 0;
}

void cancel_dialog(void)
{
    UI_LOG_DEBUG("[%s][%d]:Entering %s\n", __func__);
    if (dialogAct.window != nullptr) {
        lite_set_window_opacity(dialogAct.window, 0);
    }
    dialogKind.store(0);
}
