// The service detail pages: one widget set shared by the nine detail activities.
#include "service_detail.h"

#include "activity_prepare.h"
#include "box_geometry.h"
#include "cbs_service.h"
#include "font_by_tag.h"
#include "lang_label.h"
#include "lang_lookup.h"
#include "lang_widgets.h"
#include "list_drag.h"
#include "logging.h"
#include "page_base.h"
#include "page_dump.h"
#include "pages.h"
#include "palette.h"
#include "picture_path.h"
#include "security/security_page_parts.h"
#include "simple_list.h"
#include "state.h"
#include "vehicleinfo_slots.h"
#include "widget_ops.h"

#include <lite/box.h>
#include <lite/image.h>
#include <lite/label.h>
#include <lite/window.h>

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>

// Nine activities share one PageBase, one set of widgets and one set of callbacks, and the table
// kPages tells them apart. When an activity is about to appear, its position in the UI state table
// becomes pageIndex, and texts, icons and log tag are then read through shown(). The widgets are
// built in its window, or moved there from another of the nine, and then filled with texts first
// and values second. Vehicle events refill them, but just for the activity that appeared last.
// Stopping a page marks it as gone and then hands destroyWidgets() to the page base.
activity_t hero211Act, hero212Act, hero213Act, hero214Act, hero215Act, hero216Act, hero217Act, hero218Act,
    hero219Act;

namespace {

constexpr uint32_t kActions = UR_CODING | UR_CBS;
constexpr int kPageCount = 9;

constexpr auto kBackground = picturePath("background_subhero.png");
constexpr const char* kDateTag = "LS_DATENUM";
constexpr const char* kDistanceTag = "LS_SC_KMNUM";
constexpr const char* kDescriptionTag = "LS_INSPECTIONDESC";
constexpr const char* kDateFontTag = "LS_DATE_SINCENODATA";
constexpr const char* kDistanceFontTag = "LS_SC_KM";

const DFBRectangle kBackgroundRect{0, 0, 240, 320};
const DFBRectangle kIconRect{0, 49, 85, 50};
const DFBRectangle kListRect{0, 119, 240, 164};
const DFBRectangle kSpacerRect{30, 0, 180, 16};
const DFBRectangle kLineRect{30, 0, 180, 30};
constexpr int kSeparatorY = 116;
constexpr size_t kIconPathSize = 64;

// The order is that of the file names in DetailPage::icons: green, grey, yellow. A colour added
// here needs a picture in the same place in each row of kPages.
enum IconColour { ICON_GREEN, ICON_GREY, ICON_YELLOW, ICON_COLOURS };

// One page per service item: its icon by colour, the description by
// display status (no broken text where the item has no sensor).
struct DetailPage {
    // serviceDetailState() searches for this id, and itemId() passes it on to the status and unit
    // lookups.
    uint32_t id;
    // Becomes the tag of the shared page base while this page is shown, so the dumps carry the
    // name of the page in view.
    const char* tag;
    const char* titleTag;
    const char* icons[ICON_COLOURS];
    const char* okTag;
    const char* overdueTag;
    const char* nearTag;
    // May be null. describe() passes it on unchanged, so updateDescriptionText() receives the null
    // as well.
    const char* brokenTag;
};

// The order of the rows is part of the contract: row i belongs to UI state
// UI_STATE_SERVICE_DETAIL_FIRST + i, in both pageIndexOf() and serviceDetailState(). The vehicle
// check has to stay in row 0, because itemId() recognises it by that index.
constexpr DetailPage kPages[kPageCount] = {
    {CBS_ID_VEHICLE_CHECK,
     "Hero211",
     "LS_VEHCHECK_TITLE",
     {"cbs_vehiclecheck_green_03.png", "cbs_vehiclecheck_grey_03.png", "cbs_vehiclecheck_yellow_03.png"},
     "LS_VEHICLE_CHECKDESC",
     "LS_VEHICLE_CHECKDESC_R",
     "LS_VEHICLE_CHECKDESC_Y",
     nullptr},
    {CBS_ID_ENGINE_OIL,
     "Hero212",
     "LS_OIL_TITLE",
     {"cbs_engineoil_green_03.png", "cbs_engineoil_grey_03.png", "cbs_engineoil_yellow_03.png"},
     "LS_ENGINE_OILDESC",
     "LS_ENGINE_OILDESC_R",
     "LS_ENGINE_OILDESC_Y",
     "LS_ENGINE_OILDESC_SENSOR"},
    {CBS_ID_BRAKE_FLUID,
     "Hero213",
     "LS_BRAKEFLUID_TITLE",
     {"cbs_brakefluid_green_03.png", "cbs_brakefluid_grey_03.png", "cbs_brakefluid_yellow_03.png"},
     "LS_BRAKE_FLUIDDESC",
     "LS_BRAKE_FLUIDDESC_R",
     "LS_BRAKE_FLUIDDESC_Y",
     nullptr},
    {CBS_ID_GEARBOX,
     "Hero214",
     "LS_GEARBOXFLUID_TITLE",
     {"cbs_gearboxfluid_green_03.png", "cbs_gearboxfluid_grey_03.png", "cbs_gearboxfluid_yellow_03.png"},
     "LS_GEARBOXOIL_TEXT_OK",
     "LS_CBS_GEARBOXOIL_TEXT_OVERDUE",
     "LS_CBS_GEARBOXOIL_TEXT_NEAR_FUTURE",
     "LS_CBS_GEARBOXOIL_TEXT_BROKEN_SENSOR"},
    {CBS_ID_FRONT_BRAKES,
     "Hero215",
     "LS_FRONTBREAK_TITLE",
     {"cbs_frontbrake_green_03.png", "cbs_frontbrake_grey_03.png", "cbs_frontbrake_yellow_03.png"},
     "LS_FRONT_BRAKEDESC",
     "LS_FRONT_BRAKEDESC_R",
     "LS_FRONT_BRAKEDESC_Y",
     "LS_FRONT_BRAKEDESC_SENSOR"},
    {CBS_ID_REAR_BRAKES,
     "Hero216",
     "LS_REARBRAKE_TITLE",
     {"cbs_rearbrake_green_03.png", "cbs_rearbrake_grey_03.png", "cbs_rearbrake_yellow_03.png"},
     "LS_REAR_BRAKEDESC",
     "LS_REAR_BRAKEDESC_R",
     "LS_REAR_BRAKEDESC_Y",
     "LS_REAR_BRAKEDESC_SENSOR"},
    {CBS_ID_PARTICLE_FILTER,
     "Hero217",
     "LS_DPF_TITLE",
     {"cbs_DPF_green_03.png", "cbs_DPF_grey_03.png", "cbs_DPF_yellow_03.png"},
     "LS_DPF_DESC",
     "LS_DPF_DESC_R",
     "LS_DPF_DESC_Y",
     nullptr},
    {CBS_ID_INCLUSIVE_SERVICE,
     "Hero218",
     "LS_SERVICE_INCLUSIVE_TITLE",
     {"cbs_service_incl_green_03.png", "cbs_service_incl_grey_03.png", "cbs_service_incl_yellow_03.png"},
     "LS_SERVICE_INCLUSIVE_DESC",
     "LS_SERVICE_INCLUSIVE_DESC_R",
     "LS_SERVICE_INCLUSIVE_DESC_Y",
     nullptr},
    {CBS_ID_INSPECTION,
     "Hero219",
     "LS_VEHICLE_INSPECTION_TITLE",
     {"cbs_vehicleinspection_green_03.png", "cbs_vehicleinspection_grey_03.png", "cbs_vehicleinspection_yellow_03.png"},
     "LS_INSPECTIONDESC",
     "LS_INSPECTIONDESC_R",
     "LS_INSPECTIONDESC_Y",
     nullptr},
};

// Slots of lineItems. The array goes to adjustCBSList() without any labels of its own, so the
// order must not change here alone.
enum { LINE_DATE, LINE_DISTANCE, LINE_DESCRIPTION, LINE_COUNT };

// The activity that appeared last. hero_event_notify() compares the owner of an event with it.
activity_t* currentActivity;
// Index into kPages, set by pageIndexOf() to a value from 0 to kPageCount - 1, so shown() needs no
// range check.
int pageIndex;
ListDrag drag;

LiteImage* backgroundImage;
LiteImage* statusIcon;
LiteLabel* titleLabel;
LiteImage* separator;
simpleList_t* detailList;
simpleListItem_t* spacerItem;
simpleListItem_t* lineItems[LINE_COUNT];
LiteLabel* dateLabel;
LiteLabel* distanceLabel;
LiteLabel* descriptionLabel;
LiteLabel* dateNumber;
LiteLabel* distanceNumber;

int hero_event_notify(void* owner, uint32_t type, uint32_t action, intptr_t argument);
void valueRefreshAndDump(intptr_t);
void languageRefresh(intptr_t);

// The nine registrations are made and removed by owner below; the base
// keeps the flags, the mutex and the log tag of the page shown.
const PageRegistration kRegistrations[] = {{EC_RKE, kActions}};
const PageHandler kHandlers[] = {
    {EC_RKE, UR_CBS, PAGE_WHILE_APPEARED, valueRefreshAndDump},
    {EC_RKE, UR_CODING, PAGE_WHILE_APPEARED, languageRefresh},
};
// The tag of row 0 is just a starting value; CBSWillAppear() replaces it before the widgets are
// built.
PageBase page = makePageBase(kPages[0].tag, kRegistrations, kHandlers, hero_event_notify);

const DetailPage& shown()
{
    return kPages[pageIndex];
}

// The vehicle check under the id the vehicle reports it by.
int itemId()
{
    // Row 0 holds one of the two vehicle check ids. If any service entry reports the other one,
    // status, unit and texts have to be asked for under that id, so the entries are searched on
    // each call and the answer follows the vehicle's latest report.
    if (pageIndex == 0) {
        for (int e = kServiceEntryFirst; e <= kServiceEntryLast; ++e) {
            if (serviceEntryId(e) == CBS_ID_VEHICLE_CHECK_ALT) {
                return CBS_ID_VEHICLE_CHECK_ALT;
            }
        }
    }
    return static_cast<int>(shown().id);
}

// The row of the UI state table whose activity this is; page 0 when none.
int pageIndexOf(const activity_t* activity)
{
    for (int i = 0; i < kPageCount; ++i) {
        // The nine states are consecutive and in the order of kPages. If the row at
        // UI_STATE_SERVICE_DETAIL_FIRST + 2 holds the activity, the result is 2, the brake fluid
        // page.
        const uiStateEntry_t* row = getUiStateRow(UI_STATE_SERVICE_DETAIL_FIRST + i);
        if (row != nullptr && row->activity == activity) {
            return i;
        }
    }
    return 0;
}

// The detail icon is yellow for every status but in order and broken.
IconColour iconColour(int status)
{
    switch (status) {
    case CBS_STATUS_OK:
        return ICON_GREEN;
    case CBS_STATUS_BROKEN:
        return ICON_GREY;
    default:
        return ICON_YELLOW;
    }
}

// The text set here from the tag is a first filling; fillLines() and describe() write the item's
// own text later.
LiteLabel* newLine(LiteBox* parent, const char* tag)
{
    LiteLabel* label = newPageLabel(parent, kLineRect, &Colors[PALETTE_BLUE_GREY]);
    vek_setup_label_by_tag_color_width_noPos(label, tag, &Colors[PALETTE_BLUE_GREY], kLineRect.w);
    return label;
}

// The number of a right-to-left date or distance line, in a label of its
// own inside the line.
LiteLabel* newNumber(LiteLabel* line, const char* fontTag)
{
    // A line that could not be created has no number either, and the null is passed on to the
    // caller.
    if (line == nullptr) {
        return nullptr;
    }
    // The number is a child of the line and covers it fully, so its rectangle starts at 0, 0 and
    // it moves along with the line.
    LiteLabel* number = newPageLabel(LITE_BOX(line), DFBRectangle{0, 0, kLineRect.w, kLineRect.h},
                                         &Colors[PALETTE_BLUE_GREY]);
    if (number != nullptr) {
        updateFontTypeByTag(number, fontTag);
        lite_set_label_alignment(number, LITE_LABEL_CENTER);
        // Starts hidden. The label is handed to updateDataText2() or updateRangeText2() together
        // with its line.
        lite_set_box_visible(LITE_BOX(number), 0);
    }
    return number;
}

simpleListItem_t* listItemOf(LiteLabel* label)
{
    // The item is a separate allocation around the label's box, which is why destroyWidgets()
    // frees the items besides destroying the labels. A missing label leaves a null slot in
    // lineItems.
    return label != nullptr ? createSimpleListItem(detailList, LITE_BOX(label)) : nullptr;
}

void buildWidgets(activity_t* activity)
{
    LiteBox* box = activity->window->box;
    lite_set_window_background(activity->window, &Colors[PALETTE_BLACK]);
    backgroundImage = vek_lite_new_image(box, kBackgroundRect, kBackground);
    if (lite_new_image(box, &kIconRect, nullptr, &statusIcon) != DFB_OK) {
        statusIcon = nullptr;
    }
    titleLabel = newPageLabel(box, DFBRectangle{0, 0, 240, 64}, &Colors[PALETTE_BLUE_GREY]);
    detailList = createSimpleList(box, kListRect.x, kListRect.y, kListRect.w, kListRect.h);
    if (detailList != nullptr) {
        spacerItem = createSimpleListItemRect(detailList, kSpacerRect.x, kSpacerRect.y, kSpacerRect.w, kSpacerRect.h);
        // The spacer is the one row added here; it puts 16 pixels of space at the head of the
        // list. The three text lines are just wrapped as items and reach the list's layout through
        // adjustCBSList() in valueRefresh().
        addSimpleListItem(detailList, spacerItem);
        dateLabel = newLine(detailList->box, kDateTag);
        distanceLabel = newLine(detailList->box, kDistanceTag);
        descriptionLabel = newLine(detailList->box, kDescriptionTag);
        // The numbers come after the lines because each is created inside its line.
        dateNumber = newNumber(dateLabel, kDateTag);
        distanceNumber = newNumber(distanceLabel, kDistanceTag);
        lineItems[LINE_DATE] = listItemOf(dateLabel);
        lineItems[LINE_DISTANCE] = listItemOf(distanceLabel);
        lineItems[LINE_DESCRIPTION] = listItemOf(descriptionLabel);
        setPageScrollBar(detailList);
    }
    separator = add_hero_title_seperator(activity, kSeparatorY, false);
}

void reinitAt(LiteBox* box, LiteBox* parent)
{
    // Passing the box's own rectangle keeps its place relative to the parent: the status icon
    // stays at 0, 49 in whichever window it moves to. A widget that was not created is skipped.
    if (box != nullptr && parent != nullptr) {
        lite_init_box_at(box, parent, &box->rect);
    }
}

// The widgets live in another of the nine windows: each box moves under its
// new parent at its own rectangle.
void reparent(activity_t* activity)
{
    LiteBox* window = activity->window->box;
    // The background image stands for the whole set. When it already sits in this window, the
    // other widgets do too and nothing has to move.
    if (backgroundImage == nullptr || LITE_BOX(backgroundImage)->parent == window) {
        return;
    }
    lite_set_window_background(activity->window, &Colors[PALETTE_BLACK]);
    reinitAt(LITE_BOX(backgroundImage), window);
    reinitAt(LITE_BOX(statusIcon), window);
    reinitAt(LITE_BOX(titleLabel), window);
    reinitAt(LITE_BOX(separator), window);
    if (detailList == nullptr) {
        return;
    }
    // Parents move before their children: the list box into the window, then the lines into the
    // list box, then the numbers into their lines.
    reinitAt(detailList->box, window);
    reinitAt(LITE_BOX(dateLabel), detailList->box);
    reinitAt(LITE_BOX(distanceLabel), detailList->box);
    reinitAt(LITE_BOX(descriptionLabel), detailList->box);
    reinitAt(LITE_BOX(dateNumber), LITE_BOX(dateLabel));
    reinitAt(LITE_BOX(distanceNumber), LITE_BOX(distanceLabel));
    // The scroll bar is not among the boxes moved above, so it is taken off and set up again once
    // the list is in the new window.
    setSimpleListScrollBar(detailList, nullptr, nullptr);
    setPageScrollBar(detailList);
}

void destroyWidgets()
{
    // The scroll bar goes first: taking it off lays the list's rows out
    // again, and the rows are the labels destroyed below.
    if (detailList != nullptr) {
        stopSimpleListAnim(detailList);
        setSimpleListScrollBar(detailList, nullptr, nullptr);
    }
    // Children are destroyed before their parents, numbers before lines and lines before the list
    // box, so no pointer is used after the box around it has gone.
    destroyBox(LITE_BOX(dateNumber));
    destroyBox(LITE_BOX(distanceNumber));
    destroyBox(LITE_BOX(dateLabel));
    destroyBox(LITE_BOX(distanceLabel));
    destroyBox(LITE_BOX(descriptionLabel));
    if (detailList != nullptr) {
        destroyBox(detailList->box);
    }
    destroyBox(LITE_BOX(backgroundImage));
    destroyBox(LITE_BOX(statusIcon));
    destroyBox(LITE_BOX(titleLabel));
    destroyBox(LITE_BOX(separator));
    free(spacerItem);
    // The loop variable is a reference to the pointer, so that the null lands in the array and not
    // in a copy.
    for (simpleListItem_t*& item : lineItems) {
        free(item);
        item = nullptr;
    }
    free(detailList);
    // The null list is the sign that there are no widgets: valueRefresh() and languageRefresh()
    // check it before they touch the lines. The other pointers are cleared so that the next build
    // starts from nothing.
    detailList = nullptr;
    spacerItem = nullptr;
    dateNumber = distanceNumber = nullptr;
    dateLabel = distanceLabel = descriptionLabel = nullptr;
    backgroundImage = statusIcon = separator = nullptr;
    titleLabel = nullptr;
}

void textRefresh()
{
    setup_label_by_tag_color(titleLabel, shown().titleTag, &Colors[PALETTE_BLUE_GREY]);
    setup_cbs_details_title_alignment(titleLabel, shown().titleTag);
    // Sets just the fonts of the three lines. Their words depend on the item and come from
    // fillLines() and describe(), which callers run afterwards.
    updateFontTypeByTag(dateLabel, kDateFontTag);
    updateFontTypeByTag(distanceLabel, kDistanceFontTag);
    updateFontTypeByTag(descriptionLabel, kDescriptionTag);
}

void fillLines(int id, int unit)
{
    // CBS_UNIT_BOTH passes both tests and fills both lines. A line the unit does not use keeps its
    // old text; valueRefresh() hides it.
    if (unit == CBS_UNIT_DATE || unit == CBS_UNIT_BOTH) {
        updateDataText2(dateLabel, id, dateNumber);
    }
    if (unit == CBS_UNIT_DISTANCE || unit == CBS_UNIT_BOTH) {
        updateRangeText2(distanceLabel, id, distanceNumber);
    }
}

void describe(int id)
{
    const DetailPage& p = shown();
    updateDescriptionText(descriptionLabel, id, p.okTag, p.overdueTag, p.nearTag, p.brokenTag);
}

void valueRefresh()
{
    if (detailList == nullptr) {
        return;
    }
    // Looked up once, so that icon, unit, lines and description all speak of the same id.
    const int id = itemId();
    char icon[kIconPathSize];
    picturePathf(icon, sizeof icon, "%s", shown().icons[iconColour(getCBSStatus(id))]);
    vek_lite_load_image(statusIcon, icon);
    lite_update_box(LITE_BOX(statusIcon), nullptr);
    const int unit = getCBSUnit(id);
    // The same two conditions as in fillLines(): a date item shows just the date line, a distance
    // item just the distance line, and an item with both units shows the two.
    setVisible(dateLabel, unit == CBS_UNIT_DATE || unit == CBS_UNIT_BOTH);
    setVisible(distanceLabel, unit == CBS_UNIT_DISTANCE || unit == CBS_UNIT_BOTH);
    fillLines(id, unit);
    describe(id);
    // Comes last, when visibility and texts are settled, so the list is adjusted to the final
    // content of its lines.
    adjustCBSList(id, detailList, lineItems);
}

void dumpContent()
{
    // The lock object lives until the function returns, so the whole page is written as one dump.
    const PageDumpLock dumping = pageDumpStart();
    pageDumpImage(&page, backgroundImage);
    pageDumpImage(&page, statusIcon);
    pageDumpLabel(&page, titleLabel);
    pageDumpLabel(&page, dateLabel);
    pageDumpLabel(&page, dateNumber);
    pageDumpLabel(&page, distanceLabel);
    pageDumpLabel(&page, distanceNumber);
    pageDumpLabel(&page, descriptionLabel);
}

// The event's argument is not read; valueRefresh() fetches the current values through the service
// lookups.
void valueRefreshAndDump(intptr_t)
{
    valueRefresh();
    dumpContent();
}

void languageRefresh(intptr_t)
{
    // Fonts first, then the texts written in them. Icon and line visibility are left alone because
    // they depend on the item's status and unit, not on the language.
    textRefresh();
    if (detailList == nullptr) {
        return;
    }
    const int id = itemId();
    fillLines(id, getCBSUnit(id));
    describe(id);
    lite_update_box(detailList->box, nullptr);
}

// Each of the nine pages has its own registration: only the page shown
// acts.
int hero_event_notify(void* owner, uint32_t type, uint32_t action, intptr_t argument)
{
    // An event for one of the other eight activities is answered with 0 and changes nothing, since
    // the shared widgets currently show a different item.
    if (owner != currentActivity) {
        return 0;
    }
    return pageHandleEvent(&page, type, action, argument);
}

int initDetailAct(activity_t* activity)
{
    return pageInit(activity, prepareSubheroActivity,
                    {CBSOnCreate, CBSWillAppear, CBSOnStart, CBSOnStop, CBSOnExit, nullptr, CBSOnMouse});
}

}  // namespace

int CBSOnCreate(int, activity_t* activity)
{
    // No build function is passed here: the widgets are made or moved when the page appears, in
    // CBSWillAppear().
    return pageCreateShared(&page, activity);
}

void CBSWillAppear(activity_t* activity)
{
    log_info(LOG_MODULE_VEK_UI, "[%s][%d]:entry", __func__, __LINE__);
    currentActivity = activity;
    // The index has to be set before anything calls shown(): the log tag on the next line, the
    // title and the icon all depend on it.
    pageIndex = pageIndexOf(activity);
    page.tag = shown().tag;
    pageBuildOnAppear(&page, activity, buildWidgets, reparent);
    {
        // The inner block limits the lock to the filling of the widgets; it is released before the
        // window is drawn.
        const PageLock lock(&page);
        textRefresh();
        valueRefresh();
    }
    lite_draw_box(activity->window->box, nullptr, DFB_TRUE);
    pageAppeared(&page);
    log_info(LOG_MODULE_VEK_UI, "[%s][%d]:end", __func__, __LINE__);
}

void CBSOnStart(activity_t*)
{
    dumpContent();
}

void CBSOnStop(activity_t*)
{
    // The page is marked as gone before its widgets are torn down, so that the handlers registered
    // with PAGE_WHILE_APPEARED are out of play by then.
    pageDisappeared(&page);
    pageTearDown(&page, destroyWidgets);
}

void CBSOnExit(activity_t* activity)
{
    pageExitShared(&page, activity);
}

void CBSOnMouse(int action, int, int)
{
    listDragOnMouse(detailList, &drag, action);
}

int serviceDetailState(uint32_t id)
{
    // kPages knows the vehicle check under one id, so either id is folded into that one before the
    // search.
    const uint32_t item = isCBSVehicleCheck(static_cast<int>(id)) ? static_cast<uint32_t>(CBS_ID_VEHICLE_CHECK) : id;
    for (int i = 0; i < kPageCount; ++i) {
        if (kPages[i].id == item) {
            // The rear brakes, for example, are in row 5, which gives
            // UI_STATE_SERVICE_DETAIL_FIRST + 5, the state of Hero216.
            return UI_STATE_SERVICE_DETAIL_FIRST + i;
        }
    }
    // An id without a row leads to the first detail page, the vehicle check.
    return UI_STATE_SERVICE_DETAIL_FIRST;
}

int initHero211Act(activity_t* activity)
{
    // The nine init functions are alike on purpose: nothing here binds an activity to an item.
    // That happens in pageIndexOf() when the activity appears.
    return initDetailAct(activity);
}

int initHero212Act(activity_t* activity) { return initDetailAct(activity); }
int initHero213Act(activity_t* activity) { return initDetailAct(activity); }
int initHero214Act(activity_t* activity) { return initDetailAct(activity); }
int initHero215Act(activity_t* activity) { return initDetailAct(activity); }
int initHero216Act(activity_t* activity) { return initDetailAct(activity); }
int initHero217Act(activity_t* activity) { return initDetailAct(activity); }
int initHero218Act(activity_t* activity) { return initDetailAct(activity); }
int initHero219Act(activity_t* activity) { return initDetailAct(activity); }
