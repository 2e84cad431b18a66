// The vehicle status page.
#include "vehicle_status.h"

#include "activity_prepare.h"
#include "box_geometry.h"
#include "cbs_service.h"
#include "fade.h"
#include "font_by_tag.h"
#include "im_request_table.h"
#include "lang_label.h"
#include "lang_lookup.h"
#include "lang_widgets.h"
#include "page_base.h"
#include "page_dump.h"
#include "pages.h"
#include "palette.h"
#include "picture_path.h"
#include "security/security_page_parts.h"
#include "service_entries.h"
#include "state.h"
#include "vehicle_predicates.h"
#include "vehicleinfo_slots.h"

#include <lite/box.h>
#include <lite/button.h>
#include <lite/image.h>
#include <lite/label.h>

activity_t hero2Act;
uint32_t worstServiceStatus;

namespace {

// Used twice: kRegistrations names these actions for the page's events, and hero2OnStart requests
// them. An action added here also needs a row in kHandlers to have an effect on the page.
constexpr uint32_t kActions = UR_CL | UR_CODING | UR_CBS;
// This page's part of the main pages' strip starts here.
constexpr int kOriginX = 280;
constexpr int kOriginY = 320;

constexpr const char* kHeadlineTag = "LS_MAINHERO_VEHICLESTATUSTITLE";
constexpr const char* kLightOnTag = "LS_STATUSHERO_LIGHTSTATUS_ON";
constexpr const char* kLightOffTag = "LS_STATUSHERO_LIGHTSTATUS_OFF";
// The service message's lines are as high as this tag's font.
constexpr const char* kServiceLineTag = "LS_STATUSHERO_CBS_MESSAGE_COUNT_ZERO";

constexpr auto kServiceInOrderIcon = picturePath("cbs_green_01.png");
constexpr auto kServiceDueIcon = picturePath("cbs_yellow_01.png");
constexpr auto kLightOnIcon = picturePath("parking_light_on_02.png");
constexpr auto kLightOffIcon = picturePath("parking_light_off_02.png");

// Turns page-relative coordinates into strip coordinates; the size passes through. at(79, 85, 240,
// 64) starts at x 359, y 405.
DFBRectangle at(int x, int y, int w, int h)
{
    return DFBRectangle{kOriginX + x, kOriginY + y, w, h};
}

LiteImage* titleHeadline;
LiteLabel* headlineLabel;
LiteButton* serviceButton;
LiteImage* serviceIcon;
LiteLabel* serviceLabel;
LiteButton* lightButton;
LiteImage* lightIcon;
LiteLabel* lightLabel;

int hero_event_notify(void* owner, uint32_t type, uint32_t action, intptr_t argument);
void fullRefresh(intptr_t);
void textRefresh(intptr_t);

const PageRegistration kRegistrations[] = {{EC_RKE, kActions}};
// UR_CL and UR_CBS refresh everything, but only while the page is up; hero2WillAppear does a full
// refresh itself and so makes up for events missed before. UR_CODING rewrites the texts alone.
const PageHandler kHandlers[] = {
    {EC_RKE, UR_CL, PAGE_WHILE_APPEARED, fullRefresh},
    {EC_RKE, UR_CBS, PAGE_WHILE_APPEARED, fullRefresh},
    {EC_RKE, UR_CODING, PAGE_ONCE_INITIALISED, textRefresh},
};
PageBase page = makePageBase("Hero2", kRegistrations, kHandlers, hero_event_notify);

void openServiceList(LiteButton*, void*)
{
    fadeInSubhero(getUiControlObj(), UI_STATE_SERVICE_LIST);
}

void openLights(LiteButton*, void*)
{
    fadeInSubhero(getUiControlObj(), UI_STATE_LIGHTS);
}

// The tag gives font, text and width, while rect keeps the position. setup_label_by_tag_noPos
// colours the label Colors[1], so the blue-green has to be set again after it.
LiteLabel* newRowLabel(LiteBox* parent, const DFBRectangle& rect, const char* tag)
{
    LiteLabel* label = newPageLabel(parent, rect, &Colors[PALETTE_BLUE_GREEN]);
    setup_label_by_tag_noPos(label, tag);
    if (label != nullptr) {
        lite_set_label_color(label, &Colors[PALETTE_BLUE_GREEN]);
        vek_lite_set_label_text_by_id(label, tag);
    }
    return label;
}

// The icons and texts given here are only starting values; the full refresh in hero2WillAppear
// replaces them before the page is drawn.
void buildWidgets(activity_t* activity)
{
    LiteBox* box = activity->window->box;
    titleHeadline = add_hero_title_seperator(activity, 0, true);
    utilSetLiteBoxPosition(LITE_BOX(titleHeadline), kOriginX, kOriginY);
    headlineLabel = newPageLabel(box, at(0, 29, 240, 64));
    setup_label_as_headline(headlineLabel, kHeadlineTag);
    vek_lite_set_label_text_by_id(headlineLabel, kHeadlineTag);
    serviceIcon = vek_lite_new_image(box, at(0, 76, 67, 40), kServiceInOrderIcon);
    serviceLabel = newRowLabel(box, at(79, SERVICELABEL_1LINE_Y, 240, 64), kServiceLineTag);
    lightIcon = vek_lite_new_image(box, at(0, 122, 67, 40), kLightOffIcon);
    lightLabel = newRowLabel(box, at(79, 131, 240, 64), kLightOffTag);
    // The rows' buttons over their icons and labels, which would take the
    // taps otherwise.
    serviceButton = newRowButton(box, at(0, 72, 240, 46), openServiceList);
    // Starts at 118, where the service row's button ends (72 + 46), so the two touch areas meet
    // without overlapping.
    lightButton = newRowButton(box, at(0, 118, 240, 46), openLights);
}

// Takes the highest status over the rows that have a shown entry and are still reported. Statuses
// 0, 2 and 1 give 2; if no row counts the result is 0, which iconRefresh shows as in order.
void computeWorstStatus()
{
    uint32_t worst = 0;
    for (const CbsIdTag& row : cbs_id_tag) {
        const int entry = serviceEntryOf(row.id);
        // Entries are numbered from 1, so 0 means the row has none. It is tested first so that
        // serviceEntryStatus is not asked for entry 0.
        if (entry == 0 || !serviceEntryShown(serviceEntryStatus(entry))) {
            continue;
        }
        const int id = static_cast<int>(row.id);
        const uint32_t status = static_cast<uint32_t>(getCBSStatus(id));
        if (serviceItemAlive(id) != 0 && status > worst) {
            worst = status;
        }
    }
    worstServiceStatus = worst;
}

void loadImage(LiteImage* image, const char* path)
{
    if (image == nullptr) {
        return;
    }
    vek_lite_load_image(image, path);
    lite_update_box(LITE_BOX(image), nullptr);
}

// Reads worstServiceStatus, so computeWorstStatus has to run first. Each status other than 0 gets
// the same yellow icon; the message from getCBSDisplayStatus is chosen by the exact status.
void iconRefresh()
{
    if (worstServiceStatus == 0) {
        loadImage(serviceIcon, kServiceInOrderIcon);
    } else {
        loadImage(serviceIcon, kServiceDueIcon);
    }
    if (is_lighting_on(nullptr)) {
        loadImage(lightIcon, kLightOnIcon);
    } else {
        loadImage(lightIcon, kLightOffIcon);
    }
}

// Moves the label to suit its line count: y 405 for one line, 395 for more. With a font size of
// 24, two lines make the box 48 high. Text and font must be set before the call, because the lines
// are counted from them.
void placeServiceLabel()
{
    LiteBox* box = LITE_BOX(serviceLabel);
    const DFBRectangle before = box->rect;
    const int lines = lite_get_label_total_lines(serviceLabel);
    // Placed under the toolkit's lock: the range page's charging ring may be
    // drawing the strip's tree meanwhile.
    DFBRectangle rect = before;
    if (lines <= 1) {
        rect.y = kOriginY + SERVICELABEL_1LINE_Y;
    } else {
        rect.y = kOriginY + SERVICELABEL_2LINES_Y;
        rect.h = lines * get_lang_font_size_by_tag(kServiceLineTag);
    }
    lite_set_box_rect(box, &rect);
    // The label's old rectangle was copied before the move, since box->rect now holds the new one.
    redrawMovedBox(box, before);
    lite_update_box(box, nullptr);
}

// Does nothing unless both row labels exist. The service label is placed last, once its new font
// and text decide how many lines it takes.
void texts()
{
    if (serviceLabel == nullptr || lightLabel == nullptr) {
        return;
    }
    setup_label_as_headline(headlineLabel, kHeadlineTag);
    vek_lite_set_label_text_by_id(headlineLabel, kHeadlineTag);
    const char* serviceTag = getCBSDisplayStatus(static_cast<int>(worstServiceStatus))->statusTag;
    updateFontTypeByTag(serviceLabel, serviceTag);
    vek_lite_set_label_text_by_id(serviceLabel, serviceTag);
    // The font of the "on" tag serves both light messages; only the text depends on the light.
    updateFontTypeByTag(lightLabel, kLightOnTag);
    vek_lite_set_label_text_by_id(lightLabel, is_lighting_on(nullptr) ? kLightOnTag : kLightOffTag);
    lite_update_box(LITE_BOX(lightLabel), nullptr);
    placeServiceLabel();
}

// The status comes first because both the icons and the service message are chosen from it.
void fullRefresh(intptr_t)
{
    computeWorstStatus();
    iconRefresh();
    texts();
}

// Keeps the service status of the last full refresh, but asks for the light state anew.
void textRefresh(intptr_t)
{
    texts();
}

void dumpContent()
{
    const PageDumpLock dumping = pageDumpStart();
    pageDumpImage(&page, serviceIcon);
    pageDumpImage(&page, lightIcon);
    pageDumpLabel(&page, serviceLabel);
    pageDumpLabel(&page, lightLabel);
    pageDumpLabel(&page, headlineLabel);
    pageDumpButton(&page, serviceButton, "service_button");
    pageDumpButton(&page, lightButton, "light_button");
}

// Every event dumps while the page is the current state, also those that
// changed nothing on it.
int hero_event_notify(void*, uint32_t type, uint32_t action, intptr_t argument)
{
    return pageHandleEventAndDump(&page, type, action, argument, UI_STATE_VEHICLE_INFO, dumpContent);
}

int hero2OnCreate(int, activity_t* activity)
{
    return pageCreate(&page, activity, buildWidgets);
}

// Returns at once if the page has already appeared. The lock covers the refresh only and is
// released at the end of its block, before the page is drawn and marked as appeared.
void hero2WillAppear(activity_t* activity)
{
    if (page.isAppeared) {
        return;
    }
    {
        const PageLock lock(&page);
        fullRefresh(0);
    }
    lite_draw_box(activity->window->box, nullptr, DFB_TRUE);
    pageAppeared(&page);
}

// Dumps once here because hero_event_notify dumps only when an event arrives.
void hero2OnStart(activity_t*)
{
    update_ui_info_request(kActions);
    dumpContent();
}

void hero2OnStop(activity_t*)
{
    pageDisappeared(&page);
}

void hero2OnExit(activity_t*)
{
    pageUnregister(&page);
}

}  // namespace

// The hooks are matched by position. The last four have the same signature, so swapping two of
// them would still compile.
int initHero2Act(activity_t* activity)
{
    return pageInit(activity, prepareSubheroActivity,
                    {hero2OnCreate, hero2WillAppear, hero2OnStart, hero2OnStop, hero2OnExit});
}
