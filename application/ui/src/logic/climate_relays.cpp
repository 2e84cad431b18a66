// The relays with which the climate pages hand a vehicle request's outcome
// to themselves on the UI thread: each sends one event to one page.
#include "overlay_requests.h"

#include "pages.h"
#include "state.h"
#include "ui_log.h"

namespace {

// The same number that disableACErrorChecking sends, used here for whichever page opened the
// waiting page.
constexpr int kEventStopClimateCheck = 39;
constexpr int kEventTimedOutDetail = 53;
constexpr int kEventTimedOutSubpage = 52;
constexpr int kEventPreconditionError = 54;

// Runs the page's handler directly on the calling thread, so it has finished when send returns. A
// missing page or handler drops the event silently.
void send(activity_t* page, int event)
{
    if (page != nullptr && page->onEvent != nullptr) {
        page->onEvent(event, nullptr);
    }
}

// Each relay logs its own name as it is entered.
int relay(const char* name, activity_t* page, int event)
{
    // The name comes in as an argument because __func__ would give "relay" here for every caller.
    UI_LOG_DEBUG("[%s][%d]:%s\n", name);
    send(page, event);
    return 0;
}

// The climate detail page, or the plug-in hybrid's when which is not 0.
int relayToDetail(const char* name, int which, int event)
{
    // Every value but 0 picks hero42Act: showStartSuccess(0) sends 36 to hero41Act, while
    // showStartSuccess(1) and showStartSuccess(2) send it to hero42Act.
    return relay(name, which != 0 ? &hero42Act : &hero41Act, event);
}

// The page that opened the climate waiting page, by its UI state, and the
// event it gets when the waiting page's answer timed out.
struct Opener {
    unsigned state;
    activity_t* page;
    int timedOutEvent;
};

// The two detail pages take 53 on a timeout, the five others 52. A state without a row gets
// neither the timeout event nor the one that stops the check.
constexpr Opener kOpeners[] = {
    {UI_STATE_CLIMATE_DETAIL, &hero41Act, kEventTimedOutDetail},     {UI_STATE_HYBRID_CLIMATE, &hero42Act, kEventTimedOutDetail},
    {UI_STATE_HYBRID_TIMER_OVERVIEW, &hero422Act, kEventTimedOutSubpage},  {UI_STATE_TIMER_SETTING, &hero411Act, kEventTimedOutSubpage},
    {UI_STATE_TIMER_WHEELS, &hero412Act, kEventTimedOutSubpage},   {UI_STATE_HYBRID_TIMER_SETTING, &hero4221Act, kEventTimedOutSubpage},
    {UI_STATE_HYBRID_CHARGE_MODE, &hero421Act, kEventTimedOutSubpage},
};

// Null for a state without a row, which both callers take to mean that there is no opener to tell.
const Opener* openerOf(unsigned state)
{
    for (const Opener& opener : kOpeners) {
        if (opener.state == state) {
            return &opener;
        }
    }
    return nullptr;
}

}  // namespace

int showStartSuccess(int which) { return relayToDetail(__func__, which, 36); }
int showStopSuccess(int which) { return relayToDetail(__func__, which, 37); }
int showStartError(int which) { return relayToDetail(__func__, which, 38); }
int disableACErrorChecking(int which) { return relayToDetail(__func__, which, 39); }
int showActiveSuccess(int which) { return relayToDetail(__func__, which, 40); }
int showDeactiveSuccess(int which) { return relayToDetail(__func__, which, 41); }
int showActiveError(int which) { return relayToDetail(__func__, which, 44); }
int stopACDeleteTimerActivity(int which) { return relayToDetail(__func__, which, 45); }
int errorACDeleteTimerActivity(int which) { return relayToDetail(__func__, which, 46); }
// From here on the page is fixed and the argument is ignored; it keeps the signature equal to that
// of the relays above.
int ShowDepartureActive(int) { return relay(__func__, &hero42Act, 42); }
int ShowDepartureDeActive(int) { return relay(__func__, &hero42Act, 43); }
int stopHero41Overlay(int) { return relay(__func__, &hero41Act, 51); }
int stopHero42Overlay(int) { return relay(__func__, &hero42Act, 51); }
int showHero411Success(int) { return relay(__func__, &hero411Act, 48); }
int showHero411Error(int) { return relay(__func__, &hero411Act, 49); }
int hideHero411Overlay(int) { return relay(__func__, &hero411Act, 51); }
// Event numbers depend on the receiving page: success is 47 here, 48 for hero411Act and
// hero4221Act, and 50 for hero421Act. The relays that hide or stop an overlay all send 51.
int showHero412Success(int) { return relay(__func__, &hero412Act, 47); }
int showHero412Error(int) { return relay(__func__, &hero412Act, 49); }
int hideHero412Overlay(int) { return relay(__func__, &hero412Act, 51); }
int showHero422ActiveSuccess(int) { return relay(__func__, &hero422Act, 40); }
int showHero422DeActiveSuccess(int) { return relay(__func__, &hero422Act, 41); }
int showHero422DeleteSuccess(int) { return relay(__func__, &hero422Act, 45); }
int showHero422ActiveError(int) { return relay(__func__, &hero422Act, 44); }
int hideHero422Overlay(int) { return relay(__func__, &hero422Act, 51); }
int showHero4221Success(int) { return relay(__func__, &hero4221Act, 48); }
int showHero4221Error(int) { return relay(__func__, &hero4221Act, 49); }
int hideHero4221Overlay(int) { return relay(__func__, &hero4221Act, 51); }
int showHero421Success(int) { return relay(__func__, &hero421Act, 50); }
int hideHero421Overlay(int) { return relay(__func__, &hero421Act, 51); }

// Tells two pages: the waiting page first, with 54, then its opener, with 39. If the state before
// was UI_STATE_TIMER_WHEELS, the opener is hero412Act.
int preconditionErrorOverlay(int)
{
    UI_LOG_DEBUG("[%s][%d]:%s\n", __func__);
    send(&climatefeedbackAct, kEventPreconditionError);
    const Opener* opener = openerOf(getStateBeforeClimate());
    if (opener != nullptr) {
        send(opener->page, kEventStopClimateCheck);
    }
    return 0;
}

// Tells the opener alone, with the event from its row: after UI_STATE_CLIMATE_DETAIL hero41Act
// gets 53, after UI_STATE_TIMER_SETTING hero411Act gets 52. Without a row nothing is sent and the
// result is still 0.
int preconditionErrorOverlayTimeout(int)
{
    UI_LOG_DEBUG("[%s][%d]:%s\n", __func__);
    const Opener* opener = openerOf(getStateBeforeClimate());
    if (opener != nullptr) {
        send(opener->page, opener->timedOutEvent);
    }
    return 0;
}
