// The timer setting and time wheel pages' shared screen parts and their timer-set request.
#include "climate_timer_page.h"

#include "climate_feedback.h"
#include "climate_images.h"
#include "climate_slots.h"
#include "climate_timer.h"
#include "climate_widgets.h"
#include "fade.h"
#include "im_request_table.h"
#include "font_by_tag.h"
#include "lang_lookup.h"
#include "lang_widgets.h"
#include "overlay_requests.h"
#include "pages.h"
#include "palette.h"
#include "ui_log.h"
#include "vehicle_predicates.h"

#include <lite/box.h>

namespace climate_timer_page {

namespace {

using namespace climate_images;

constexpr int kResultDelayMs = 30;
constexpr int kHideDelayMs = 5000;
// The UI events that follow a timer set besides the page's success event.
enum RequestEvent {
    kEventWaitingGone = 39,
    kEventTimerError = 49,
    kEventClose = 51,
    kEventWatchdogClose = 52,
};

}  // namespace

void setLabelColour(LiteLabel* label, int colour)
{
    if (label != nullptr) {
        lite_set_label_color(label, &Colors[colour]);
    }
}

void redraw(const activity_t* activity)
{
    if (activity->window != nullptr) {
        lite_draw_box(activity->window->box, nullptr, DFB_TRUE);
    }
}

void timerPageShown(PageBase* page, const activity_t* activity, uint32_t actions)
{
    redraw(activity);
    pageAppeared(page);
    update_ui_info_request(static_cast<update_request_action_t>(actions));
}

LiteTextButton* newOkButton(LiteBox* box, const char* captionTag, LiteTextButtonPressFunc press)
{
    LiteTextButton* ok = climate_widgets::newTextButton(box, kOkRect, kButton, kButtonPressed, kCancelButton);
    if (ok != nullptr) {
        vek_lite_set_text_button_caption_by_id(ok, captionTag);
        updateTextFontTypeByTag(LITE_BOX(ok), captionTag);
        lite_on_text_button_press(ok, press, nullptr);
    }
    return ok;
}

void sendTimer(TimerRequest* request, uint32_t id, const ClimateTimer& record)
{
    request->resultExpected = 1;
    if (send_timer_info(id, record, 1) == 1) {
        UI_LOG_INFO("[%s][%d]:Can't set the timer, id: %d", static_cast<int>(id));
        return;
    }
    UI_LOG_INFO("[%s][%d]:Set the timer, id: %d", static_cast<int>(id));
    request->eCurStatus = WAITING_TIMER_SET;
    startWaitingPage(WAITING_TIMER_SET);
    startClimateFeedbackActivety(0);
}

void judgeTimerResult(TimerRequest* request, uint32_t id, const ClimateTimer* record, const ResultTimeouts& timeouts)
{
    UI_LOG_INFO("[%s][%d]:climate status:%d, current status:%d, st_pwf:%d, util_is_ac_on:%d\n",
                static_cast<int>(climateStatus()), static_cast<int>(request->eCurStatus),
                static_cast<int>(powerState()), util_is_ac_on() ? 1 : 0);
    if (request->eCurStatus != 0 && request->resultExpected != 0) {
        const bool ok = isTimeSetCorrect(static_cast<int>(id), record);
        lite_enqueue_window_timeout(kResultDelayMs, ok ? timeouts.success : timeouts.error, 0,
                                    &request->resultTimeoutId);
        lite_enqueue_window_timeout(kHideDelayMs, timeouts.hide, 0, &request->resultTimeoutId);
    }
    request->resultExpected = 0;
    request->eCurStatus = 0;
}

void dropQueuedResult(TimerRequest* request)
{
    if (request->resultTimeoutId != -1) {
        lite_remove_window_timeout(request->resultTimeoutId);
        request->resultTimeoutId = -1;
    }
}

void timerRequestEvent(TimerRequest* request, int id, int successEvent, void (*closed)(void))
{
    if (id == successEvent) {
        updateWaitingPage(WAITING_TIMER_SET + 1, 1);
        request->closeAfterResult = 1;
        return;
    }
    switch (id) {
    case kEventWaitingGone:
        request->resultExpected = 0;
        request->eCurStatus = 0;
        break;
    case kEventTimerError:
        updateWaitingPage(WAITING_TIMER_ERROR, 1);
        request->closeAfterResult = 0;
        break;
    case kEventClose:
        if (checkInFeedbackMode() != 0) {
            stopWaitingPage();
            if (request->closeAfterResult != 0) {
                fadeOutSubhero(&gUiCtl);
                if (closed != nullptr) {
                    closed();
                }
                request->closeAfterResult = 0;
            }
        }
        break;
    case kEventWatchdogClose:
        request->eCurStatus = 0;
        stopWaitingPage();
        request->resultExpected = 0;
        break;
    default:
        break;
    }
}

}  // namespace climate_timer_page
