// What the climate pages that send requests (climate detail, hybrid
// climate, hybrid timer overview, charge mode) do alike around them: the
// timer lines of their dumps, the 20 s window in which a start or stop is
// answered, the error the vehicle reports for it, the results they hand to
// the waiting page and the end of the waiting page.
#pragma once

#include "activity.h"
#include "climate_confirm.h"
#include "climate_timer.h"
#include "climate_timer_ops.h"
#include "page_base.h"
#include "simple_list.h"
#include "ui_timer.h"

#include <lite/label.h>

#include <atomic>
#include <initializer_list>
#include <stdint.h>

// Results go to the page as window time-outs this long after the answer;
// the waiting page closes this long after.
constexpr int kClimateResultDelayMs = 30;
constexpr int kClimateCloseDelayMs = 5000;

// One dump line "timerID:<id>  hh:mm active" ("deactive"), with "--:--"
// for an invalid time.
void climateDumpTimer(const PageBase* page, const ClimateTimer& timer);

// The four departure timers of a plug-in hybrid and their ids.
struct ClimatePhevTimer {
    ClimateTimer* record;
    uint32_t id;
};
extern const ClimatePhevTimer kClimatePhevTimers[4];

// The four departure timers as the climate-timer store holds them.
void climateLoadPhevTimers();

// The confirmation's two button lines: picture and caption of the confirm
// button, then of the cancel button.
void climateDumpConfirmFaces(const PageBase* page, const ClimateConfirm* confirm);

// A departure timer sent again with climatisation at departure and the
// charge mode in the first byte: its weekdays, 3 in the state byte while it
// is active, timerId, its minute and hour, and its active flag.
void climateSendDepartureTimer(uint8_t atDeparture, uint8_t chargeMode, const ClimateTimer& timer, uint8_t timerId);

// The page's window drawn again.
void climateRedraw(const activity_t* activity);

// The label in the palette colour; nothing for a null label.
void climateSetColour(LiteLabel* label, int colour);

// (Re)starts the one-shot 20000 ms timer at whose end pending is cleared:
// a start or stop is answered within it or not at all.
void climateOpenAnswerWindow(ui_timer_t* timer, std::atomic<uint8_t>* pending);

// A start or stop the vehicle refused: its error code (1 to 5, anything
// else 6) goes to the waiting page, brought up if need be, when it differs
// from lastErrorCode, and the queued result time-out is removed. true when
// that time-out was removed.
bool climateReportRefusal(int32_t* lastErrorCode, int* resultTimeoutId);

// The result still queued to the page, if any, removed: a page coming on
// screen starts without one.
void climateDropQueuedResult(int* resultTimeoutId);

// The events of a page with a confirmation: 14 puts its buttons and the
// page's own (null for none) back to normal; the back key (34) takes an
// overlay that is up down, or else leaves the page and forgets a pending
// start or stop. false for any other event.
bool climateConfirmPageEvent(int id, ClimateConfirm* confirm, LiteTextButton* own, std::atomic<uint8_t>* pending);

// What a result event (raised by a queued result) tells the waiting page.
struct ClimateWaitingResult {
    int event;
    int request;
    uint8_t success;
};

// The waiting page told the result of event id from results; false when
// id is none of them.
bool climateShowWaitingResult(std::initializer_list<ClimateWaitingResult> results, int id);

// The events 51 (the result was shown long enough) and 53 (no answer in
// time, eCurStatus forgotten) of the climate detail and hybrid climate
// pages close the waiting page; false for any other event.
bool climateCloseWaiting(int id, int32_t* eCurStatus);

// willAppear of a climate page built on its first appearance: built, then
// appear under the page lock, the window drawn, the page on screen, and the
// vehicle data of requestMask asked for.
void climatePageWillAppear(PageBase* page, activity_t* activity, void (*build)(activity_t* activity),
                           void (*appear)(), uint32_t requestMask);

// onStop of a page with a list: off screen, and the list's fling stopped.
void climateListPageStopped(PageBase* page, simpleList_t* list);
