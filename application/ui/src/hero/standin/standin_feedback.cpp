// The command feedback overlay until its page exists: it closes when asked.

#include "activity_prepare.h"
#include "overlay_requests.h"
#include "pages.h"
#include "standin_pages.h"

activity_t feedbackAct;

namespace {

constexpr int kEventClose = 13;

int onEvent(int id, void* arg)
{
    (void)arg;
    if (id == kEventClose) {
        stopFeedbackActivity(0);
    }
    return 0;
}

}  // namespace

int initFeedbackAct(activity_t* activity)
{
    const int result = prepareFeedbackActivity(activity);
    activity->onCreate = standinOnCreate;
    activity->onEvent = onEvent;
    return result;
}
