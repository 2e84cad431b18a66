// The page indicator footer of the main pages: the dots and how fresh the vehicle data are.
#include "indicatorbar.h"

#include "activity_prepare.h"
#include "im_events.h"
#include "lang_label.h"
#include "lang_lookup.h"
#include "lang_widgets.h"
#include "page_base.h"
#include "page_dump.h"
#include "palette.h"
#include "picture_path.h"
#include "screen_slots.h"
#include "state.h"
#include "ui_log.h"
#include "ui_services.h"
#include "ui_state_class.h"
#include "vehicle_update_record.h"
#include "widget_ops.h"

#include <lite/box.h>
#include <lite/event_loop.h>
#include <lite/image.h>
#include <lite/label.h>

#include <stdio.h>

// Draws the dots for the main pages and the line about the vehicle data, and keeps both in step
// with the UI state. A state change comes in through onEvent: showState moves the highlighted dot
// and applyFooterLine decides whether the line shows. Vehicle, connection and time events come in
// through onFooterEvent, which has setLastUpdateTime pick the text again when it may have changed.
// footerShown carries the wanted visibility between these paths, while indicatorLastState and
// indicatorDotCount tell what the last change left on screen.
activity_t indicatorAct;

namespace {

constexpr auto kInactiveImage = picturePath("page_indicator_inactive.png");
constexpr auto kActiveImage = picturePath("page_indicator_active.png");
constexpr int kMaxDots = 5;
constexpr int kDotSize = 6;
constexpr int kScreenWidth = 240;
const DFBRectangle kFooterRect{0, 8, 240, 22};
constexpr int kFooterSize = 16;

// Both ends count, and states must lie below 32 to fit the word: stateBits(0, 8) gives 0x1FF.
constexpr uint32_t stateBits(int first, int last)
{
    uint32_t bits = 0;
    for (int state = first; state <= last; ++state) {
        bits |= 1U << state;
    }
    return bits;
}

// The UI states that show the footer line: the main pages and the first
// sub-pages up to the timer wheels, the service list, its details but the
// last, and the lights.
constexpr uint32_t kFooterStates = stateBits(UI_STATE_SECURITY, UI_STATE_TIMER_WHEELS) |
                                   stateBits(UI_STATE_SERVICE_LIST, UI_STATE_SERVICE_LIST) |
                                   stateBits(UI_STATE_SERVICE_DETAIL_FIRST, UI_STATE_SERVICE_DETAIL_LAST - 1) |
                                   stateBits(UI_STATE_LIGHTS, UI_STATE_LIGHTS);
// Pins the numbering of the UI states: a renumbering that changes the mask stops the build instead
// of showing the line on the wrong pages.
static_assert(kFooterStates == 0x17F881FF, "0 to 8, 15, 19 to 26 and 28");

// The UI state machine's events.
enum {
    EVENT_STATE_CHANGED = 1,
    EVENT_HIDE_LINE = 10,
    EVENT_SHOW_LINE = 11,
    EVENT_DUMP = 60,
    EVENT_HIDE_DOTS = 61,
};

// Two pictures for each place. The inactive one stays visible under the active one, so moving the
// highlight only switches active pictures.
LiteImage* indicatorDotInactive[kMaxDots];
LiteImage* indicatorDotActive[kMaxDots];
LiteLabel* footerLabel;

int indicatorLastState = UI_STATE_LOCKSCREEN;
int indicatorDotCount;
// The wanted visibility of the line; setLastUpdateTime still hides it on the detail pages that
// isRcpDetailHeroPage names.
uint8_t footerShown;
char lastUpdateText[96];

int onFooterEvent(void* owner, uint32_t type, uint32_t action, intptr_t argument);

const PageRegistration kRegistrations[] = {{EC_TIME_REFRESH, 0}, {EC_RKE, UR_CODING}, {EC_CONNECTION, 1}};
// No handler table: the footer follows its events whether a main page shows
// or not. The page mutex serialises the dots' update.
PageBase page = makePageBase("footer", kRegistrations, onFooterEvent);

// The footer's box lies at y 290 on the screen, inside the redraw region
// (0, 271)-(239, 319): the whole box is redrawn.
void redrawFooter()
{
    if (indicatorAct.window != nullptr) {
        lite_draw_box(indicatorAct.window->box, nullptr, DFB_TRUE);
    }
}

// Gives n, one past the last dot, for a state without one: with four main pages state 2 gives 2,
// while 9 and -1 give 4.
int dotIndex(int state)
{
    const int n = main_hero_count();
    return state >= 0 && state < n ? state : n;
}

void layOutDots(int n)
{
    if (n == indicatorDotCount) {
        return;
    }
    for (int i = 0; i < n && i < kMaxDots; ++i) {
        // Dots of 6 pixels with gaps of 6, centred: four take 7 * 6 = 42, so the first stands at
        // (240 - 42) / 2 = 99 and the last ends at 141, leaving 99 on the right.
        const int x = i * 12 + (kScreenWidth - (2 * n - 1) * kDotSize) / 2;
        const DFBRectangle place{x, 0, kDotSize, kDotSize};
        for (LiteImage* dot : {indicatorDotInactive[i], indicatorDotActive[i]}) {
            if (dot != nullptr) {
                lite_set_box_rect(LITE_BOX(dot), &place);
                lite_draw_box(LITE_BOX(dot), nullptr, DFB_TRUE);
            }
        }
    }
    // Only the dots that join or drop out change visibility. A joining one shows just its inactive
    // picture; showState adds the highlight.
    for (int i = indicatorDotCount; i < n && i < kMaxDots; ++i) {
        setVisible(indicatorDotInactive[i], 1);
    }
    for (int i = n; i < indicatorDotCount && i < kMaxDots; ++i) {
        setVisible(indicatorDotInactive[i], 0);
        setVisible(indicatorDotActive[i], 0);
    }
    indicatorDotCount = n;
}

void applyFooterLine(int state)
{
    // Also keeps a negative number away from the shift below, where it would be undefined.
    if (state < 0 || state > UI_STATE_LAST_SUBHERO) {
        return;
    }
    if ((kFooterStates >> state) & 1U) {
        footerShown = 1;
    } else if (isRcpDetailHeroPage(state)) {
        footerShown = 0;
    } else {
        return;
    }
    if (footerLabel != nullptr) {
        lite_set_box_visible(LITE_BOX(footerLabel), footerShown);
    }
    redrawFooter();
}

void showState(int state)
{
    const PageLock lock(&page);
    const int n = main_hero_count();
    // The places are settled first; both indices below use the same n, so a changed number of main
    // pages cannot mix two counts.
    layOutDots(n);
    const int old = dotIndex(indicatorLastState);
    const int next = dotIndex(state);
    // From state 1 to 2 only the active pictures 1 and 2 switch. Leaving the main pages also hides
    // every inactive dot, and coming back shows the first n again.
    if (next == n) {
        for (int i = 0; i < kMaxDots; ++i) {
            setVisible(indicatorDotInactive[i], 0);
        }
        if (old != n) {
            setVisible(indicatorDotActive[old], 0);
        }
    } else {
        if (old == n) {
            for (int i = 0; i < n; ++i) {
                setVisible(indicatorDotInactive[i], 1);
            }
        } else {
            setVisible(indicatorDotActive[old], 0);
        }
        setVisible(indicatorDotActive[next], 1);
    }
    indicatorLastState = state;
    if (indicatorAct.window != nullptr) {
        lite_reinit_box_and_children(indicatorAct.window->box);
        lite_draw_box(indicatorAct.window->box, nullptr, DFB_TRUE);
    }
}

void refreshLabelSetup()
{
    if (footerLabel == nullptr) {
        return;
    }
    // Hidden while the tag, the colour and the text change; setLastUpdateTime puts the real text
    // in and restores the visibility from footerShown.
    lite_set_box_visible(LITE_BOX(footerLabel), 0);
    setup_label_by_tag_noPos(footerLabel, "LS_UPDATED");
    lite_set_label_color(footerLabel, &Colors[PALETTE_GREY]);
    setLastUpdateTime();
}

int onFooterEvent(void*, uint32_t type, uint32_t action, intptr_t)
{
    switch (type) {
    case EC_RKE:
        applyFooterLine(get_current_ui_state());
        if (action == UR_CODING) {
            // Queued with no delay, so updateUIStates runs from the event loop and not inside this
            // notification.
            lite_enqueue_window_timeout(0, updateUIStates, 0, nullptr);
            refreshLabelSetup();
        }
        break;
    case EC_CONNECTION:
        if (action == 1) {
            UI_LOG_DEBUG("[%s][%d]:receive EC_RKE car_in_range notify");
            setLastUpdateTime();
        } else if (action == 2) {
            UI_LOG_DEBUG("[%s][%d]:receive all of UR_CBS, UR_RANGE, UR_CL notify");
            setLastUpdateTime();
        }
        break;
    case EC_TIME_REFRESH:
        setLastUpdateTime();
        break;
    default:
        break;
    }
    return 0;
}

LiteImage* newDot(LiteBox* parent, const DFBRectangle& rect, const char* path)
{
    LiteImage* dot = vek_lite_new_image(parent, rect, path);
    if (dot != nullptr) {
        lite_set_box_visible(LITE_BOX(dot), 0);
    }
    return dot;
}

void buildWidgets(activity_t* activity)
{
    LiteBox* box = activity->window->box;
    for (int i = 0; i < kMaxDots; ++i) {
        // Laid out for all five dots at first, starting at (240 - 54) / 2 = 93; layOutDots then
        // centres them for the real number.
        const DFBRectangle rect{i * 12 + (kScreenWidth - (2 * kMaxDots - 1) * kDotSize) / 2, 0, kDotSize, kDotSize};
        indicatorDotInactive[i] = newDot(box, rect, kInactiveImage);
    }
    for (int i = 0; i < kMaxDots; ++i) {
        const DFBRectangle rect{i * 12 + (kScreenWidth - (2 * kMaxDots - 1) * kDotSize) / 2, 0, kDotSize, kDotSize};
        indicatorDotActive[i] = newDot(box, rect, kActiveImage);
    }
    if (lite_new_label(box, &kFooterRect, nullptr, kFooterSize, &footerLabel) == DFB_OK) {
        lite_set_box_visible(LITE_BOX(footerLabel), 0);
    }
    refreshLabelSetup();
    layOutDots(main_hero_count());
    // layOutDots has just made the inactive dots visible; they stay hidden until showState meets a
    // state with a dot.
    for (LiteImage* dot : indicatorDotInactive) {
        setVisible(dot, 0);
    }
}

int onCreate(int, activity_t* activity)
{
    return pageCreate(&page, activity, buildWidgets);
}

void onExit(activity_t*)
{
    pageUnregister(&page);
}

int onEvent(int id, void* arg)
{
    switch (id) {
    case EVENT_STATE_CHANGED: {
        const uiStateEntry_t* row = static_cast<const uiStateEntry_t*>(arg);
        if (row != nullptr) {
            showState(row->state);
            applyFooterLine(row->state);
        }
        break;
    }
    case EVENT_HIDE_LINE:
    case EVENT_SHOW_LINE:
        // Kept in footerShown too, so that the next text refresh does not undo the event.
        footerShown = id == EVENT_SHOW_LINE ? 1 : 0;
        if (footerLabel != nullptr) {
            lite_set_box_visible(LITE_BOX(footerLabel), footerShown);
        }
        redrawFooter();
        break;
    case EVENT_DUMP: {
        // Read only once the bar is made (see the status bar's dump).
        pageDumpLabel(&page, isActivityCreated(&indicatorAct) != 0 ? footerLabel : nullptr);
        break;
    }
    case EVENT_HIDE_DOTS:
        for (int i = 0; i < kMaxDots; ++i) {
            setVisible(indicatorDotInactive[i], 0);
            setVisible(indicatorDotActive[i], 0);
        }
        redrawFooter();
        break;
    default:
        break;
    }
    return 0;
}

}  // namespace

// Leaves footerShown as it is, so the next setLastUpdateTime decides the visibility afresh.
void showFooter(void)
{
    if (footerLabel != nullptr) {
        lite_set_box_visible(LITE_BOX(footerLabel), 1);
    }
}

void showLastUpdateTime(int show)
{
    if (indicatorAct.onEvent != nullptr) {
        indicatorAct.onEvent(show ? EVENT_SHOW_LINE : EVENT_HIDE_LINE, nullptr);
    }
}

void setLastUpdateTime(void)
{
    if (footerLabel == nullptr) {
        return;
    }
    // Loading wins over the connection state. The unsigned cast sends negative states the way of
    // those above 1: -1 becomes 4294967295 and shows the last update's time, while 0 and 1 show
    // LS_CONNECTED.
    if (receivingData()) {
        snprintf(lastUpdateText, sizeof lastUpdateText, "%s", get_lang_str_by_tag("LS_LOADINGDATA"));
        vek_lite_set_label_text_by_id(footerLabel, "LS_LOADINGDATA");
    } else if (static_cast<unsigned>(connectionStatus()) > 1) {
        readLastUpdate(lastUpdateText, sizeof lastUpdateText);
        vek_lite_set_label_text_by_str(footerLabel, lastUpdateText);
    } else {
        snprintf(lastUpdateText, sizeof lastUpdateText, "%s", get_lang_str_by_tag("LS_CONNECTED"));
        vek_lite_set_label_text_by_id(footerLabel, "LS_CONNECTED");
    }
    lite_set_box_visible(LITE_BOX(footerLabel),
                         footerShown != 0 && !isRcpDetailHeroPage(get_current_ui_state()) ? 1 : 0);
    // A label's new text shows only at its next draw.
    if (lite_is_box_visible(LITE_BOX(footerLabel))) {
        redrawFooter();
    }
}

int initIndicatorbarAct(activity_t* activity)
{
    return pageInit(activity, prepareIndicatorbarActivity, {onCreate, nullptr, nullptr, nullptr, onExit, onEvent});
}
