// The product's pages on the headless toolkit, brought up as keyapp brings
// them up, against floors of the same run: one full-screen blit, and the
// same window moves made with the toolkit alone.
#include "bench_board.h"
#include "blit_floor.h"
#include "climate_main.h"
#include "service_detail.h"
#include "im_cbs_store.h"
#include "im_events.h"
#include "im_init.h"
#include "im_update_callback.h"
#include "info_manager.h"
#include "lockScreen.h"
#include "lockscreen_entry.h"
#include "overlay_requests.h"
#include "pages.h"
#include "rcp_popup.h"
#include "state.h"
#include "statehandler.h"
#include "time_wheel.h"
#include "ui_activity.h"
#include "ui_bringup.h"
#include "ui_services.h"
#include "vehicle_update_record.h"
#include "window_ops.h"

#include <benchmark/benchmark.h>

#include <string.h>
#include <unistd.h>

namespace {

// The slide's finger: down below the arrow, then between two points high
// enough to move the windows.
constexpr int kDownY = 250;
constexpr int kMoveA = 200;
constexpr int kMoveB = 180;

// Brings the UI up once, on the lock screen over the first page; false,
// with the benchmark skipped, when it does not come up.
bool uiUp(benchmark::State& state)
{
    static const bool up = [] {
        im_fill_slots_137_to_224();
        im_fill_slots_238_to_366();
        init_statehandler();
        if (bringUpUi() != 0) {
            return false;
        }
        while (getAllCreateStatus() == 0) {
            usleep(1000);
        }
        return get_current_ui_state() == UI_STATE_LOCKSCREEN;
    }();
    if (!up) {
        state.SkipWithError("no UI");
    }
    return up;
}

void BM_FullScreenBlitFloor(benchmark::State& state)
{
    litebench::runFullScreenBlit(state, litebench::BlitFloor::Copy);
}
BENCHMARK(BM_FullScreenBlitFloor);

// One move event of the slide, the finger alternating between two heights:
// the background, the lock window and the page beneath follow it.
void BM_LockScreenSlideStep(benchmark::State& state)
{
    if (!uiUp(state)) {
        return;
    }
    uiCtl_t* ctl = getUiControlObj();
    ctl->downY = kDownY;
    setUiFlag(ctl, UI_FLAG_FINGER_DOWN);
    onLockScrenTouchDown(ctl, kDownY);
    bool up = true;
    for (auto _ : state) {
        onLockScreenTouchMove(ctl, up ? kMoveB : kMoveA);
        litebench::waitIdle();
        up = !up;
    }
    clearUiFlag(ctl, UI_FLAG_FINGER_DOWN | UI_FLAG_DRAGGING);
    onLockScreenTouchUp(ctl, kDownY);
}
BENCHMARK(BM_LockScreenSlideStep);

// The step's three window moves with the toolkit alone.
void BM_LockScreenSlideStepMovesFloor(benchmark::State& state)
{
    if (!uiUp(state)) {
        return;
    }
    LiteWindow* background = getBackgroundWindow();
    LiteWindow* strip = getMainHeroWindow();
    const int backgroundX = background->x;
    const int stripX = strip->x;
    bool up = true;
    for (auto _ : state) {
        const int dy = kDownY - (up ? kMoveB : kMoveA);
        lite_set_window_position(background, backgroundX, -dy);
        lite_set_window_position(lockScreenWindow, 0, -10 - dy);
        lite_set_window_position(strip, stripX, -dy);
        litebench::waitIdle();
        up = !up;
    }
    setLockScreenPosition();
}
BENCHMARK(BM_LockScreenSlideStepMovesFloor);

// The vehicle of the security pages' figures: an alarm system, armed, that
// went off, so that the details list all six rows; the lock state given.
void storeSecureVehicle(uint8_t lockState)
{
    up_all_t_tag record;
    memset(&record, 0, sizeof record);
    record.coding[2] = 2;
    record.coding[3] = 0x01;
    im_store_vehicle_section(UR_CODING, record);
    record.dwa[1] = 0x20;
    record.dwa[2] = 0x46;
    record.dwa[3] = 0x7B;
    record.dwa[4] = 0xCE;
    im_store_vehicle_section(UR_DWA, record);
    record.cl[3] = static_cast<uint8_t>(lockState << 4);
    im_store_vehicle_section(UR_CL, record);
}

// The listener a page registered with the info manager, by its owner.
event_notify_callback_t listenerOf(void* owner)
{
    for (EventNotifyRegistration* r = getInfoManager()->listeners; r != nullptr; r = r->next) {
        if (r->owner == owner && !r->removed) {
            return r->callback;
        }
    }
    return nullptr;
}

// The security details' first appearance: the six-row list built, its
// texts set, the rows refreshed and the window drawn. Between the rounds
// the page goes as the activity list evicts it and is created again.
void BM_SecurityDetailFirstWillAppear(benchmark::State& state)
{
    if (!uiUp(state)) {
        return;
    }
    storeSecureVehicle(4);
    activity_t* page = &hero11Act;
    if (page->window == nullptr) {
        state.SkipWithError("the security details have no window");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        page->onExit(page);
        destroyWindowContent(page->window);
        page->onCreate(ACTIVITY_POSITION_CENTER, page);
        state.ResumeTiming();
        page->willAppear(page);
        litebench::waitIdle();
        state.PauseTiming();
        page->onStop(page);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SecurityDetailFirstWillAppear);

// The security page's refresh and redraw on a change of the locks, the
// vehicle locking and unlocking in turn.
void BM_SecurityPageLockEvent(benchmark::State& state)
{
    if (!uiUp(state)) {
        return;
    }
    const event_notify_callback_t listener = listenerOf(&hero1Act);
    if (listener == nullptr) {
        state.SkipWithError("the security page listens to nothing");
        return;
    }
    bool locked = false;
    for (auto _ : state) {
        state.PauseTiming();
        storeSecureVehicle(locked ? 0 : 4);
        locked = !locked;
        state.ResumeTiming();
        listener(&hero1Act, EC_RKE, UR_CL, 0);
        litebench::waitIdle();
    }
}
BENCHMARK(BM_SecurityPageLockEvent);

// One frame of the climate main page's animation: a frame of 240 x 164
// shown, the one before it hidden, on the main pages' strip.
void BM_ClimateMainAnimationFrame(benchmark::State& state)
{
    if (!uiUp(state)) {
        return;
    }
    // The frames are decoded as an animation starts: once before timing.
    climate_main_show_frame(1);
    litebench::waitIdle();
    int i = 0;
    for (auto _ : state) {
        climate_main_show_frame(i);
        litebench::waitIdle();
        i = (i + 1) % 5;
    }
}
BENCHMARK(BM_ClimateMainAnimationFrame);

// The climate detail page's first appearance: its widgets built, filled
// and drawn as the page comes on screen. Once per process: a page is built
// once.
void BM_ClimateDetailFirstAppearance(benchmark::State& state)
{
    if (!uiUp(state)) {
        return;
    }
    for (auto _ : state) {
        changeToNextState(getUiControlObj(), 6);
        litebench::waitIdle();
    }
}
BENCHMARK(BM_ClimateDetailFirstAppearance)->Iterations(1);

// The parking page's first appearance: the page background, the parking
// context with the splash's widgets and the pop-up view with its list. It
// happens once in a process, so one iteration.
void BM_ParkingDetailFirstWillAppear(benchmark::State& state)
{
    if (!uiUp(state)) {
        return;
    }
    for (auto _ : state) {
        hero51Act.willAppear(&hero51Act);
        litebench::waitIdle();
    }
}
BENCHMARK(BM_ParkingDetailFirstWillAppear)->Iterations(1)->UseRealTime()->Unit(benchmark::kMicrosecond);

// One pop-up of a row with a triangle and OK whose texts do not fit above
// the button (the stand-in text of id 58 is long): the texts measured, laid
// out and put into the scrolling list.
void BM_ParkingPopupSetupScrolling(benchmark::State& state)
{
    if (!uiUp(state)) {
        return;
    }
    // The texts of the board's language, as the vehicle's coding brings them.
    if (set_current_lang_by_id(2) != 0) {
        state.SkipWithError("no language");
        return;
    }
    hero51Act.willAppear(&hero51Act);
    for (auto _ : state) {
        rcpPopupViewSetup(58, nullptr, nullptr, nullptr, 1);
        litebench::waitIdle();
    }
    if (getSimpleListItemCount(rcpOverlayList) == 0) {
        state.SkipWithError("the texts did not scroll");
    }
    disablePopup();
}
BENCHMARK(BM_ParkingPopupSetupScrolling);

// The vehicle of the range page's figures: a plug-in hybrid (or a
// combustion car) of type 75, and its range section.
void storeRangeVehicle(uint8_t motorType)
{
    up_all_t_tag record;
    memset(&record, 0, sizeof record);
    record.config[1] = motorType;
    record.config[3] = 75;
    im_store_vehicle_section(UR_CONFIG, record);
}

void storeRange(unsigned km, uint8_t fuel, uint8_t soc)
{
    up_all_t_tag record;
    memset(&record, 0, sizeof record);
    // Charged by cable: the static green ring, no animation thread.
    record.range[0] = 0x14;
    record.range[1] = 0x02;
    record.range[2] = static_cast<uint8_t>(0x80 | ((km >> 8) & 0x0F));
    record.range[3] = static_cast<uint8_t>(km & 0xFF);
    record.range[4] = fuel;
    record.range[5] = 0xFF;
    record.range[6] = 0xFF;
    record.range[7] = soc;
    im_store_vehicle_section(UR_RANGE, record);
}

// The range page's listener in the plug-in hybrid layout, the page shown;
// null with the benchmark skipped.
event_notify_callback_t hybridRangePage(benchmark::State& state)
{
    const event_notify_callback_t listener = listenerOf(&hero3Act);
    if (listener == nullptr) {
        state.SkipWithError("the range page listens to nothing");
        return nullptr;
    }
    storeRangeVehicle(9);
    listener(&hero3Act, EC_RKE, UR_CONFIG, 0);
    hero3Act.willAppear(&hero3Act);
    litebench::waitIdle();
    return listener;
}

// The range page's refresh and redraw on a range event in the plug-in
// hybrid layout: the number and its unit, both gauges and the ring, the
// range, fuel and charge changing every round.
void BM_RangePageHybridRangeEvent(benchmark::State& state)
{
    if (!uiUp(state)) {
        return;
    }
    const event_notify_callback_t listener = hybridRangePage(state);
    if (listener == nullptr) {
        return;
    }
    unsigned round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const bool odd = (round++ & 1) != 0;
        storeRange(odd ? 35 : 420, odd ? 5 : 40, odd ? 20 : 180);
        state.ResumeTiming();
        listener(&hero3Act, EC_RKE, UR_RANGE, 0);
        litebench::waitIdle();
    }
}
BENCHMARK(BM_RangePageHybridRangeEvent);

// The range page's change of layout on a configuration event, combustion to
// plug-in hybrid: the combustion widgets destroyed, the hybrid's built,
// filled and drawn. Between the rounds it goes back to combustion.
void BM_RangePageLayoutToHybrid(benchmark::State& state)
{
    if (!uiUp(state)) {
        return;
    }
    const event_notify_callback_t listener = hybridRangePage(state);
    if (listener == nullptr) {
        return;
    }
    storeRange(300, 40, 120);
    for (auto _ : state) {
        state.PauseTiming();
        storeRangeVehicle(0);
        listener(&hero3Act, EC_RKE, UR_CONFIG, 0);
        litebench::waitIdle();
        storeRangeVehicle(9);
        state.ResumeTiming();
        listener(&hero3Act, EC_RKE, UR_CONFIG, 0);
        litebench::waitIdle();
    }
}
BENCHMARK(BM_RangePageLayoutToHybrid);

// The service items of the service figures: all nine, each with a due
// date; overdue in one form, due soon in the other, so that every item
// changes between the two.
void storeServiceItems(bool overdue)
{
    static const uint8_t kIds[] = {1, 2, 3, 5, 6, 7, 17, 32, 35};
    up_all_t_tag record;
    memset(&record, 0, sizeof record);
    for (size_t i = 0; i < sizeof kIds; ++i) {
        uint8_t* entry = record.cbs + CBS_HEAD_SIZE + i * CBS_ENTRY_SIZE;
        entry[0] = static_cast<uint8_t>((overdue ? 2 : 1) << 2);
        entry[1] = kIds[i];
        entry[5] = static_cast<uint8_t>(26 + i % 3);
        entry[6] = static_cast<uint8_t>((1 + i) << 4);
    }
    im_store_vehicle_section(UR_CBS, record);
    save_cbs_subhero_alive_state();
}

// A service detail page's appearance after the last one stopped: every
// widget built anew in its window, filled and drawn.
void BM_ServiceDetailWillAppear(benchmark::State& state)
{
    if (!uiUp(state)) {
        return;
    }
    storeServiceItems(true);
    activity_t* page = &hero212Act;
    if (page->window == nullptr) {
        state.SkipWithError("the engine oil page has no window");
        return;
    }
    for (auto _ : state) {
        CBSWillAppear(page);
        litebench::waitIdle();
        state.PauseTiming();
        CBSOnStop(page);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ServiceDetailWillAppear);

// The service list's refresh on a service-item event with nine items: the
// scan, the ordering, the icons, the relayout and the redraw, the items
// overdue and due soon in turn.
void BM_ServiceListCbsEvent(benchmark::State& state)
{
    if (!uiUp(state)) {
        return;
    }
    const event_notify_callback_t listener = listenerOf(&hero21Act);
    if (listener == nullptr || hero21Act.window == nullptr) {
        state.SkipWithError("the service list listens to nothing");
        return;
    }
    storeServiceItems(false);
    hero21Act.willAppear(&hero21Act);
    bool overdue = true;
    for (auto _ : state) {
        state.PauseTiming();
        storeServiceItems(overdue);
        overdue = !overdue;
        state.ResumeTiming();
        listener(&hero21Act, EC_RKE, UR_CBS, 0);
        litebench::waitIdle();
    }
    hero21Act.onStop(&hero21Act);
}
BENCHMARK(BM_ServiceListCbsEvent);

// One pop-up of an overlay opened over the lock screen: its onStart sets
// the texts, lays them out and redraws the window; the pop-off that follows
// is not timed.
void popUpOverlay(benchmark::State& state, int (*start)(int), int (*stop)(int))
{
    if (!uiUp(state)) {
        return;
    }
    if (set_current_lang_by_id(2) != 0) {
        state.SkipWithError("no language");
        return;
    }
    for (auto _ : state) {
        start(0);
        litebench::waitIdle();
        state.PauseTiming();
        stop(0);
        litebench::waitIdle();
        state.ResumeTiming();
    }
}

void BM_PowerOffQuestionPopUp(benchmark::State& state)
{
    popUpOverlay(state, startPowerOffActivity, stopPowerOffActivity);
}
BENCHMARK(BM_PowerOffQuestionPopUp);

// The lower level: OK's caption is set as well.
void BM_TemperatureWarningPopUp(benchmark::State& state)
{
    getInfoManager()->set_temperature_fifty_show_state(1);
    popUpOverlay(state, startTemperatureActivity, stopTemperatureActivity);
    getInfoManager()->set_temperature_fifty_show_state(0);
}
BENCHMARK(BM_TemperatureWarningPopUp);

// One refresh of the command feedback overlay for a new acknowledged
// command (event 12): the picture loaded, the window redrawn and the
// dismiss time-out queued again.
void BM_FeedbackRefresh(benchmark::State& state)
{
    if (!uiUp(state)) {
        return;
    }
    hard_key_t& hardKey = getInfoManager()->image.hard_key;
    hardKey = hard_key_t{0, 0, HK_BUTTON_2};
    startFeedbackActivity(0);
    litebench::waitIdle();
    if (get_current_ui_state() != UI_STATE_FEEDBACK) {
        state.SkipWithError("no feedback overlay");
        return;
    }
    hardKey.mode = HK_ACKVEH;
    uint8_t command = HK_BUTTON_1;
    for (auto _ : state) {
        // Unlocked and locked in turn, so that each refresh loads a picture.
        hardKey.buttons = command;
        feedbackAct.onEvent(12, nullptr);
        litebench::waitIdle();
        command = command == HK_BUTTON_1 ? HK_BUTTON_2 : HK_BUTTON_1;
    }
    feedbackAct.onEvent(13, nullptr);
    litebench::waitIdle();
}
BENCHMARK(BM_FeedbackRefresh);

// A time wheel of 60 values on the main window, hidden from the pages but
// drawn into its box.
TimeWheel* benchWheel()
{
    static TimeWheel* wheel = createTimeWheel(getMainWindow()->box, false);
    return wheel;
}

// One scroll step of a full row: a label wraps to the other edge, takes its
// new text, and the wheel is drawn.
void BM_TimeWheelScrollStepWithWrap(benchmark::State& state)
{
    if (!uiUp(state) || benchWheel() == nullptr) {
        return;
    }
    TimeWheel* w = benchWheel();
    for (auto _ : state) {
        scrollTimeWheel(w, -30);
        litebench::waitIdle();
    }
}
BENCHMARK(BM_TimeWheelScrollStepWithWrap);

timespec benchNow;

void benchClock(timespec* now)
{
    *now = benchNow;
}

// One coasting step at 320 px/s over a 16 ms frame: the move, the slowing
// and the next step queued (and taken back, so no step runs by itself).
void BM_TimeWheelCoastingStep(benchmark::State& state)
{
    if (!uiUp(state) || benchWheel() == nullptr) {
        return;
    }
    TimeWheel* w = benchWheel();
    void (*const realClock)(timespec*) = timeWheelClock;
    timeWheelClock = benchClock;
    for (auto _ : state) {
        w->velocity = 320;
        w->lastStep = benchNow;
        benchNow.tv_nsec += 16000000L;
        if (benchNow.tv_nsec >= 1000000000L) {
            benchNow.tv_nsec -= 1000000000L;
            ++benchNow.tv_sec;
        }
        timeWheelInertiaStep(w);
        stopTimeWheelAnimation(w);
        litebench::waitIdle();
    }
    timeWheelClock = realClock;
}
BENCHMARK(BM_TimeWheelCoastingStep);

}  // namespace

namespace {

// One departure timer of a plug-in hybrid into the vehicle's climate store.
void storeDepartureTimer(uint8_t id, uint8_t mask, uint8_t hour, uint8_t minute, bool active)
{
    up_all_t_tag record;
    memset(&record, 0, sizeof record);
    record.clima[2] = mask;
    record.clima[6] = id;
    record.clima[8] = minute;
    record.clima[9] = hour;
    record.clima[10] = active ? 0x10 : 0;
    im_store_vehicle_section(UR_CLIMA, record);
}

// One move event of a drag over the hybrid timer overview with its four
// rows (timer 4 active heads the list): the list follows the finger, which
// alternates between two heights.
void BM_HybridOverviewListDragStep(benchmark::State& state)
{
    if (!uiUp(state)) {
        return;
    }
    storeDepartureTimer(4, 0x1F, 6, 45, true);
    storeDepartureTimer(5, 0x1F, 6, 0, false);
    storeDepartureTimer(6, 0x40, 10, 0, false);
    storeDepartureTimer(7, 0x7F, 7, 15, true);
    uiCtl_t* ctl = getUiControlObj();
    changeToNextState(ctl, 11);
    litebench::waitIdle();
    if (get_current_ui_state() != 11 || hero422Act.onMouse == nullptr || hero422Act.willAppear == nullptr) {
        state.SkipWithError("no timer overview");
        return;
    }
    // The page built and filled here, as the parking page's figure does.
    hero422Act.willAppear(&hero422Act);
    litebench::waitIdle();
    ctl->downX = 120;
    ctl->downY = 200;
    hero422Act.onMouse(ACTIVITY_MOUSE_DOWN, 120, 200);
    bool up = true;
    for (auto _ : state) {
        hero422Act.onMouse(ACTIVITY_MOUSE_MOVE, 120, up ? 150 : 170);
        litebench::waitIdle();
        up = !up;
    }
    ctl->speedY = 0;
    hero422Act.onMouse(ACTIVITY_MOUSE_UP, 120, 200);
    litebench::waitIdle();
}
BENCHMARK(BM_HybridOverviewListDragStep);

}  // namespace
