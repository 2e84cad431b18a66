// The parts the climate request pages share: timer dump lines, the answer window, refusals and the waiting page's results.
#include "climate_page_parts.h"

#include "climate_feedback.h"
#include "climate_slots.h"
#include "fade.h"
#include "im_request_table.h"
#include "climate_timer_ops.h"
#include "overlay_parts.h"
#include "overlay_requests.h"
#include "page_dump.h"
#include "lang_lookup.h"
#include "pages.h"
#include "qas_message.h"
#include "palette.h"
#include "state.h"
#include "ui_log.h"

#include <lite/box.h>
#include <lite/event_loop.h>
#include <lite/window.h>

#include <stdio.h>

namespace {

// Provides stateless helpers for the climate request pages, which pass in their own pending flag,
// last error code and timeout id by pointer. A request opens an answer window that clears the
// pending flag when it runs out. The vehicle's answer then goes to the waiting page, either as a
// result looked up by event or as a refusal, and a result still queued is cancelled. The remaining
// helpers cover the shared appear and stop sequences, timer records and dumps.
constexpr int32_t kAnswerWindowMs = 20000;
constexpr int32_t kUnknownError = 6;
constexpr uint8_t kTimerActiveMarker = 3;

// Runs when the window expires without having been restarted. The flag is atomic because this
// callback may run beside the page's own code.
int closeAnswerWindow(void* pending)
{
    static_cast<std::atomic<uint8_t>*>(pending)->store(0);
    return 0;
}

}  // namespace

void climateDumpTimer(const PageBase* page, const ClimateTimer& timer)
{
    // A valid timer gives, for example, "timerID:5  07:05 active"; an invalid one gets dashes, so
    // its stored hour and minute never reach the dump.
    char line[64];
    const char* state = timer.active != 0 ? "active" : "deactive";
    if (timer.invalid != 0) {
        snprintf(line, sizeof line, "timerID:%d  --:-- %s", static_cast<int>(timer.id), state);
    } else {
        snprintf(line, sizeof line, "timerID:%d  %02d:%02d %s", static_cast<int>(timer.id), static_cast<int>(timer.hour),
                 static_cast<int>(timer.minute), state);
    }
    pageLog(page, line);
}

// Pairs each global record with the id it is loaded under. climate_main.cpp uses the same pairs,
// so a change here has to be made there too.
const ClimatePhevTimer kClimatePhevTimers[4] = {
    {&acPHEVTimer1, 4},
    {&acPHEVTimer2, 5},
    {&acPHEVTimer3, 6},
    {&acPHEVTimer4, 7},
};

void climateLoadPhevTimers()
{
    for (const ClimatePhevTimer& t : kClimatePhevTimers) {
        load_climate_timer(t.record, t.id);
    }
}

void climateDumpConfirmFaces(const PageBase* page, const ClimateConfirm* confirm)
{
    pageDumpTextButtonFace(page, confirm->confirmButton);
    pageDumpTextButtonFace(page, confirm->cancelButton);
}

void climateSendDepartureTimer(uint8_t atDeparture, uint8_t chargeMode, const ClimateTimer& timer, uint8_t timerId)
{
    // Any value other than zero becomes 1, so the active byte and its marker always agree: 1 with
    // 3, or 0 with 0. The minute goes before the hour in the call below.
    const uint8_t active = timer.active != 0 ? 1 : 0;
    clima_timer_info_send_full(atDeparture, chargeMode, climate_timer_weekday_mask(&timer), 0,
                               active != 0 ? kTimerActiveMarker : 0, timerId, static_cast<uint8_t>(timer.minute),
                               static_cast<uint8_t>(timer.hour), 0, 0, active);
}

void climateRedraw(const activity_t* activity)
{
    if (activity->window != nullptr) {
        lite_draw_box(activity->window->box, nullptr, DFB_TRUE);
    }
}

void climateSetColour(LiteLabel* label, int colour)
{
    if (label != nullptr) {
        lite_set_label_color(label, &Colors[colour]);
    }
}

void climateOpenAnswerWindow(ui_timer_t* timer, std::atomic<uint8_t>* pending)
{
    // Stopping first makes a repeated request begin a full 20 seconds again. The caller sets the
    // pending flag itself, and the flag must outlive the timer, which keeps a pointer to it.
    timer->stop(timer);
    timer->start(timer, kAnswerWindowMs, 0, closeAnswerWindow, pending);
}

// Shows a refusal once per error code: a repeat of the last code changes nothing on screen.
// Returns true only if a queued result was really removed, so the caller can tell that it will not
// run any more.
bool climateReportRefusal(int32_t* lastErrorCode, int* resultTimeoutId)
{
    const uint32_t raw = climateError();
    // Codes 1 to 5 pass through; anything else, such as 0 or 9, becomes 6.
    const int32_t code = raw >= 1 && raw <= 5 ? static_cast<int32_t>(raw) : kUnknownError;
    bool removed = false;
    if (code != *lastErrorCode) {
        // The waiting page has to be opened before the update, which otherwise would have no page
        // to show the error on.
        if (getCurrentUiState() != UI_STATE_CLIMATE_WAITING) {
            startClimateFeedbackActivety(0);
        }
        updateWaitingPage(WAITING_TIMER_ERROR, 0);
        if (*resultTimeoutId != -1 && lite_remove_window_timeout(*resultTimeoutId) == DFB_OK) {
            *resultTimeoutId = -1;
            removed = true;
        }
    }
    *lastErrorCode = code;
    return removed;
}

// Unlike climateReportRefusal, this forgets the id whether or not the removal succeeds, so a
// second call does nothing.
void climateDropQueuedResult(int* resultTimeoutId)
{
    if (*resultTimeoutId != -1) {
        lite_remove_window_timeout(*resultTimeoutId);
        *resultTimeoutId = -1;
    }
}

bool climateConfirmPageEvent(int id, ClimateConfirm* confirm, LiteTextButton* own, std::atomic<uint8_t>* pending)
{
    switch (id) {
    case 14:
        overlayClearPressed(id, {own, confirm->confirmButton, confirm->cancelButton});
        return true;
    case 34:
        // Back is offered to the confirmation first. Only if it does not take the event does the
        // page fade out and drop its pending request.
        if (!climateConfirmBack(confirm)) {
            fadeOutSubhero(&gUiCtl);
            pending->store(0);
        }
        return true;
    default:
        return false;
    }
}

bool climateShowWaitingResult(std::initializer_list<ClimateWaitingResult> results, int id)
{
    // The first entry that matches wins, so the order matters if an event is listed twice. False
    // leaves the event to the caller.
    for (const ClimateWaitingResult& r : results) {
        if (r.event == id) {
            updateWaitingPage(r.request, r.success);
            return true;
        }
    }
    return false;
}

// Both events close the waiting page, but only 53, the timeout, also resets the caller's status to
// 0.
bool climateCloseWaiting(int id, int32_t* eCurStatus)
{
    switch (id) {
    case 51:
        UI_LOG_DEBUG("[%s][%d]:Enter here");
        stopWaitingPage();
        return true;
    case 53:
        UI_LOG_DEBUG("[%s][%d]:Enter, Error Precondition timeout");
        *eCurStatus = 0;
        stopWaitingPage();
        return true;
    default:
        return false;
    }
}

// The order matters: the widgets must exist before appear fills them under the page lock, and the
// drawing follows once they are filled. Data is requested last, when the page already counts as
// appeared and its handlers can take the answer.
void climatePageWillAppear(PageBase* page, activity_t* activity, void (*build)(activity_t* activity),
                           void (*appear)(), uint32_t requestMask)
{
    pageBuildOnAppear(page, activity, build);
    {
        const PageLock lock(page);
        appear();
    }
    lite_draw_box(activity->window->box, nullptr, DFB_TRUE);
    pageAppeared(page);
    update_ui_info_request(static_cast<update_request_action_t>(requestMask));
}

void climateListPageStopped(PageBase* page, simpleList_t* list)
{
    pageDisappeared(page);
    // The list may be null, in which case there is no animation to stop.
    if (list != nullptr) {
        stopSimpleListAnim(list);
    }
}
