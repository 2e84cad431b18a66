// The lights page: the parking and side lights of the parked vehicle.
#include "lights.h"

#include "activity_prepare.h"
#include "box_geometry.h"
#include "im_request_table.h"
#include "lang_label.h"
#include "lang_lookup.h"
#include "lang_widgets.h"
#include "logging.h"
#include "page_base.h"
#include "page_dump.h"
#include "pages.h"
#include "palette.h"
#include "picture_path.h"
#include "security/security_page_parts.h"
#include "vehicleinfo_slots.h"

#include <lite/box.h>
#include <lite/image.h>
#include <lite/label.h>

#include <stdio.h>

activity_t hero22Act;

const char* const lightHintOnOffText[2] = {"LS_LIGHTHERO_OFF", "LS_LIGHTHERO_ON"};

namespace {

// Used for the registration and for the request sent when the page appears, so what is asked for
// is also what is listened to.
constexpr uint32_t kActions = UR_CL | UR_CODING;

constexpr auto kBackground = picturePath("background_subhero.png");
constexpr auto kIconOn = picturePath("parking_light_on_03.png");
constexpr auto kIconOff = picturePath("parking_light_off_03.png");
constexpr const char* kTitleTag = "LS_LIGHTHERO_LIGHTS";
constexpr const char* kStateOnTag = "LS_LIGHTHERO_LIGHT_ON";
constexpr const char* kStateOffTag = "LS_LIGHTHERO_LIGHT_OFF";

const DFBRectangle kBackgroundRect{0, 0, 240, 320};
const DFBRectangle kIconRect{0, 49, 85, 50};
constexpr int kStateX = 120;
constexpr int kStateWidth = 90;
constexpr int kNameWidth = 98;
constexpr int kNameLines = 2;
// A one-line name sits in the middle of this height.
constexpr int kRowHeight = 58;
constexpr int kNameShift = 8;
constexpr int kSeparatorY = 116;

// One light of the page. Its state function answers 1 for on; valueRefresh takes any other value
// as off.
struct LightRow {
    const char* nameTag;
    uint32_t (*state)();
    const char* dumpLabel;
    // The name wraps to two lines in 98 px and a one-line name is centred.
    bool wraps;
};

constexpr LightRow kRows[] = {
    {"LS_LIGHTHERO_RIGHT_PARKING", rightParkingLight, "right:", true},
    {"LS_LIGHTHERO_LEFT_PARKING", leftParkingLight, "left:", true},
    {"LS_LIGHTHERO_SIDE", sideLights, "side:", false},
};
constexpr int kRowCount = sizeof kRows / sizeof kRows[0];

LiteImage* lightIcon;
LiteLabel* titleLabel;
LiteLabel* hintLabel;
LiteLabel* nameLabels[kRowCount];
LiteLabel* stateLabels[kRowCount];

int hero_event_notify(void* owner, uint32_t type, uint32_t action, intptr_t argument);
void lightsChanged(intptr_t);
void languageChanged(intptr_t);

const PageRegistration kRegistrations[] = {{EC_RKE, kActions}};
// Light changes are handled only while the page is shown, because hero22WillAppear reads all the
// states again. A language change is taken at any time after initialisation.
const PageHandler kHandlers[] = {
    {EC_RKE, UR_CL, PAGE_WHILE_APPEARED, lightsChanged},
    {EC_RKE, UR_CODING, PAGE_ONCE_INITIALISED, languageChanged},
};
PageBase page = makePageBase("Hero22", kRegistrations, kHandlers, hero_event_notify);

// Sets fonts, widths, colours and positions for the current language. It fills in the off texts as
// placeholders whatever the lights do, so valueRefresh has to follow before the page is drawn.
void relayout()
{
    setup_label_by_tag(titleLabel, kTitleTag);
    lite_set_label_color(titleLabel, pageColour(PALETTE_BLUE_GREY));
    setup_label_by_tag(hintLabel, lightHintOnOffText[0]);
    lite_set_label_color(hintLabel, pageColour(PALETTE_BLUE_GREY));
    for (int row = 0; row < kRowCount; ++row) {
        LiteLabel* name = nameLabels[row];
        if (name == nullptr) {
            continue;
        }
        const LightRow& r = kRows[row];
        int shift = kNameShift;
        if (r.wraps) {
            vek_setup_label_by_tag_color_width(name, r.nameTag, pageColour(PALETTE_BLUE_GREY), kNameWidth);
            lite_set_label_max_line(name, kNameLines);
            // The line count is read after text, width and line limit are set, since it depends on
            // them. For a one-line name in a 20 px font the shift becomes 8 + (58 - 20) / 2 = 27;
            // a name on two lines keeps 8.
            if (lite_get_label_total_lines(name) == 1) {
                shift += (kRowHeight - get_lang_font_size_by_tag(r.nameTag)) / 2;
            }
        } else {
            setup_label_by_tag_color(name, r.nameTag, pageColour(PALETTE_BLUE_GREY));
        }
        const DFBRectangle& at = LITE_BOX(name)->rect;
        // The shift is added to the position the label has after its set-up above, so the set-up
        // must come first in each pass.
        set_label_position(name, at.x, at.y + shift);
        vek_setup_label_by_tag_width(stateLabels[row], kStateOffTag, kStateWidth);
        // Reads the name's y again after the move, so the state text starts at the same height as
        // its name, shift included.
        set_label_position(stateLabels[row], kStateX, LITE_BOX(name)->rect.y);
    }
}

void buildWidgets(activity_t* activity)
{
    LiteBox* box = activity->window->box;
    // The background is drawn with the window and not kept.
    vek_lite_new_image(box, kBackgroundRect, kBackground);
    lightIcon = vek_lite_new_image(box, kIconRect, kIconOff);
    titleLabel = newPageLabel(box, DFBRectangle{0, 0, 240, 64});
    hintLabel = newPageLabel(box, DFBRectangle{0, 0, 240, 64});
    for (int row = 0; row < kRowCount; ++row) {
        nameLabels[row] = newPageLabel(box, DFBRectangle{kStateX, 0, kStateWidth, 64});
        stateLabels[row] = newPageLabel(box, DFBRectangle{kStateX, 0, kStateWidth, 64});
    }
    add_hero_title_seperator(activity, kSeparatorY, false);
    // The labels were made with provisional boxes, the rows all at y 0; this pass gives them their
    // real places.
    relayout();
}

// Reads the three lights and writes their texts, then sets hint and icon from the combined result:
// one light on is enough for the on versions. Positions stay as relayout left them.
void valueRefresh()
{
    for (int row = 0; row < kRowCount; ++row) {
        vek_lite_set_label_text_by_id(nameLabels[row], kRows[row].nameTag);
    }
    vek_lite_set_label_text_by_id(titleLabel, kTitleTag);
    lite_set_label_color(titleLabel, pageColour(PALETTE_BLUE_GREY));
    bool anyOn = false;
    for (int row = 0; row < kRowCount; ++row) {
        const bool on = kRows[row].state() == 1;
        // Collected before the label test, so a light whose label is missing still counts for the
        // hint and the icon.
        anyOn = anyOn || on;
        LiteLabel* state = stateLabels[row];
        if (state == nullptr) {
            continue;
        }
        vek_lite_set_label_text_by_id(state, on ? kStateOnTag : kStateOffTag);
        lite_set_label_color(state, pageColour(on ? PALETTE_RED : PALETTE_GREY));
        // Each changed widget is updated by itself, so a light change does not redraw the whole
        // window.
        lite_update_box(LITE_BOX(state), nullptr);
    }
    vek_lite_set_label_text_by_id(hintLabel, lightHintOnOffText[anyOn ? 1 : 0]);
    lite_set_label_color(hintLabel, pageColour(PALETTE_BLUE_GREY));
    if (lightIcon != nullptr) {
        const char* picture = kIconOff;
        if (anyOn) {
            picture = kIconOn;
        }
        vek_lite_load_image(lightIcon, picture);
        lite_update_box(LITE_BOX(lightIcon), nullptr);
    }
    if (hintLabel != nullptr) {
        lite_update_box(LITE_BOX(hintLabel), nullptr);
    }
}

void dumpContent()
{
    const PageDumpLock dumping = pageDumpStart();
    pageDumpImage(&page, lightIcon);
    pageDumpLabel(&page, titleLabel);
    pageDumpLabel(&page, hintLabel);
    for (int row = 0; row < kRowCount; ++row) {
        pageDumpLabel(&page, nameLabels[row]);
        // The state texts are the same for all rows, so each line carries its row's prefix, such
        // as "right:", to tell them apart.
        dumpPrefixedLabel(&page, kRows[row].dumpLabel, stateLabels[row]);
    }
}

void lightsChanged(intptr_t)
{
    log_debug(LOG_MODULE_VEK_UI, "[%s][%d]:lights changed", __func__, __LINE__);
    // The labels are refreshed before the dump, which reads its lines from them.
    valueRefresh();
    dumpContent();
    log_debug(LOG_MODULE_VEK_UI, "[%s][%d]:lights shown", __func__, __LINE__);
}

void languageChanged(intptr_t)
{
    relayout();
    // Needed after relayout, which has just put the off texts on all states and on the hint.
    valueRefresh();
}

int hero_event_notify(void*, uint32_t type, uint32_t action, intptr_t argument)
{
    return pageHandleEvent(&page, type, action, argument);
}

int hero22OnCreate(int, activity_t* activity)
{
    // Only the record is handled here; the widgets are made in hero22WillAppear, so the label and
    // icon pointers may still be null until then.
    return pageCreateBuiltOnAppear(&page, activity);
}

void hero22WillAppear(activity_t* activity)
{
    pageBuildOnAppear(&page, activity, buildWidgets);
    {
        // Both steps run under one lock, so an event handler cannot come between them and see the
        // placeholder off texts. The lock is released before the window is drawn.
        const PageLock lock(&page);
        relayout();
        valueRefresh();
    }
    lite_draw_box(activity->window->box, nullptr, DFB_TRUE);
    // Marked as appeared before the request goes out: a light event that answers it would
    // otherwise be dropped, as lightsChanged runs only while the page is shown.
    pageAppeared(&page);
    update_ui_info_request(kActions);
}

void hero22OnStart(activity_t*)
{
    // Writes the page's first dump; later ones come from lightsChanged.
    dumpContent();
}

void hero22OnStop(activity_t*)
{
    // From here light events no longer run lightsChanged, until the next appearance reads the
    // states afresh.
    pageDisappeared(&page);
}

void hero22OnExit(activity_t*)
{
    pageUnregister(&page);
}

}  // namespace

int initHero22Act(activity_t* activity)
{
    return pageInit(activity, prepareSubheroActivity,
                    {hero22OnCreate, hero22WillAppear, hero22OnStart, hero22OnStop, hero22OnExit});
}
