// The timer-setting pages: a climate or departure timer's time, days and OK.
#include "climate_timer_setting.h"

#include "activity_prepare.h"
#include "box_geometry.h"
#include "climate_feedback.h"
#include "climate_images.h"
#include "climate_slots.h"
#include "climate_timer_ops.h"
#include "climate_timer_page.h"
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
#include "state.h"
#include "time_format.h"
#include "ui_log.h"
#include "widget_ops.h"
#include "widget_state.h"

#include <lite/box.h>
#include <lite/button.h>
#include <lite/event_loop.h>
#include <lite/image.h>
#include <lite/label.h>
#include <lite/text_button.h>

#include <stdio.h>
#include <string.h>

activity_t hero411Act, hero4221Act;

namespace {

using namespace climate_images;

using namespace climate_timer_page;
using climate_widgets::newLabel;

constexpr const char* kTitleTag = "LS_AC_LABEL_SUBSETTIMER";
constexpr const char* kAmTag = "LS_AC_LABEL_AM";
constexpr const char* kPmTag = "LS_AC_LABEL_PM";
constexpr const char* kOkTag = "LS_AC_LABEL_OK";

const DFBRectangle kFixedTitleRect{12, 34, 216, 26};
const DFBRectangle kSeparatorRect{0, 63, 240, 3};
const DFBRectangle kAmPmRect{148, 80, 45, 45};
const DFBRectangle kTimeRect{45, 69, 99, 45};
const DFBRectangle kTimeButtonRect{45, 69, 148, 45};
constexpr int kTimeWidth12h = 99;
constexpr int kTimeWidth24h = 160;
constexpr int kTimeHeight = 45;
constexpr int kTitleSize = 20;
constexpr int kAmPmSize = 26;
constexpr int kTimeSize = 38;
constexpr int kDaySize = 24;
constexpr int kSelected = PALETTE_RED;
constexpr int kEventUnpress = 14;
constexpr int kEventStateLeft = 35;
constexpr int kEventTimerSet = 48;
constexpr int kTitleSize64 = 64;
constexpr int kDayLineSize = 50;

struct Day {
    const char* tag;
    const char* name;
};
constexpr Day kDays[7] = {
    {"LS_AC_LABEL_WEEK_MO", "Monday"},   {"LS_AC_LABEL_WEEK_TU", "Tuesday"}, {"LS_AC_LABEL_WEEK_WE", "Wednesday"},
    {"LS_AC_LABEL_WEEK_TH", "Thursday"}, {"LS_AC_LABEL_WEEK_FR", "Friday"},  {"LS_AC_LABEL_WEEK_SA", "Saturday"},
    {"LS_AC_LABEL_WEEK_SU", "Sunday"},
};

// What differs between the climate and the departure timer setting page.
struct Variant {
    activity_t* activity;
    ClimateTimer* record;
    uint32_t* id;
    int wheelState;
    bool departure;
    ResultTimeouts result;
    const char* createLog;
    const char* stopLog;
};

const Variant kVariants[PAGE_COUNT] = {
    {&hero411Act, &ac_tmptimer, &settingTimerId, UI_STATE_TIMER_WHEELS, false, {showHero411Success, showHero411Error,
     hideHero411Overlay}, "[%s][%d]:timerID: %d", "[%s][%d]:Enter,curstatus:%d "},
    {&hero4221Act, &acPHEVCurrent, &phevSettingTimerId, UI_STATE_DEPARTURE_WHEELS, true, {showHero4221Success,
     showHero4221Error, hideHero4221Overlay}, "[%s][%d]:timerIndex: %d", "[%s][%d]:Enter: %d"},
};

struct Widgets {
    LiteImage* background;
    LiteLabel* title;
    LiteImage* separator;
    LiteLabel* amPm;
    LiteLabel* time;
    LiteButton* timeButton;
    LiteTextButton* days[7];
    LiteTextButton* ok;
};

struct SettingPage {
    TimerRequest request;
    Widgets w{};
};

SettingPage g[PAGE_COUNT];

template <int P>
int hero_event_notify(void*, uint32_t type, uint32_t action, intptr_t argument);
template <int P>
void onClima(intptr_t);
template <int P>
void onCoding(intptr_t);
template <int P>
void onConnection(intptr_t);

const PageRegistration kRegistrations[] = {{EC_RKE, UR_CODING | UR_CLIMA}, {EC_CONNECTION, 1}};
template <int P>
const PageHandler kHandlers[] = {
    {EC_RKE, UR_CLIMA, PAGE_ALWAYS, onClima<P>},
    {EC_RKE, UR_CODING, PAGE_ONCE_INITIALISED, onCoding<P>},
    {EC_CONNECTION, 1, PAGE_WHILE_APPEARED, onConnection<P>},
};
PageBase pages[PAGE_COUNT] = {
    makePageBase("Hero411", kRegistrations, kHandlers<CLIMATE_PAGE>, hero_event_notify<CLIMATE_PAGE>),
    makePageBase("Hero4221", kRegistrations, kHandlers<DEPARTURE_PAGE>, hero_event_notify<DEPARTURE_PAGE>),
};

void setButtonColour(LiteTextButton* button, int colour)
{
    if (button != nullptr) {
        lite_set_text_button_color(button, &Colors[colour]);
    }
}

void labelFont(LiteLabel* label, const char* tag, int size)
{
    if (label != nullptr) {
        lite_set_label_font(label, get_lang_font_by_tag(tag), LITE_FONT_PLAIN, size, DFFA_NONE);
    }
}

void buttonFont(LiteTextButton* button, const char* tag, int size)
{
    if (button != nullptr) {
        lite_set_text_button_font(button, get_lang_font_by_tag(tag), LITE_FONT_PLAIN, size, DFFA_NONE);
    }
}

// --- Texts --------------------------------------------------------------------

int timerNumber(int p)
{
    const uint32_t id = *kVariants[p].id;
    if (!kVariants[p].departure) {
        return id == 4 ? 1 : 2;
    }
    return id >= 4 && id <= 7 ? static_cast<int>(id) - 3 : 0;
}

void refreshTimerTexts(int p)
{
    Widgets& w = g[p].w;
    const ClimateTimer& t = *kVariants[p].record;
    const int n = timerNumber(p);
    if (n == 0) {
        UI_LOG_INFO("[%s][%d]:Other timer id, not handled in the function");
        return;
    }
    char title[kTitleSize64];
    snprintf(title, sizeof title, "%s %d", get_lang_str_by_tag(kTitleTag), n);
    vek_lite_set_label_text_by_str(w.title, title);
    if (w.title != nullptr) {
        if (kVariants[p].departure) {
            labelFont(w.title, kTitleTag, kTitleSize);
        } else {
            updateFontTypeByTag(w.title, kTitleTag);
        }
    }
    if (twelveHour() && t.invalid == 0) {
        vek_lite_set_label_text_by_id(w.amPm, t.hour < 12 ? kAmTag : kPmTag);
        utilSetLiteBoxSize(LITE_BOX(w.time), kTimeWidth12h, kTimeHeight);
        setVisible(LITE_BOX(w.amPm), 1);
    } else {
        utilSetLiteBoxSize(LITE_BOX(w.time), kTimeWidth24h, kTimeHeight);
        setVisible(LITE_BOX(w.amPm), 0);
        if (!kVariants[p].departure) {
            vek_lite_set_label_text_by_str(w.amPm, "");
        }
    }
    if (w.time != nullptr) {
        lite_reinit_box_and_children(LITE_BOX(w.time));
        redrawBoxInParent(LITE_BOX(w.time));
    }
    if (w.ok != nullptr) {
        updateTextFontTypeByTag(LITE_BOX(w.ok), kOkTag);
        vek_lite_set_text_button_caption_by_id(w.ok, kOkTag);
        setButtonColour(w.ok, PALETTE_WHITE);
    }
    for (int i = 0; i < 7; ++i) {
        if (w.days[i] != nullptr) {
            vek_lite_set_text_button_caption_by_id(w.days[i], kDays[i].tag);
            buttonFont(w.days[i], kDays[i].tag, kDaySize);
        }
    }
}

void refreshWeekdayColours(int p)
{
    for (int i = 0; i < 7; ++i) {
        setButtonColour(g[p].w.days[i], kVariants[p].record->weekday[i] == 1 ? kSelected : PALETTE_WHITE);
    }
}

void refreshTimeLabel(int p)
{
    const ClimateTimer& t = *kVariants[p].record;
    refreshTimerTexts(p);
    refreshWeekdayColours(p);
    char text[24];
    if (t.invalid != 0) {
        snprintf(text, sizeof text, "--:--");
    } else {
        const int hour = twelveHour() ? convertHourTo12h(t.hour).hour : t.hour;
        snprintf(text, sizeof text, "%02d:%.2s", hour, min_num[t.minute >= 0 && t.minute < 60 ? t.minute : 0]);
    }
    vek_lite_set_label_text_by_str(g[p].w.time, text);
    setVisible(LITE_BOX(g[p].w.time), 1);
}

void applyConnectionState(int p)
{
    Widgets& w = g[p].w;
    const bool inRange = connected();
    const bool valid = kVariants[p].record->invalid == 0;
    if (w.timeButton != nullptr) {
        lite_enable_button(w.timeButton, inRange ? 1 : 0);
    }
    setLabelColour(w.time, inRange ? PALETTE_WHITE : PALETTE_GREY);
    setLabelColour(w.amPm, inRange ? PALETTE_WHITE : PALETTE_GREY);
    if (!inRange) {
        if (w.ok != nullptr) {
            lite_enable_text_button(w.ok, 0);
        }
        setButtonColour(w.ok, PALETTE_GREY);
        for (LiteTextButton* day : w.days) {
            if (day != nullptr) {
                lite_enable_text_button(day, 0);
            }
            setButtonColour(day, PALETTE_GREY);
        }
        return;
    }
    if (w.ok != nullptr) {
        lite_enable_text_button(w.ok, valid ? 1 : 0);
    }
    setButtonColour(w.ok, valid ? PALETTE_WHITE : PALETTE_GREY);
    for (int i = 0; i < 7; ++i) {
        if (w.days[i] != nullptr) {
            lite_enable_text_button(w.days[i], 1);
        }
    }
    refreshWeekdayColours(p);
}

void applyConnectionStateLogged(int p)
{
    UI_LOG_DEBUG("[%s][%d]:Enter: %d", connected() ? 1 : 0);
    applyConnectionState(p);
}

// --- Dump -----------------------------------------------------------------------

void dump(int p)
{
    PageBase* page = &pages[p];
    Widgets& w = g[p].w;
    const PageDumpLock dumping = pageDumpStart();
    pageDumpImage(page, w.background);
    pageDumpLabel(page, w.title);
    pageDumpLabel(page, w.time);
    pageDumpLabel(page, w.amPm);
    pageDumpTextButtonFace(page, w.ok);
    for (int i = 0; i < 7; ++i) {
        LiteTextButton* day = w.days[i];
        const char* sid = day != nullptr ? lite_get_text_button_sid(day) : nullptr;
        pageLog(page, day != nullptr ? lite_get_text_button_image_name(day) : "");
        char line[kDayLineSize];
        snprintf(line, sizeof line, "%s:%s", sid != nullptr ? sid : "",
                 kVariants[p].record->weekday[i] != 0 ? "active" : "deactive");
        pageLog(page, line);
        pageDumpTextButton(page, day, kDays[i].name);
    }
    pageDumpTextButton(page, w.ok, "OkButton");
    pageDumpButton(page, w.timeButton, "settimerButton");
}

// --- Presses --------------------------------------------------------------------

template <int P>
void onWeekdayPressed(LiteTextButton*, void* data)
{
    const int i = static_cast<int>(reinterpret_cast<intptr_t>(data));
    uint8_t& flag = kVariants[P].record->weekday[i];
    flag = flag == 0 ? 1 : 0;
    setButtonColour(g[P].w.days[i], flag == 1 ? kSelected : PALETTE_WHITE);
    redraw(kVariants[P].activity);
}

template <int P>
void onTimeButtonPressed(LiteButton*, void*)
{
    fadeInSubhero(&gUiCtl, kVariants[P].wheelState);
}

template <int P>
void onTimerOkPressed(LiteTextButton*, void*)
{
    sendTimer(&g[P].request, *kVariants[P].id, *kVariants[P].record);
}

// --- Listener -------------------------------------------------------------------

template <int P>
void onClima(intptr_t)
{
    TimerRequest& request = g[P].request;
    if (request.eCurStatus == 0) {
        return;
    }
    if (climate_timer_set_pending(*kVariants[P].id, kVariants[P].departure, request.eCurStatus)) {
        return;
    }
    if (!kVariants[P].departure) {
        UI_LOG_DEBUG("[%s][%d]:Enter");
    }
    judgeTimerResult(&request, *kVariants[P].id, kVariants[P].record, kVariants[P].result);
}

template <int P>
void onCoding(intptr_t)
{
    refreshTimerTexts(P);
}

template <int P>
void onConnection(intptr_t)
{
    applyConnectionStateLogged(P);
    redraw(kVariants[P].activity);
    dump(P);
}

template <int P>
int hero_event_notify(void*, uint32_t type, uint32_t action, intptr_t argument)
{
    UI_LOG_DEBUG("[%s][%d]:Enter, isAppeared:%d", pages[P].isAppeared);
    return pageHandleEvent(&pages[P], type, action, argument);
}

// --- Widgets --------------------------------------------------------------------

template <int P>
void build(activity_t* activity)
{
    Widgets& w = g[P].w;
    LiteBox* box = activity->window->box;
    w.background = vek_lite_new_image(box, kScreenRect, kSubheroBackground);
    setVisible(LITE_BOX(w.background), 0);
    if (kVariants[P].departure) {
        w.title = newLabel(box, kFixedTitleRect, kTitleSize);
        if (w.title != nullptr) {
            lite_set_label_alignment(w.title, LITE_LABEL_CENTER);
            setLabelColour(w.title, PALETTE_BLUE_GREY);
        }
        w.separator = vek_lite_new_image(box, kSeparatorRect, kSeparator);
    } else {
        w.title = newLabel(box, kScreenRect, kTitleSize);
        setup_label_by_tag_color(w.title, kTitleTag, &Colors[PALETTE_BLUE_GREY]);
    }
    w.amPm = newLabel(box, kAmPmRect, kAmPmSize);
    labelFont(w.amPm, kAmTag, kAmPmSize);
    setLabelColour(w.amPm, PALETTE_WHITE);
    if (w.amPm != nullptr) {
        lite_set_label_alignment(w.amPm, LITE_LABEL_CENTER);
    }
    setVisible(LITE_BOX(w.amPm), 0);
    w.time = newLabel(box, kTimeRect, kTimeSize);
    labelFont(w.time, kAmTag, kTimeSize);
    setLabelColour(w.time, PALETTE_WHITE);
    if (w.time != nullptr) {
        lite_set_label_alignment(w.time, LITE_LABEL_CENTER);
    }
    if (lite_new_button(box, &kTimeButtonRect, nullptr, &w.timeButton) == DFB_OK) {
        lite_on_button_press(w.timeButton, onTimeButtonPressed<P>, nullptr);
        lite_enable_button(w.timeButton, 0);
    }
    for (int i = 0; i < 7; ++i) {
        const DFBRectangle rect{28 + 62 * (i % 3), 118 + 36 * (i / 3), 60, 36};
        if (lite_new_text_button(box, &rect, " ", nullptr, &w.days[i]) != DFB_OK) {
            w.days[i] = nullptr;
            continue;
        }
        buttonFont(w.days[i], kDays[i].tag, kDaySize);
        setButtonColour(w.days[i], PALETTE_WHITE);
        lite_on_text_button_press(w.days[i], onWeekdayPressed<P>, reinterpret_cast<void*>(static_cast<intptr_t>(i)));
    }
    w.ok = newOkButton(box, kOkTag, onTimerOkPressed<P>);
    add_hero_title_seperator(activity, 63, false);
    add_hero_title_seperator(activity, 113, false);
}

// --- Activity callbacks ---------------------------------------------------------

template <int P>
int onCreate(int, activity_t* activity)
{
    const int result = pageCreateBuiltOnAppear(&pages[P], activity);
    if (result == 0) {
        UI_LOG_INFO(kVariants[P].createLog, static_cast<int>(*kVariants[P].id));
    }
    return result;
}

template <int P>
void willAppear(activity_t* activity)
{
    SettingPage& s = g[P];
    pageBuildOnAppear(&pages[P], activity, build<P>);
    dropQueuedResult(&s.request);
    refreshTimeLabel(P);
    setVisible(LITE_BOX(s.w.background), 1);
    setVisible(LITE_BOX(s.w.timeButton), 1);
    setVisible(LITE_BOX(s.w.title), 1);
    {
        const PageLock lock(&pages[P]);
        refreshTimerTexts(P);
        applyConnectionStateLogged(P);
    }
    timerPageShown(&pages[P], activity, UR_CODING | UR_CLIMA);
}

template <int P>
void onStart(activity_t*)
{
    if (!kVariants[P].departure) {
        g[P].request.eCurStatus = 0;
    }
    dump(P);
}

template <int P>
void onStop(activity_t*)
{
    UI_LOG_INFO(kVariants[P].stopLog, static_cast<int>(g[P].request.eCurStatus));
    pageDisappeared(&pages[P]);
}

template <int P>
void onExit(activity_t*)
{
    pageUnregister(&pages[P]);
}

template <int P>
int onEvent(int id, void*)
{
    SettingPage& s = g[P];
    if (id == kEventUnpress) {
        if (s.w.ok != nullptr && kVariants[P].record->invalid == 0) {
            lite_set_text_button_state(s.w.ok, LITE_BS_NORMAL);
        }
    } else if (id == kEventStateLeft) {
        if (!kVariants[P].departure) {
            s.request.resultExpected = 0;
        }
    } else {
        timerRequestEvent(&s.request, id, kEventTimerSet, nullptr);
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

bool climate_timer_set_pending(uint32_t id, bool departure, uint32_t eCurStatus)
{
    const ClimaTimerStoreEntry* stored =
        id == 6 && !departure ? nullptr : im_clima_timer_by_id(static_cast<int>(id));
    const uint8_t active = stored != nullptr ? stored->active : 0;
    const uint32_t updated = updatedClimateTimerId();
    UI_LOG_INFO("[%s][%d]:in hero231 UR_CLIMA %s, eCurStatus:%d, receive update timerID:%d, current changing "
                "timerID:%d, the active result:%d\n",
                "hero_event_notify", static_cast<int>(eCurStatus), static_cast<int>(updated), static_cast<int>(id),
                active);
    if (updated != id || active != 1) {
        UI_LOG_INFO("[%s][%d]:Current waiting timerID:%d", static_cast<int>(id));
        if (showTimeOut() != 1) {
            requestVehicleData(UR_CLIMA);
            return true;
        }
        return false;
    }
    enableTimeOut();
    return false;
}

int initHero411Act(activity_t* activity)
{
    return init<CLIMATE_PAGE>(activity);
}

int initHero4221Act(activity_t* activity)
{
    return init<DEPARTURE_PAGE>(activity);
}
