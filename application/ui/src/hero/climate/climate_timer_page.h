// What the timer setting pages (UI states 7 and 12) and the time wheel pages
// (UI states 8 and 13) share: each is one implementation over two variants,
// the climate page and the departure page; they have the same screen and OK
// button, and a page that sends a timer follows the vehicle's answer on the
// climate waiting page with the same request record and events.
//
// A timer set goes: sendTimer (the request on the wire, the waiting page
// up) -> the vehicle's climate update -> judgeTimerResult queues the page's
// success or error time-out, whose UI event (the success event, or 49)
// turns the waiting page into its result -> event 51 closes the waiting
// page, and after a success the page with it. Event 52 (the watchdog's
// close) and 39 (the waiting page went) drop the request.
#pragma once

#include "activity.h"
#include "climate_timer_ops.h"
#include "page_base.h"

#include <lite/event_loop.h>
#include <lite/label.h>
#include <lite/text_button.h>

#include <stdint.h>

namespace climate_timer_page {

enum TimerPage { CLIMATE_PAGE, DEPARTURE_PAGE, PAGE_COUNT };

inline const DFBRectangle kScreenRect{0, 0, 240, 320};
inline const DFBRectangle kOkRect{0, 222, 240, 61};

void setLabelColour(LiteLabel* label, int colour);
// Draws the activity's window anew, when it has one.
void redraw(const activity_t* activity);
// willAppear's last steps: the page is drawn and on screen, and the vehicle
// data of actions is asked for.
void timerPageShown(PageBase* page, const activity_t* activity, uint32_t actions);
// The OK button at the page's foot: the standard pictures (the cancel one
// while disabled), caption and font of captionTag, white text; null when
// the toolkit refuses.
LiteTextButton* newOkButton(LiteBox* box, const char* captionTag, LiteTextButtonPressFunc press);

// A timer set the page sent and follows.
struct TimerRequest {
    // The waiting page's request code while an answer is awaited, else 0.
    uint32_t eCurStatus = 0;
    uint8_t resultExpected = 0;
    // The result was a success: the page closes with the waiting page.
    uint8_t closeAfterResult = 0;
    int resultTimeoutId = -1;
};

// The window time-outs that show the result and close it.
struct ResultTimeouts {
    LiteTimeoutFunc success;
    LiteTimeoutFunc error;
    LiteTimeoutFunc hide;
};

// Sends record as timer id, active; when it went out, shows the waiting
// page.
void sendTimer(TimerRequest* request, uint32_t id, const ClimateTimer& record);
// The vehicle answered the set of timer id: queues the success or the
// error (record against the stored timer) and the close, when a result is
// expected; the request is done.
void judgeTimerResult(TimerRequest* request, uint32_t id, const ClimateTimer* record, const ResultTimeouts& timeouts);
// A result queued on the last appearance is not shown on this one.
void dropQueuedResult(TimerRequest* request);
// The waiting page's events: successEvent and 49 (the result), 51 (close),
// 52 and 39 (the request is dropped). closed runs when the page closes
// after a success (may be null). Other events change nothing.
void timerRequestEvent(TimerRequest* request, int id, int successEvent, void (*closed)(void));

}  // namespace climate_timer_page
