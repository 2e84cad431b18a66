// The climate main page: the climate picture and the next climate or departure timer that fires.
#include "climate_main.h"

#include "activity_prepare.h"
#include "box_geometry.h"
#include "climate_slots.h"
#include "climate_timer_ops.h"
#include "climate_widgets.h"
#include "fade.h"
#include "font_by_tag.h"
#include "im_request_table.h"
#include "lang_label.h"
#include "lang_lookup.h"
#include "lang_widgets.h"
#include "mutex_lock.h"
#include "page_base.h"
#include "page_dump.h"
#include "page_thread.h"
#include "pages.h"
#include "palette.h"
#include "picture_path.h"
#include "state.h"
#include "time_format.h"
#include "ui_log.h"
#include "vehicle_predicates.h"
#include "widget_ops.h"

#include <lite/box.h>
#include <lite/button.h>
#include <lite/image.h>
#include <lite/label.h>

#include <pthread.h>
#include <stdio.h>

#include <atomic>

// Builds the page's widgets and keeps them in step with the vehicle through one repeated sequence:
// load the timer records, write the next timer into the labels, decide about the animation.
// Appearing, starting and climate events run the whole sequence; range and connection events run
// just the last step. The state sits in g, which the UI callbacks share with one animation thread,
// so the picture set in use and the decoded flags are atomic. The decision comes after the timer
// text because showing no timer hides the fan icon, which the decision may show again. Stopping
// the page joins the thread before the page is marked as disappeared.
activity_t hero4Act;

namespace {

constexpr const char* kVentilationFrames = "climate_ventilation_large_%02d.png";
constexpr const char* kCoolingHeatingFrames = "climate_cooling_heating_large_%02d.png";
constexpr const char* kPlanningImage = "climate_planning_large.png";
constexpr auto kFanImage = picturePath("climate_planning_fan.png");

// The climate page's area of the main pages' strip starts at (760, 320).
constexpr int kAreaX = 760;
constexpr int kAreaY = 320;
// These rectangles are positions in the whole strip, not offsets from the area's start. The
// picture and the button both end at y 640 (476 + 164 and 389 + 251), so moving the area means
// changing each of them.
const DFBRectangle kPictureRect{760, 476, 240, 164};
const DFBRectangle kFanRect{935, 496, 21, 21};
const DFBRectangle kHeadlineRect{760, 349, 240, 64};
const DFBRectangle kSetTimerRect{790, 399, 198, 64};
const DFBRectangle kWeekdayRect{790, 399, 240, 64};
const DFBRectangle kTimeRect{836, 391, 100, 64};
const DFBRectangle kAmPmRect{944, 400, 44, 64};
const DFBRectangle kDepartureRect{790, 427, 240, 64};
const DFBRectangle kButtonRect{760, 389, 240, 251};
constexpr int kSetTimerFontSize = 18;
constexpr int kSetTimerWidth = 198;
constexpr int kTimeWidth = 100;
constexpr int kAmPmWidth = 44;

// Frames 1 to 5 ventilation, 6 to 10 cooling or heating, 11 the planning
// picture; index = frame - 1.
constexpr int kPictureCount = 11;
constexpr int kSetFrames = 5;
constexpr int kCoolingHeatingBase = 5;
constexpr int kPlanningIndex = 10;
constexpr long kFrameStepMs = 65;
constexpr long kBlinkStepMs = 500;

constexpr uint32_t kHybridMotor = 9;
constexpr uint32_t kClimatiseAtDeparture = 1;
// Largest distance that still counts as a timer that fires. climate_main_next_timer starts its two
// distances one above it, at 604801, so a distance that is never filled in loses.
constexpr int32_t kNoTimer = 604800;

// Serves twice: the page registers for these actions, and onStart requests the same ones, so both
// stay in step when one is added.
constexpr uint32_t kRkeActions = UR_CODING | UR_RANGE | UR_CLIMA;

struct Widgets {
    LiteImage* headlineImage;
    LiteImage* pictures[kPictureCount];
    LiteImage* fanIcon;
    LiteLabel* headline;
    LiteLabel* setTimer;
    LiteLabel* weekday;
    LiteLabel* time;
    LiteLabel* amPm;
    LiteLabel* departure;
    LiteButton* pageButton;
};

struct MainPage {
    // Held by nextTimerDisplay while it picks a timer and writes the labels, so two refreshes
    // cannot mix their texts.
    pthread_mutex_t displayMutex = PTHREAD_MUTEX_INITIALIZER;
    ClimateTimer timer1{}, timer2{}, additional{};
    // The frame thread (a hybrid's blink thread): it ends by itself when the
    // page is left, or on a stop from the UI thread, which joins it.
    PageThread animation{"climate main"};
    // Read by the frame thread: the set it draws from.
    std::atomic<uint8_t> coolingOrHeating{0};
    // Whether each set's frames (ventilation, cooling or heating) are
    // decoded.
    std::atomic<bool> framesLoaded[2]{{false}, {false}};
    // Needs no atomic: blinkThread alone touches it, and one animation thread exists at a time. It
    // keeps its value between runs, so a new blink goes on from the last phase.
    uint8_t blinkPhase = 0;
    Widgets w{};
};

MainPage g;

int hero_event_notify(void*, uint32_t type, uint32_t action, intptr_t argument);
void onClimaData(intptr_t);
void onRangeData(intptr_t);
void onConnection(intptr_t);
void onCoding(intptr_t);

const PageRegistration kRegistrations[] = {{EC_RKE, kRkeActions}, {EC_CONNECTION, 1}};
// The two handlers marked PAGE_ALWAYS can run while the page is not shown or not built, so they
// need their own guards: onCoding asks isInitialised, and onConnection relies on the state check
// in animationDecision.
const PageHandler kHandlers[] = {
    {EC_RKE, UR_CLIMA, PAGE_WHILE_APPEARED, onClimaData},
    {EC_RKE, UR_RANGE, PAGE_WHILE_APPEARED, onRangeData},
    {EC_CONNECTION, 1, PAGE_ALWAYS, onConnection},
    {EC_RKE, UR_CODING, PAGE_ALWAYS, onCoding},
};
PageBase page = makePageBase("Hero4", kRegistrations, kHandlers, hero_event_notify);

bool isHybrid()
{
    return motorType() == kHybridMotor;
}

bool onClimatePage()
{
    return getCurrentUiState() == UI_STATE_CLIMATE;
}

bool climateOn()
{
    return is_cooling_on() || is_heating_on() || is_ventilation_on();
}

// The file of picture i.
void pictureFile(int i, char* path, size_t size)
{
    // Files of both sets are numbered from 1: index 0 gives climate_ventilation_large_01.png, and
    // index 7 gives climate_cooling_heating_large_03.png (7 - 5 + 1).
    if (i < kSetFrames) {
        picturePathf(path, size, kVentilationFrames, i + 1);
    } else if (i < kPlanningIndex) {
        picturePathf(path, size, kCoolingHeatingFrames, i - kSetFrames + 1);
    } else {
        picturePathf(path, size, "%s", kPlanningImage);
    }
}

// The still pictures (each set's first frame, the planning picture) are
// decoded with the page; the other frames of a set when an animation that
// draws from it starts or turns to it, and they are emptied when it ends:
// a page without animation holds none.
bool isStill(int i)
{
    return i == 0 || i == kCoolingHeatingBase || i == kPlanningIndex;
}

void loadFrames(uint8_t coolingOrHeating)
{
    // The exchange tests and claims the set in one step. Both the UI thread and the frame thread
    // come here, and just the first caller decodes; later calls return at once until emptyFrames
    // clears the flag.
    if (g.framesLoaded[coolingOrHeating].exchange(true)) {
        return;
    }
    // Decoding starts at base + 1 because the set's first frame is a still picture and is already
    // loaded: for cooling or heating that means indexes 6 to 9.
    const int base = coolingOrHeating != 0 ? kCoolingHeatingBase : 0;
    for (int i = base + 1; i < base + kSetFrames; ++i) {
        char path[96];
        pictureFile(i, path, sizeof path);
        vek_lite_load_image(g.w.pictures[i], path);
    }
}

void emptyFrames()
{
    for (int i = 0; i < kPlanningIndex; ++i) {
        if (!isStill(i)) {
            lite_load_image(g.w.pictures[i], nullptr);
        }
    }
    // Without clearing the flags, the next loadFrames would return early and the animation would
    // run on emptied pictures.
    g.framesLoaded[0].store(false);
    g.framesLoaded[1].store(false);
}

void staticPicture()
{
    // A hybrid shows the planning picture whatever the climate state; its activity is expressed by
    // the fan icon alone.
    if (isHybrid()) {
        UI_LOG_DEBUG("[%s][%d]:Enter, motortype:%d", static_cast<int>(motorType()));
        for (int i = 0; i < kPictureCount; ++i) {
            setVisible(g.w.pictures[i], i == kPlanningIndex ? 1 : 0);
        }
        return;
    }
    // Ventilation and climate off share picture 0, so only cooling or heating selects the other
    // still.
    const int shown = is_cooling_on() || is_heating_on() ? kCoolingHeatingBase : 0;
    for (int i = 0; i < kPictureCount; ++i) {
        setVisible(g.w.pictures[i], i == shown ? 1 : 0);
    }
}

void resetPicture()
{
    setVisible(g.w.fanIcon, 0);
    for (LiteImage* image : g.w.pictures) {
        setVisible(image, 0);
    }
    staticPicture();
}

// The page was left: the thread resets the picture itself. A stop ends a
// thread in its pause instead, and the UI thread resets the picture once it
// has joined it.
void threadEnded()
{
    resetPicture();
    emptyFrames();
    UI_LOG_DEBUG("[%s][%d]:enter");
}

// Steps through the five frames of the current set, one every 65 ms, until the UI state changes or
// a stop arrives. It does not choose the set itself: climate_main_show_frame reads it anew at each
// step, so a change from ventilation to cooling needs no restart.
void frameThread(PageThread* self, void*)
{
    // The stills are hidden first because either one may be showing, and the frame steps hide just
    // the frame before their own within one set.
    setVisible(g.w.pictures[kPlanningIndex], 0);
    setVisible(g.w.pictures[0], 0);
    setVisible(g.w.pictures[kCoolingHeatingBase], 0);
    int i = 0;
    while (onClimatePage()) {
        if (!hasUiFlag(&gUiCtl, UI_FLAG_DRAGGING)) {
            climate_main_show_frame(i);
        }
        i = (i + 1) % kSetFrames;
        // False means a stop was requested. The thread must leave without touching the pictures,
        // since stopAnimation resets them after the join.
        if (!self->sleepMs(kFrameStepMs)) {
            return;
        }
    }
    threadEnded();
}

// The hybrid's counterpart of frameThread: the fan icon changes between shown and hidden every 500
// ms. The phase also advances while climatisation is off, but the icon is then left as it is.
void blinkThread(PageThread* self, void*)
{
    while (onClimatePage()) {
        if (climateOn()) {
            setVisible(g.w.fanIcon, g.blinkPhase);
        }
        g.blinkPhase = g.blinkPhase != 0 ? 0 : 1;
        if (!self->sleepMs(kBlinkStepMs)) {
            return;
        }
    }
    threadEnded();
}

void stopAnimation()
{
    // With no thread to join there are no extra frames to empty, so restoring the still picture is
    // enough. The fan icon is not touched on this path.
    if (!g.animation.started()) {
        staticPicture();
        return;
    }
    // The stop has to come first: a thread still running could show a frame again after the reset,
    // or draw from a picture that is being emptied.
    g.animation.stop();
    resetPicture();
    emptyFrames();
}

// Called while climatisation is on. It covers three cases: no thread, so one is started; a thread
// that ended by itself, which is joined and then replaced in the same call; and a running thread,
// whose picture set is changed if the mode has changed.
void startOrRefreshAnimation()
{
    UI_LOG_DEBUG("[%s][%d]:Enter");
    const bool hybrid = isHybrid();
    const uint8_t coolingOrHeating = is_cooling_on() || is_heating_on() ? 1 : 0;
    // Taken once, before the join below. For a thread that ended by itself it is false, so after
    // the cleanup the start branch still applies.
    const bool running = g.animation.running();
    const bool ended = !running && g.animation.started();
    if (ended) {
        // A thread that ended by itself (the page was left) is joined here.
        stopAnimation();
    }
    if (!running && climateOn()) {
        // Hybrids blink an icon and draw no frames, so decoding a set for them would only hold
        // memory.
        if (!hybrid) {
            loadFrames(coolingOrHeating);
        }
        // Stored before the start, so the thread's first step already draws from the right set.
        g.coolingOrHeating.store(coolingOrHeating);
        g.animation.start(hybrid ? blinkThread : frameThread, nullptr);
    } else if (running && !hybrid && coolingOrHeating != g.coolingOrHeating.load()) {
        // The new set is decoded before the store further down makes the thread turn to it. The
        // old pictures are hidden here because the steps in the new set never hide a frame of the
        // other one.
        loadFrames(coolingOrHeating);
        for (LiteImage* image : g.w.pictures) {
            setVisible(image, 0);
        }
    }
    if (!hybrid) {
        g.coolingOrHeating.store(coolingOrHeating);
    }
}

bool anyDepartureTimerActive()
{
    return acPHEVTimer1.active != 0 || acPHEVTimer2.active != 0 || acPHEVTimer3.active != 0;
}

// Decides between animation and still picture, in order of priority: a lost key connection stops
// everything, running climatisation animates, and otherwise the still picture returns. It can be
// called at any time, since it does nothing while another page is current.
void animationDecision()
{
    if (!onClimatePage()) {
        return;
    }
    if (!isKeyConnected()) {
        stopAnimation();
        return;
    }
    if (climateOn()) {
        startOrRefreshAnimation();
        return;
    }
    // Must precede the icon: when it ends a thread, the reset hides the fan, which would undo the
    // choice made below.
    stopAnimation();
    if (isHybrid()) {
        // A steady fan on a hybrid means that climatisation is planned: climatisation at departure
        // is chosen and at least one of the three timers asked is active.
        const bool planned = climatiseAtDeparture() == kClimatiseAtDeparture && anyDepartureTimerActive();
        setVisible(g.w.fanIcon, planned ? 1 : 0);
    }
}

// Refreshes the records the display reads. Hybrids fill the global departure timers under ids 4 to
// 7; other vehicles fill the page's own records under ids 4, 5 and 7.
void loadTimers()
{
    if (isHybrid()) {
        load_climate_timer(&acPHEVTimer1, 4);
        load_climate_timer(&acPHEVTimer2, 5);
        load_climate_timer(&acPHEVTimer3, 6);
        load_climate_timer(&acPHEVTimer4, 7);
    } else {
        load_climate_timer(&g.timer1, 4);
        load_climate_timer(&g.timer2, 5);
        load_climate_timer(&g.additional, 7);
    }
}

void showTimer(const ClimateTimer* timer, int day)
{
    char text[32] = "";
    // A day of -1 leaves the text empty, so the label is cleared and keeps no weekday of an
    // earlier timer.
    const char* weekday = day >= 0 ? get_weekday_shortcut(day) : nullptr;
    if (weekday != nullptr) {
        snprintf(text, sizeof text, "%s.", weekday);
    }
    vek_lite_set_label_text_by_str(g.w.weekday, text);
    // An invalid timer still takes the place of the "set timer" text, but with dashes for its
    // time.
    if (timer->invalid == 0) {
        int hour = timer->hour;
        if (twelveHour()) {
            const hour12_t h12 = convertHourTo12h(timer->hour);
            hour = h12.hour;
            vek_lite_set_label_text_by_id(g.w.amPm, h12.pm != 0 ? "LS_AC_LABEL_PM" : "LS_AC_LABEL_AM");
            setVisible(g.w.amPm, 1);
        } else {
            setVisible(g.w.amPm, 0);
        }
        snprintf(text, sizeof text, "%02d:%02d", hour, static_cast<int>(timer->minute));
    } else {
        // No AM or PM of an earlier timer beside a time that is none.
        setVisible(g.w.amPm, 0);
        snprintf(text, sizeof text, " --:--");
    }
    vek_lite_set_label_text_by_str(g.w.time, text);
    setVisible(g.w.setTimer, 0);
    setVisible(g.w.weekday, 1);
    setVisible(g.w.time, 1);
}

// The opposite of showTimer: each of the two hides what the other shows, so the "set timer" text
// and a time never stand together. The fan is hidden too, as nothing is planned.
void showNoTimer()
{
    vek_lite_set_label_text_by_id(g.w.setTimer, "LS_AC_LABEL_CLIMATE_SETTIMER");
    setVisible(g.w.setTimer, 1);
    setVisible(g.w.weekday, 0);
    setVisible(g.w.time, 0);
    setVisible(g.w.amPm, 0);
    setVisible(g.w.fanIcon, 0);
}

void nextTimerDisplay()
{
    const MutexLock locked(&g.displayMutex);
    int day = -1;
    const ClimateTimer* timer = nullptr;
    if (isHybrid()) {
        ClimateTimer* found = nullptr;
        day = find_most_recent_phev_timer(&found);
        timer = found;
    } else {
        // The two vehicle kinds search different records, but both leave null when there is
        // nothing to show, and day then goes unused.
        timer = climate_main_next_timer(&g.timer1, &g.timer2, &g.additional, climate_local_now(), &day);
    }
    if (timer != nullptr) {
        showTimer(timer, day);
    } else {
        showNoTimer();
    }
    // All four labels are redrawn, hidden ones included, so that the area of a label that has just
    // been hidden is painted over.
    for (LiteLabel* label : {g.w.setTimer, g.w.weekday, g.w.time, g.w.amPm}) {
        if (label != nullptr) {
            redrawBoxInParent(LITE_BOX(label));
        }
    }
}

void dump()
{
    const PageDumpLock dumping = pageDumpStart();
    pageDumpImage(&page, g.w.fanIcon);
    pageDumpLabel(&page, g.w.headline);
    pageDumpLabel(&page, g.w.setTimer);
    pageDumpLabel(&page, g.w.weekday);
    pageDumpLabel(&page, g.w.time);
    pageDumpLabel(&page, g.w.amPm);
    pageDumpLabel(&page, g.w.departure);
    pageDumpButton(&page, g.w.pageButton, "climateFadeBtn");
}

// Applies texts and fonts by language tag. It runs at build time and again after a coding event,
// so it must stay repeatable and must not create widgets.
void layoutTexts()
{
    setup_label_as_headline(g.w.headline, "LS_AC_LABEL_CLIMATE");
    vek_setup_label_by_tag_width_noPos(g.w.setTimer, "LS_AC_LABEL_CLIMATE_SETTIMER", kSetTimerWidth);
    vek_setup_label_by_tag_width_noPos(g.w.departure, "LS_AC_LABEL_CLIMATE_NEXT_DEPARTURE_TIME", 0);
    updateFontTypeByTag(g.w.weekday, "LS_AC_LABEL_CLIMATE_WEEKDAY");
    updateFontTypeByTag(g.w.time, "LS_AC_LABEL_CLIMATE_TIME");
    updateFontTypeByTag(g.w.amPm, "LS_AC_LABEL_AM");
}

void onClimaData(intptr_t)
{
    if (onClimatePage()) {
        UI_LOG_DEBUG("[%s][%d]:Enter");
        loadTimers();
        nextTimerDisplay();
        animationDecision();
    }
}

void onRangeData(intptr_t)
{
    if (onClimatePage()) {
        animationDecision();
    }
}

void onConnection(intptr_t)
{
    animationDecision();
}

void onCoding(intptr_t)
{
    // The hour format is read again before the display, because showTimer asks twelveHour() when
    // it formats the time. This is done even before the page is built.
    select_hours_num();
    if (page.isInitialised != 0) {
        layoutTexts();
        nextTimerDisplay();
    }
}

LiteLabel* newLabel(LiteBox* box, const DFBRectangle& rect, int size)
{
    LiteLabel* label = climate_widgets::newLabel(box, rect, size);
    if (label != nullptr) {
        lite_set_label_color(label, &Colors[PALETTE_WHITE]);
    }
    return label;
}

void onPagePressed(LiteButton*, void*)
{
    fadeInSubhero(&gUiCtl, isHybrid() ? UI_STATE_HYBRID_CLIMATE : UI_STATE_CLIMATE_DETAIL);
}

void build(activity_t* activity)
{
    LiteBox* box = activity->window->box;
    g.w.headlineImage = add_hero_title_seperator(activity, 0, true);
    if (g.w.headlineImage != nullptr) {
        utilSetLiteBoxPosition(LITE_BOX(g.w.headlineImage), kAreaX, kAreaY);
    }
    for (int i = 0; i < kPictureCount; ++i) {
        char path[96];
        pictureFile(i, path, sizeof path);
        // Pictures that are not stills are created without a file, which keeps their place in the
        // array until loadFrames fills them.
        g.w.pictures[i] = vek_lite_new_image(box, kPictureRect, isStill(i) ? path : nullptr);
        setVisible(g.w.pictures[i], 0);
    }
    g.w.fanIcon = vek_lite_new_image(box, kFanRect, kFanImage);
    setVisible(g.w.fanIcon, 0);
    g.w.headline = newLabel(box, kHeadlineRect, 16);
    g.w.setTimer = newLabel(box, kSetTimerRect, kSetTimerFontSize);
    g.w.weekday = newLabel(box, kWeekdayRect, 16);
    g.w.time = newLabel(box, kTimeRect, 16);
    g.w.amPm = newLabel(box, kAmPmRect, 16);
    g.w.departure = newLabel(box, kDepartureRect, 16);
    layoutTexts();
    // Set after layoutTexts to give both boxes fixed widths: the time ends at 836 + 100 = 936, and
    // AM or PM starts at 944.
    if (g.w.time != nullptr) {
        utilSetLiteBoxSize(LITE_BOX(g.w.time), kTimeWidth, kTimeRect.h);
    }
    if (g.w.amPm != nullptr) {
        utilSetLiteBoxSize(LITE_BOX(g.w.amPm), kAmPmWidth, kAmPmRect.h);
    }
    setVisible(g.w.setTimer, 0);
    setVisible(g.w.amPm, 0);
    if (lite_new_button(box, &kButtonRect, nullptr, &g.w.pageButton) == DFB_OK) {
        lite_on_button_press(g.w.pageButton, onPagePressed, nullptr);
    }
}

// Every event the page hears, handled or not, is followed by the dump while
// the page is current.
int hero_event_notify(void*, uint32_t type, uint32_t action, intptr_t argument)
{
    return pageHandleEventAndDump(&page, type, action, argument, UI_STATE_CLIMATE, dump);
}

int onCreate(int, activity_t* activity)
{
    return pageCreate(&page, activity, build);
}

// Does more than refreshOnStart: the hour format is read before any time is formatted, and a still
// picture is put up in case the decision below starts nothing.
void refreshOnAppear()
{
    select_hours_num();
    staticPicture();
    loadTimers();
    nextTimerDisplay();
    animationDecision();
}

void willAppear(activity_t* activity)
{
    // A page that has already appeared is left alone, so a second call neither refreshes nor
    // redraws it.
    if (page.isAppeared != 0) {
        return;
    }
    UI_LOG_DEBUG("[%s][%d]:Enter");
    {
        const PageLock lock(&page);
        refreshOnAppear();
    }
    if (activity->window != nullptr) {
        lite_draw_box(activity->window->box, nullptr, DFB_TRUE);
    }
    pageAppeared(&page);
}

void refreshOnStart()
{
    loadTimers();
    nextTimerDisplay();
    animationDecision();
}

void onStart(activity_t*)
{
    UI_LOG_DEBUG("[%s][%d]:enter");
    {
        const PageLock lock(&page);
        refreshOnStart();
    }
    update_ui_info_request(static_cast<update_request_action_t>(kRkeActions));
    // The page is also started when it is built ahead of its turn.
    if (onClimatePage()) {
        dump();
    }
}

void onStop(activity_t*)
{
    UI_LOG_DEBUG("[%s][%d]:onStop");
    {
        // The thread is joined under the page lock, so anything the animation threads call must
        // not wait for that lock.
        const PageLock lock(&page);
        stopAnimation();
    }
    pageDisappeared(&page);
}

void onExit(activity_t*)
{
    pageUnregister(&page);
}

}  // namespace

// Expects i from 0 to 4, as it indexes the pictures without a check. The new frame is shown before
// the old one is hidden, so there is no gap between them. For i = 0 in the cooling or heating set,
// picture 5 is shown and picture 9 hidden, which closes the loop.
void climate_main_show_frame(int i)
{
    const uint8_t set = g.coolingOrHeating.load() != 0 ? 1 : 0;
    // Decoded before the animation starts; a step made without one is
    // never drawn empty.
    loadFrames(set);
    const int base = set != 0 ? kCoolingHeatingBase : 0;
    setVisible(g.w.pictures[base + i], 1);
    setVisible(g.w.pictures[i == 0 ? base + kSetFrames - 1 : base + i - 1], 0);
}

// Takes the distances of timers 1 and 2 from the stored entries with ids 4 and 5, not from the
// records passed in; those are just what is returned. The caller must therefore keep the records
// loaded from the same ids. The result points to one of the arguments and lives as long as they
// do.
const ClimateTimer* climate_main_next_timer(const ClimateTimer* timer1, const ClimateTimer* timer2,
                                            const ClimateTimer* additional, const struct tm& now, int* day)
{
    const ClimateTimer* chosen = nullptr;
    int chosenDay = -1;
    const ClimaTimerStoreEntry* store1 = im_clima_timer_by_id(4);
    const ClimaTimerStoreEntry* store2 = im_clima_timer_by_id(5);
    int32_t s1 = kNoTimer + 1;
    int32_t s2 = kNoTimer + 1;
    const int day1 = get_latest_next_day(store1->mask, store1->minute, store1->hour, store1->active, &s1);
    const int day2 = get_latest_next_day(store2->mask, store2->minute, store2->hour, store2->active, &s2);
    if (s1 <= kNoTimer || s2 <= kNoTimer) {
        // Equal times show timer 2.
        if (s1 < s2) {
            chosen = timer1;
            chosenDay = day1;
        } else {
            chosen = timer2;
            chosenDay = day2;
        }
    }
    // An active additional timer wins even when timer 1 or 2 would fire sooner.
    if (additional->active != 0) {
        chosen = additional;
        const int fires = additional->hour * 3600 + additional->minute * 60;
        const int current = now.tm_hour * 3600 + now.tm_min * 60 + now.tm_sec;
        // Compared in seconds of the day: a timer at 07:30 is 27000, so at 07:30:05 (27005) it
        // belongs to tomorrow, while at exactly 07:30:00 it is still today. The remainder turns
        // Saturday, 6, into Sunday, 0.
        chosenDay = fires < current ? (now.tm_wday + 1) % 7 : now.tm_wday;
    }
    if (day != nullptr) {
        *day = chosenDay;
    }
    return chosen;
}

// No touch callback and no UI event: the full-page button does the
// navigation.
int initHero4Act(activity_t* activity)
{
    return pageInit(activity, prepareSubheroActivity, {onCreate, willAppear, onStart, onStop, onExit});
}
