// The time-wheel pages: a climate or departure timer's time set on hour and minute wheels.
#include "climate_time_wheel_pages.h"

#include "activity_prepare.h"
#include "box_geometry.h"
#include "climate_images.h"
#include "climate_slots.h"
#include "climate_timer_ops.h"
#include "climate_timer_page.h"
#include "climate_timer_setting.h"
#include "climate_widgets.h"
#include "fade.h"
#include "font_by_tag.h"
#include "lang_label.h"
#include "lang_lookup.h"
#include "lang_widgets.h"
#include "overlay_requests.h"
#include "page_base.h"
#include "page_dump.h"
#include "pages.h"
#include "palette.h"
#include "picture_path.h"
#include "state.h"
#include "time_wheel.h"
#include "ui_log.h"
#include "widget_ops.h"

#include <lite/box.h>
#include <lite/event_loop.h>
#include <lite/image.h>
#include <lite/label.h>
#include <lite/text_button.h>

// Lets a timer's time be set on an hour and a minute wheel, with one set of templates serving two
// pages that a table tells apart. When a page appears, the edited record is turned into wheel
// positions and an AM/PM flag; touches move these, and Done turns them back into an hour and a
// minute in the same record. That record is global, so the time is handed on without any call.
// Only the climate page may also send the timer, and it then follows the answer through its
// climate updates and window events. The widgets are null until a page first appears.
activity_t hero412Act, hero4222Act;

namespace {

using namespace climate_images;

using namespace climate_timer_page;
using climate_widgets::newLabel;

constexpr auto kWheels12h = picturePath("background_climate_set_time_12h.png");
constexpr auto kWheels24h = picturePath("background_climate_set_time_24h.png");
constexpr auto kGlassImage = picturePath("background_climate_set_time_glass.png");
constexpr const char* kTitleTag = "LS_AC_LABEL_SETTIME";
constexpr const char* kDoneTag = "LS_AC_LABEL_DONE_BUTTON";

const DFBRectangle kWheelsRect{0, 65, 240, 155};
const DFBRectangle kAmRect{158, 135, 54, 30};
const DFBRectangle kPmRect{158, 165, 54, 30};
// The touch area of the AM/PM column: 158 + 54 gives 212, the right edge of kAmRect, and 70 to 220
// spans five rows of 30.
constexpr int kAmPmX = 158;
constexpr int kAmPmRight = 212;
constexpr int kAmPmTop = 70;
constexpr int kAmPmBottom = 220;
constexpr int kLabelSize = 22;
constexpr int kTitleSize = 20;
constexpr int kSeparatorY = 62;
constexpr int kTouchDown = 2;
// The id the additional timer is sent under, the highest one send_timer_info accepts.
constexpr int kAdditionalTimer = 7;
constexpr int kEventUnpress = 14;
constexpr int kEventTimerSet = 47;
constexpr ResultTimeouts kResult{showHero412Success, showHero412Error, hideHero412Overlay};

// What differs between the climate and the departure time wheel page.
struct Variant {
    activity_t* activity;
    ClimateTimer* record;
    // The window event that onEvent passes to dispatchTouch; each page has its own id.
    int touchEvent;
    // Also decides the flow of Done: true stores the time and closes the page, false may send the
    // timer and wait for the vehicle.
    bool departure;
};

// Indexed by page number, like g and pages, so all three must keep the same order.
const Variant kVariants[PAGE_COUNT] = {
    {&hero412Act, &ac_tmptimer, 32, false},
    {&hero4222Act, &acPHEVCurrent, 33, true},
};

// Filled by build on the first appearance; code that can run earlier, or after a widget could not
// be made, has to expect null here.
struct Widgets {
    LiteImage* background;
    LiteLabel* title;
    LiteTextButton* ok;
    LiteImage* wheels;
    TimeWheel* hour;
    TimeWheel* minute;
    LiteLabel* am;
    LiteLabel* pm;
    LiteImage* glass;
};

struct WheelPage {
    // 1 for PM, 0 for AM. It counts only on the 12-hour clock: hourOf ignores it on the 24-hour
    // one, where showRecord leaves the old value standing.
    uint8_t pmflag = 0;
    // Used by the climate page alone. An eCurStatus of 0 in it means that no answer is awaited.
    TimerRequest request;
    Widgets w{};
};

WheelPage g[PAGE_COUNT];

// Declared ahead because the handler tables and the page records below take these addresses.
template <int P>
int hero_event_notify(void*, uint32_t type, uint32_t action, intptr_t argument);
void onClima(intptr_t);
template <int P>
void onCoding(intptr_t);
template <int P>
void onConnection(intptr_t);

const PageRegistration kClimateRegistrations[] = {{EC_RKE, UR_CODING | UR_CLIMA}, {EC_CONNECTION, 1}};
// No UR_CLIMA here: the departure page sends no timer, so it has no answer to follow.
const PageRegistration kDepartureRegistrations[] = {{EC_RKE, UR_CODING}, {EC_CONNECTION, 1}};
const PageHandler kClimateHandlers[] = {
    {EC_RKE, UR_CLIMA, PAGE_ALWAYS, onClima},
    {EC_RKE, UR_CODING, PAGE_ONCE_INITIALISED, onCoding<CLIMATE_PAGE>},
    {EC_CONNECTION, 1, PAGE_WHILE_APPEARED, onConnection<CLIMATE_PAGE>},
};
const PageHandler kDepartureHandlers[] = {
    {EC_RKE, UR_CODING, PAGE_ONCE_INITIALISED, onCoding<DEPARTURE_PAGE>},
    {EC_CONNECTION, 1, PAGE_WHILE_APPEARED, onConnection<DEPARTURE_PAGE>},
};
PageBase pages[PAGE_COUNT] = {
    makePageBase("Hero412", kClimateRegistrations, kClimateHandlers, hero_event_notify<CLIMATE_PAGE>),
    makePageBase("Hero4222", kDepartureRegistrations, kDepartureHandlers, hero_event_notify<DEPARTURE_PAGE>),
};

// The wheels' background of the clock mode.
const char* wheelsPicture()
{
    return twelveHour() ? kWheels12h : kWheels24h;
}

// Keeps the chosen half of the day on row 2. With AM chosen, am is on row 2 and pm on row 3; with
// PM chosen, am moves up to row 1 and pm to row 2. With the fallback top of 70 and pitch of 30 the
// chosen label lands at y 70 + 2 * 30 + 3 = 133. Call it after each change of pmflag.
void placeAmPm(int p)
{
    const Widgets& w = g[p].w;
    const int top = w.hour != nullptr ? w.hour->y : 70;
    const int pitch = w.hour != nullptr ? w.hour->rowPitch : 30;
    const bool pm = g[p].pmflag != 0;
    utilSetLiteBoxPosition(LITE_BOX(w.am), kAmPmX, top + (pm ? 1 : 2) * pitch + 3);
    utilSetLiteBoxPosition(LITE_BOX(w.pm), kAmPmX, top + (pm ? 2 : 3) * pitch + 3);
    const int shown = twelveHour() ? 1 : 0;
    setVisible(LITE_BOX(w.am), shown);
    setVisible(LITE_BOX(w.pm), shown);
}

// --- Texts and connection -------------------------------------------------------

void renewTexts(int p)
{
    Widgets& w = g[p].w;
    setup_label_by_tag_color(w.title, kTitleTag, &Colors[PALETTE_BLUE_GREY]);
    if (w.ok != nullptr) {
        updateTextFontTypeByTag(LITE_BOX(w.ok), kDoneTag);
        vek_lite_set_text_button_caption_by_id(w.ok, kDoneTag);
    }
}

// Greys the page and disables Done while the vehicle is out of range. dispatchTouch makes the same
// check, so wheels shown in grey do not react to a finger either.
void applyConnectionState(int p)
{
    Widgets& w = g[p].w;
    const bool inRange = connected();
    UI_LOG_DEBUG("[%s][%d]:Enter: %d", inRange ? 1 : 0);
    const int colour = inRange ? PALETTE_WHITE : PALETTE_GREY;
    if (w.ok != nullptr) {
        lite_enable_text_button(w.ok, inRange ? 1 : 0);
        lite_set_text_button_color(w.ok, &Colors[colour]);
    }
    setLabelColour(w.am, colour);
    setLabelColour(w.pm, colour);
    for (TimeWheel* wheel : {w.hour, w.minute}) {
        if (wheel == nullptr) {
            continue;
        }
        for (LiteLabel* label : wheel->labels) {
            setLabelColour(label, colour);
        }
    }
}

void dump(int p)
{
    PageBase* page = &pages[p];
    const Widgets& w = g[p].w;
    const PageDumpLock dumping = pageDumpStart();
    pageDumpLabel(page, w.am);
    pageDumpLabel(page, w.pm);
    pageDumpLabel(page, w.title);
    pageDumpTextButtonFace(page, w.ok);
    // The order of the dump differs by page: the OkButton line comes before the wheels on the
    // climate page and after them on the departure page.
    if (!kVariants[p].departure) {
        pageDumpTextButton(page, w.ok, "OkButton");
    }
    for (TimeWheel* wheel : {w.hour, w.minute}) {
        for (int i = 0; i < kTimeWheelLabels; ++i) {
            // A wheel that does not exist yet still makes its kTimeWheelLabels calls, with null
            // labels.
            pageDumpLabel(page, wheel != nullptr ? wheel->labels[i] : nullptr);
        }
    }
    if (kVariants[p].departure) {
        pageDumpTextButton(page, w.ok, "OkButton");
    }
}

// --- The record on the wheels ---------------------------------------------------

void showRecord(int p)
{
    WheelPage& s = g[p];
    const ClimateTimer& t = *kVariants[p].record;
    int index = t.hour;
    // On the 12-hour clock the wheel runs from 1 to 12, so twelve o'clock is the last index, 11.
    // Hour 0 becomes AM and 11, 9 becomes AM and 8, 12 becomes PM and 11, 15 becomes PM and 2.
    // hourOf is the exact reverse, and the two must be changed together.
    if (twelveHour()) {
        if (t.hour < 12) {
            s.pmflag = 0;
            index = t.hour == 0 ? 11 : t.hour - 1;
        } else {
            s.pmflag = 1;
            index = t.hour == 12 ? 11 : t.hour - 13;
        }
    }
    setTimeWheelValue(s.w.hour, index);
    setTimeWheelValue(s.w.minute, t.minute);
    // Comes after pmflag is settled, as the rows of both labels depend on it.
    placeAmPm(p);
}

// Turns a wheel index back into an hour from 0 to 23. Index 2 gives 3 in AM and 15 in PM; index 11
// gives 0 in AM and 12 in PM. On the 24-hour clock the index already is the hour.
int hourOf(int p, int index)
{
    if (!twelveHour()) {
        return index;
    }
    if (g[p].pmflag == 0) {
        return index == 11 ? 0 : index + 1;
    }
    return index == 11 ? 12 : index + 13;
}

// Takes the time from the wheels' selected values. If either wheel is missing, it returns before
// touching the record, so a half-written time cannot arise.
template <int P>
void onTimeDonePressed(LiteTextButton*, void*)
{
    WheelPage& s = g[P];
    ClimateTimer& t = *kVariants[P].record;
    if (s.w.hour == nullptr || s.w.minute == nullptr) {
        return;
    }
    const int index = s.w.hour->selectedValue;
    t.hour = hourOf(P, index);
    t.minute = s.w.minute->selectedValue;
    // A time picked on the wheels is valid, whatever the record held before.
    t.invalid = 0;
    UI_LOG_INFO("[%s][%d]:Enter hour:%d hr_status :%d", index, static_cast<int>(t.hour));
    if (kVariants[P].departure) {
        // onStop resets the button on the climate page only, so the departure page does it here
        // before it fades out.
        lite_set_text_button_state(s.w.ok, LITE_BS_NORMAL);
        fadeOutSubhero(&gUiCtl);
        return;
    }
    // An ordinary timer is only edited here: its time stays in ac_tmptimer and the page closes.
    // The additional timer goes out at once, and the page is not faded out here, because the
    // answer still has to be judged.
    if (isAdditionalTimerSetting == 0) {
        fadeOutSubhero(&gUiCtl);
        return;
    }
    sendTimer(&s.request, kAdditionalTimer, ac_tmptimer);
}

// --- Touches --------------------------------------------------------------------

template <int P>
void dispatchTouch(const int* argument)
{
    WheelPage& s = g[P];
    if (!connected()) {
        return;
    }
    const int x = gUiCtl.downX;
    const int y = gUiCtl.downY;
    // A finger coming down only halts the wheel it touches; no value changes until a later event.
    if (argument != nullptr && *argument == kTouchDown) {
        if (isPointInTimeWheel(s.w.hour, x, y)) {
            stopTimeWheelAnimation(s.w.hour);
        } else if (isPointInTimeWheel(s.w.minute, x, y)) {
            stopTimeWheelAnimation(s.w.minute);
        }
        return;
    }
    // The wheel is the one the finger came down on, wherever it is now.
    TimeWheel* wheel = isPointInTimeWheel(s.w.hour, x, y)     ? s.w.hour
                       : isPointInTimeWheel(s.w.minute, x, y) ? s.w.minute
                                                              : nullptr;
    if (wheel != nullptr) {
        {
            // The lock covers the drag alone and is released at the end of this block, before
            // setTimeWheelValue and the redraw.
            const PageLock lock(&pages[P]);
            dragTimeWheel(wheel, argument != nullptr);
        }
        setTimeWheelValue(wheel, wheel->selectedValue);
    } else if (x > kAmPmX && x < kAmPmRight && y > kAmPmTop && y < kAmPmBottom) {
        // The direction of the movement decides, not the label under the finger: a dy of -12 or 0
        // gives PM, 12 gives AM.
        s.pmflag = gUiCtl.dy <= 0 ? 1 : 0;
        placeAmPm(P);
        redraw(kVariants[P].activity);
    }
}

// --- Listener -------------------------------------------------------------------

void onClima(intptr_t)
{
    TimerRequest& request = g[CLIMATE_PAGE].request;
    // Climate updates also arrive when this page has sent nothing; those are not answers to it.
    if (request.eCurStatus == 0) {
        return;
    }
    // While the set still counts as pending, the request stays open and a later update decides it.
    if (climate_timer_set_pending(settingTimerId, false, request.eCurStatus)) {
        return;
    }
    UI_LOG_DEBUG("[%s][%d]:Enter");
    judgeTimerResult(&request, settingTimerId, &ac_tmptimer, kResult);
}

template <int P>
void onCoding(intptr_t)
{
    renewTexts(P);
}

template <int P>
void onConnection(intptr_t)
{
    applyConnectionState(P);
    redraw(kVariants[P].activity);
    dump(P);
}

// Adds nothing but logging for the climate page; on both pages the event goes on to
// pageHandleEvent, which works from the page's own handler table.
template <int P>
int hero_event_notify(void*, uint32_t type, uint32_t action, intptr_t argument)
{
    if (!kVariants[P].departure) {
        UI_LOG_DEBUG("[%s][%d]:Enter, isAppeared:%d", pages[P].isAppeared);
        const ClimateTimer& t = *kVariants[P].record;
        if (g[P].request.eCurStatus != 0 && type == EC_RKE) {
            UI_LOG_DEBUG("[%s][%d]:Hour:%d, min:%d, pmflag:%d", static_cast<int>(t.hour), static_cast<int>(t.minute),
                         g[P].pmflag);
        }
    }
    return pageHandleEvent(&pages[P], type, action, argument);
}

// --- Widgets --------------------------------------------------------------------

LiteLabel* newAmPmLabel(LiteBox* box, const DFBRectangle& rect, const char* text)
{
    LiteLabel* label = newLabel(box, rect, kLabelSize);
    if (label != nullptr) {
        lite_set_label_alignment(label, LITE_LABEL_CENTER);
        setLabelColour(label, PALETTE_WHITE);
        vek_lite_set_label_text_by_str(label, text);
    }
    return label;
}

// Runs from willAppear through pageBuildOnAppear, not from onCreate. Title and Done are created
// hidden, and willAppear shows them.
template <int P>
void build(activity_t* activity)
{
    Widgets& w = g[P].w;
    LiteBox* box = activity->window->box;
    w.background = vek_lite_new_image(box, kScreenRect, kSubheroBackground);
    w.title = newLabel(box, kScreenRect, kTitleSize);
    setup_label_by_tag_color(w.title, kTitleTag, &Colors[PALETTE_BLUE_GREY]);
    setVisible(LITE_BOX(w.title), 0);
    w.ok = newOkButton(box, kDoneTag, onTimeDonePressed<P>);
    if (w.ok != nullptr) {
        // Disabled until applyConnectionState has found the vehicle in range.
        lite_enable_text_button(w.ok, 0);
        setVisible(LITE_BOX(w.ok), 0);
    }
    w.wheels = vek_lite_new_image(box, kWheelsRect, wheelsPicture());
    w.hour = createTimeWheel(box, true);
    w.minute = createTimeWheel(box, false);
    w.am = newAmPmLabel(box, kAmRect, "am");
    w.pm = newAmPmLabel(box, kPmRect, "pm");
    // Created after the wheels and the AM/PM labels so that it is drawn over them.
    w.glass = vek_lite_new_image(box, kWheelsRect, kGlassImage);
    add_hero_title_seperator(activity, kSeparatorY, false);
}

// --- Activity callbacks ---------------------------------------------------------

template <int P>
int onCreate(int, activity_t* activity)
{
    return pageCreateBuiltOnAppear(&pages[P], activity);
}

template <int P>
void willAppear(activity_t* activity)
{
    WheelPage& s = g[P];
    // Has to come first: everything below works on the widgets that the first appearance creates.
    pageBuildOnAppear(&pages[P], activity, build<P>);
    if (!kVariants[P].departure) {
        // A result still queued from an earlier showing must not reach the page now. The departure
        // page sends nothing and so has none.
        dropQueuedResult(&s.request);
    }
    if (s.w.ok != nullptr) {
        vek_lite_set_text_button_caption_by_id(s.w.ok, kDoneTag);
        if (kVariants[P].departure) {
            lite_enable_text_button(s.w.ok, 1);
        }
    }
    setVisible(LITE_BOX(s.w.wheels), 1);
    setVisible(LITE_BOX(s.w.title), 1);
    setVisible(LITE_BOX(s.w.ok), 1);
    // The clock mode may have changed since the page was built, so the picture and the layout of
    // both wheels are renewed on each appearance.
    vek_lite_load_image(s.w.wheels, wheelsPicture());
    layoutTimeWheel(s.w.hour, true);
    layoutTimeWheel(s.w.minute, false);
    // Follows the layout because it ends in placeAmPm, which reads the hour wheel's y and
    // rowPitch.
    showRecord(P);
    if (!kVariants[P].departure) {
        UI_LOG_DEBUG("[%s][%d]:Enter: hour:%d", static_cast<int>(kVariants[P].record->hour));
    }
    {
        const PageLock lock(&pages[P]);
        renewTexts(P);
        // Has the last word on Done: out of range it disables the button again, even where it was
        // enabled above.
        applyConnectionState(P);
    }
    timerPageShown(&pages[P], activity, kVariants[P].departure ? UR_CODING : (UR_CODING | UR_CLIMA));
}

template <int P>
void onStart(activity_t*)
{
    dump(P);
}

template <int P>
void onStop(activity_t*)
{
    pageDisappeared(&pages[P]);
    if (!kVariants[P].departure && g[P].w.ok != nullptr) {
        lite_set_text_button_state(g[P].w.ok, LITE_BS_NORMAL);
    }
    // A wheel still turning would otherwise go on animating after the page has left the screen.
    stopTimeWheelAnimation(g[P].w.hour);
    stopTimeWheelAnimation(g[P].w.minute);
}

template <int P>
void onExit(activity_t*)
{
    pageUnregister(&pages[P]);
}

// The additional timer's page was closed after its set.
void additionalTimerSet()
{
    // From here on Done edits ac_tmptimer without sending it, until the flag is set again.
    isAdditionalTimerSetting = 0;
}

// Both pages handle the release event and their own touch event. Other ids matter only to the
// climate page, whose open request may be waiting for them; additionalTimerSet is handed along for
// event 47.
template <int P>
int onEvent(int id, void* argument)
{
    if (id == kEventUnpress) {
        if (g[P].w.ok != nullptr) {
            lite_set_text_button_state(g[P].w.ok, LITE_BS_NORMAL);
        }
        return 0;
    }
    if (id == kVariants[P].touchEvent) {
        dispatchTouch<P>(static_cast<const int*>(argument));
        return 0;
    }
    if (!kVariants[P].departure) {
        timerRequestEvent(&g[P].request, id, kEventTimerSet, additionalTimerSet);
    }
    return 0;
}

template <int P>
int init(activity_t* activity)
{
    return pageInit(activity, prepareHeroActivity,
                    {onCreate<P>, willAppear<P>, onStart<P>, onStop<P>, onExit<P>, onEvent<P>});
}

}  // namespace

TimeWheel* climate_time_wheel(int page, bool hour)
{
    if (page < 0 || page >= PAGE_COUNT) {
        return nullptr;
    }
    return hour ? g[page].w.hour : g[page].w.minute;
}

int initHero412Act(activity_t* activity)
{
    return init<CLIMATE_PAGE>(activity);
}

int initHero4222Act(activity_t* activity)
{
    return init<DEPARTURE_PAGE>(activity);
}
