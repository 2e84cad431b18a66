// The service list page: the vehicle's service items by status and due date.
#include "service_list.h"

#include "activity_prepare.h"
#include "box_geometry.h"
#include "cbs_service.h"
#include "fade.h"
#include "font_by_tag.h"
#include "im_request_table.h"
#include "key_root.h"
#include "lang.h"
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
#include "service_detail.h"
#include "service_entries.h"
#include "simple_list.h"
#include "state.h"
#include "vehicleinfo_slots.h"

#include <lite/box.h>
#include <lite/image.h>
#include <lite/window.h>

#include <stdlib.h>
#include <time.h>

#include <algorithm>

// Keeps one record and one prebuilt row per service item and shows the rows that are alive and not
// hidden, grouped by status and sorted by due time. On appearing and on each service event,
// itemRefresh() compares freshly computed items with the stored ones. If something changed, rows
// are taken out and reinserted in order, icons are renewed and names placed again. The records
// stay in table order throughout; just the rows in the list change places. A press on a row opens
// the item's detail page, unless the list is being dragged.
activity_t hero21Act;

namespace {

constexpr uint32_t kActions = UR_CODING | UR_CBS;
constexpr int kMiles = 2;
// Turns a remaining distance into months, so that distance items and date items can be sorted by
// one key.
constexpr float kDistancePerYear = 15000.0f;

constexpr const char* kTitleTag = "LS_SERVICEHERO_TITLE";
constexpr int kTitleWidth = 216;
constexpr auto kBackground = picturePath("background_subhero.png");

const DFBRectangle kBackgroundRect{0, 0, 240, 320};
const DFBRectangle kListRect{0, 68, 240, 217};
constexpr int kSeparatorY = 62;
const DFBRectangle kRowRect{15, 0, 210, 60};
// The row's button inside the row, and the name's room inside the button.
const DFBRectangle kRowButtonRect{0, 6, 210, 50};
constexpr int kNameWidth = 118;
constexpr int kNameHeight = 50;
constexpr int kNameLines = 2;

// The order is that of the columns in kIcons.
enum IconColour { ICON_GREEN, ICON_GREY, ICON_YELLOW, ICON_COLOURS };

// The list icon of each row of cbs_id_tag by colour.
constexpr const char* kIcons[CBS_ITEM_COUNT][ICON_COLOURS] = {
    {"cbs_engineoil_green_02.png", "cbs_engineoil_grey_02.png", "cbs_engineoil_yellow_02.png"},
    {"cbs_frontbrake_green_02.png", "cbs_frontbrake_grey_02.png", "cbs_frontbrake_yellow_02.png"},
    {"cbs_brakefluid_green_02.png", "cbs_brakefluid_grey_02.png", "cbs_brakefluid_yellow_02.png"},
    {"cbs_rearbrake_green_02.png", "cbs_rearbrake_grey_02.png", "cbs_rearbrake_yellow_02.png"},
    {"cbs_vehiclecheck_green_02.png", "cbs_vehiclecheck_grey_02.png", "cbs_vehiclecheck_yellow_02.png"},
    {"cbs_gearboxfluid_green_02.png", "cbs_gearboxfluid_grey_02.png", "cbs_gearboxfluid_yellow_02.png"},
    {"cbs_DPF_green_02.png", "cbs_DPF_grey_02.png", "cbs_DPF_yellow_02.png"},
    {"cbs_service_incl_green_02.png", "cbs_service_incl_grey_02.png", "cbs_service_incl_yellow_02.png"},
    {"cbs_vehicleinspection_green_02.png", "cbs_vehicleinspection_grey_02.png", "cbs_vehicleinspection_yellow_02.png"},
};

// The groups top to bottom: overdue, broken sensor, due soon, in order.
constexpr int kGroupOrder[] = {CBS_STATUS_OVERDUE, CBS_STATUS_BROKEN, CBS_STATUS_NEAR, CBS_STATUS_OK};

// Record i belongs to row i of cbs_id_tag, of kIcons and of rowItems. The array is not sorted,
// because the buttons keep pointers to its elements and the index links the four tables.
ServiceListItem serviceItems[CBS_ITEM_COUNT];
// Owned here and released by freeList(). A row exists even while its item is not listed;
// ordering() decides which ones are in the list.
simpleListItem_t* rowItems[CBS_ITEM_COUNT];
LiteImage* backgroundImage;
LiteLabel* titleLabel;
simpleList_t* serviceList;
// A drag of the list cancels the row's press.
ListDrag drag;

int hero_event_notify(void* owner, uint32_t type, uint32_t action, intptr_t argument);
void serviceEvent(intptr_t argument);
void retext(intptr_t);

const PageRegistration kRegistrations[] = {{EC_RKE, kActions}};
const PageHandler kHandlers[] = {
    {EC_RKE, UR_CBS, PAGE_WHILE_APPEARED, serviceEvent},
    {EC_RKE, UR_CODING, PAGE_ONCE_INITIALISED, retext},
};
PageBase page = makePageBase("Hero21", kRegistrations, kHandlers, hero_event_notify);

// The list colours broken sensors and any unknown status grey.
IconColour iconColour(int displayStatus)
{
    switch (displayStatus) {
    case CBS_STATUS_OK:
        return ICON_GREEN;
    case CBS_STATUS_NEAR:
    case CBS_STATUS_OVERDUE:
        return ICON_YELLOW;
    default:
        return ICON_GREY;
    }
}

void makeIconPath(ServiceListItem& item)
{
    // Uses the stored index and display status, so it has to run after itemRefresh() has updated
    // the status.
    picturePathf(item.iconPath, sizeof item.iconPath, "%s", kIcons[item.index][iconColour(item.displayStatus)]);
}

bool sameItem(uint32_t rowId, uint32_t reported)
{
    return reported == rowId ||
           (isCBSVehicleCheck(static_cast<int>(rowId)) && isCBSVehicleCheck(static_cast<int>(reported)));
}

// Months from this month to the due date, by the key's clock.
float monthsUntil(uint32_t year, uint32_t month)
{
    const time_t now = keyroot::now();
    struct tm local;
    localtime_r(&now, &local);
    const int due = static_cast<int>(year) * 12 + static_cast<int>(month);
    const int current = (local.tm_year + 1900) * 12 + local.tm_mon;
    return static_cast<float>(due - current);
}

// The item of row i as the vehicle reports it now, in a record of its own.
ServiceListItem computeItem(int i)
{
    ServiceListItem item{};
    item.index = i;
    item.tag = cbs_id_tag[i].tag;
    const uint32_t rowId = cbs_id_tag[i].id;
    item.id = static_cast<int32_t>(rowId);
    // Hidden until an entry says otherwise: an item the vehicle does not report returns below with
    // this value and is not listed.
    item.hidden = 1;
    const int entry = serviceEntryOf(rowId);
    if (entry != 0) {
        // The id the vehicle uses replaces the table's id. For the vehicle check the two can
        // differ, and the lookups below need the reported one.
        item.id = static_cast<int32_t>(serviceEntryId(entry));
        item.hidden = serviceEntryShown(serviceEntryStatus(entry)) ? 0 : 1;
    }
    if (item.hidden != 0) {
        return item;
    }
    const int id = item.id;
    const uint32_t year = serviceDueYear(id);
    const uint32_t month = serviceDueMonth(id);
    // Year and month in one number: 2027 and 4 give 202704. If either is 0 there is no due date
    // and the result is 0.
    item.dueDate = year != 0 && month != 0 ? static_cast<int32_t>(year * 100 + month) : 0;
    if (getCBSUnit(id) == CBS_UNIT_DISTANCE) {
        float d = static_cast<float>(serviceDistanceScale(id)) * serviceDistance(id);
        if (distanceUnit() == kMiles) {
            d /= 1000.0f;
        }
        // The sign is reported apart from the amount. A negative distance gives a negative sort
        // key, which puts the item ahead of those with distance left.
        if (serviceDistanceNegative(id)) {
            d = -d;
        }
        item.distance = static_cast<int32_t>(d);
        // The distance as months at the yearly rate: 7500 gives 7500 / 15000 * 12 = 6, so it sorts
        // level with a date item whose key is 6.
        item.sortKey = d / kDistancePerYear * 12.0f;
    } else {
        item.sortKey = monthsUntil(year, month);
    }
    log_debug(LOG_MODULE_VEK_UI, "[%s][%d]:id %d due %d months %d", __func__, __LINE__, id, item.dueDate,
              static_cast<int>(item.sortKey));
    // The vehicle check has a status source of its own; the other items are asked by id.
    item.vehicleStatus = static_cast<int32_t>(isCBSVehicleCheck(id) ? vehicleCheckStatus() : serviceItemStatus(id));
    item.alive = serviceItemAlive(id);
    item.displayStatus = getCBSStatus(id);
    return item;
}

// Every item computed afresh and compared with the stored one; true when
// any changed.
bool itemRefresh()
{
    log_info(LOG_MODULE_VEK_UI, "[%s][%d]:Enter", __func__, __LINE__);
    bool any = false;
    for (int i = 0; i < CBS_ITEM_COUNT; ++i) {
        // Computed into a separate record, so that the old values are still there to compare with.
        const ServiceListItem fresh = computeItem(i);
        ServiceListItem& stored = serviceItems[i];
        // Set anew on each pass, so the flag tells iconUpdate() about the latest pass alone. The
        // sort key of a date item depends on the clock, so an item can count as changed when the
        // month turns, without any new report.
        stored.changed = fresh.alive != stored.alive || fresh.vehicleStatus != stored.vehicleStatus ||
                         fresh.hidden != stored.hidden || fresh.displayStatus != stored.displayStatus ||
                         fresh.sortKey != stored.sortKey || fresh.id != stored.id;
        if (stored.changed) {
            // Copied field by field because the stored record also holds the button, the label and
            // the icon path, which a fresh record lacks.
            stored.id = fresh.id;
            stored.alive = fresh.alive;
            stored.vehicleStatus = fresh.vehicleStatus;
            stored.hidden = fresh.hidden;
            stored.dueDate = fresh.dueDate;
            stored.displayStatus = fresh.displayStatus;
            stored.sortKey = fresh.sortKey;
            any = true;
        }
    }
    return any;
}

// The event's own record: bits 0-1 of each row's first entry into hidden.
// The item refresh that follows turns them into the listing rule.
bool rawScan(const up_all_t* record)
{
    // An event without a record is no error; serviceEvent() still refreshes the items from the
    // service lookups.
    if (record == nullptr) {
        return false;
    }
    bool any = false;
    for (ServiceListItem& item : serviceItems) {
        for (int e = 0; e < CBS_ENTRY_COUNT; ++e) {
            const uint8_t* entry = record->cbs + CBS_HEAD_SIZE + e * CBS_ENTRY_SIZE;
            // The second byte of an entry is the id, compared so that the vehicle check matches
            // under either of its ids.
            if (!sameItem(cbs_id_tag[item.index].id, entry[1])) {
                continue;
            }
            // The raw value 0 to 3 is stored where listed() expects the rule's 0 or 1, so
            // itemRefresh() has to follow before anything is listed. An item shown with kind 3 and
            // bits 6-7 at 1 goes from 0 to 3 here and back to 0 there, and counts as changed both
            // times.
            const int32_t kind = entry[0] & 0x3;
            any = any || kind != item.hidden;
            item.hidden = kind;
            break;
        }
    }
    return any;
}

bool listed(const ServiceListItem& item)
{
    return item.alive != 0 && item.hidden == 0;
}

// Within a group: the sooner due first, the smaller id on equal keys.
bool before(const ServiceListItem& a, const ServiceListItem& b)
{
    if (a.sortKey != b.sortKey) {
        return a.sortKey < b.sortKey;
    }
    return a.id < b.id;
}

void ordering()
{
    if (serviceList == nullptr) {
        return;
    }
    // Rows are all taken out first and then inserted again, so an item that is no longer listed
    // drops out without a separate check.
    for (simpleListItem_t* row : rowItems) {
        removeSimpleListItem(serviceList, row);
    }
    int position = 0;
    // An item whose status is none of the four falls into no group and gets no row.
    for (int status : kGroupOrder) {
        ServiceListItem* group[CBS_ITEM_COUNT];
        int count = 0;
        for (ServiceListItem& item : serviceItems) {
            if (listed(item) && item.displayStatus == status) {
                group[count++] = &item;
            }
        }
        // Insertion sort on pointers, which leaves the records in place. Keys 5, 2, 3 become 2, 5,
        // 3 after the first round and 2, 3, 5 after the second.
        for (int i = 1; i < count; ++i) {
            for (int j = i; j > 0 && before(*group[j], *group[j - 1]); --j) {
                std::swap(group[j], group[j - 1]);
            }
        }
        for (int i = 0; i < count; ++i) {
            // The position runs on across the groups: with two overdue items at 0 and 1, the first
            // row of the next group goes to 2.
            insertSimpleListItem(serviceList, rowItems[group[i]->index], position++);
        }
    }
}

void iconUpdate()
{
    for (ServiceListItem& item : serviceItems) {
        // A button implies a row, since buildRow() creates the button inside it, so rowItems needs
        // no check of its own below.
        if (item.alive == 0 || item.changed == 0 || item.button == nullptr) {
            continue;
        }
        makeIconPath(item);
        // Just the normal state is set here; relayout() gives the same path to the other states
        // and therefore has to run after this function.
        vek_lite_set_button_image(item.button, LITE_BS_NORMAL, item.iconPath);
        lite_reinit_box_and_children(rowItems[item.index]->box);
    }
}

// The name in the middle of the button's height, one line or two.
void centreName(ServiceListItem& item)
{
    LiteBox* box = LITE_BOX(item.label);
    const int size = get_lang_font_size_by_tag(item.tag);
    // The count is capped at the two lines the label may show, so a longer name is not pushed
    // further up.
    const int lines = std::min(lite_get_label_total_lines(item.label), kNameLines);
    // With a font size of 20, one line starts at (50 - 20) / 2 = 15 and two lines at (50 - 40) / 2
    // = 5.
    const DFBRectangle placed{0, (kNameHeight - lines * size) / 2, kNameWidth, kNameHeight};
    lite_set_box_rect(box, &placed);
}

void relayout()
{
    for (ServiceListItem& item : serviceItems) {
        if (item.button == nullptr || item.label == nullptr) {
            continue;
        }
        centreName(item);
        vek_lite_set_button_image(item.button, LITE_BS_PRESSED, item.iconPath);
        vek_lite_set_button_image(item.button, LITE_BS_HILITE, item.iconPath);
        vek_lite_set_button_image(item.button, LITE_BS_DISABLED, item.iconPath);
        lite_reinit_box_and_children(LITE_BOX(item.button));
    }
    if (serviceList != nullptr) {
        lite_update_box(serviceList->box, nullptr);
    }
}

void setTitle()
{
    vek_setup_label_by_tag_color_width(titleLabel, kTitleTag, &Colors[PALETTE_BLUE_GREY], kTitleWidth);
}

void retextRows()
{
    const int arabic = is_arabic_language();
    for (ServiceListItem& item : serviceItems) {
        if (item.label == nullptr) {
            continue;
        }
        updateFontTypeByTag(item.label, item.tag);
        vek_lite_set_label_text_by_id(item.label, item.tag);
        lite_set_label_arabic(item.label, arabic);
        // A name can take another number of lines or another font size in the new language, so it
        // is centred after font and text are set.
        centreName(item);
    }
    setTitle();
    if (serviceList != nullptr) {
        lite_update_box(serviceList->box, nullptr);
    }
}

void dumpContent()
{
    const PageDumpLock dumping = pageDumpStart();
    pageDumpImage(&page, backgroundImage);
    pageDumpLabel(&page, titleLabel);
    if (serviceList == nullptr) {
        return;
    }
    // Walks the list's own order and looks up the record behind each row, so the dump reads from
    // top to bottom as the screen does.
    for (int i = 0; i < serviceList->count; ++i) {
        for (ServiceListItem& item : serviceItems) {
            if (rowItems[item.index] != serviceList->items[i] || !listed(item)) {
                continue;
            }
            pageLog(&page, item.button != nullptr ? lite_get_button_image_name(item.button) : "");
            pageDumpLabel(&page, item.label);
            pageDumpButton(&page, item.button, "cbs_list_button");
        }
    }
}

void serviceEvent(intptr_t argument)
{
    log_info(LOG_MODULE_VEK_UI, "[%s][%d]:Receive CBS", __func__, __LINE__);
    // The scan comes first because itemRefresh() overwrites the raw values it leaves in hidden.
    // Both results are stored before they are tested: joined in one condition, a positive scan
    // would skip the refresh.
    const bool scanned = rawScan(reinterpret_cast<const up_all_t*>(argument));
    const bool refreshed = itemRefresh();
    if (scanned || refreshed) {
        ordering();
        iconUpdate();
        relayout();
        dumpContent();
    }
}

void retext(intptr_t)
{
    retextRows();
}

void openDetails(LiteButton*, void* data)
{
    // A press that turned into a drag of the list must not open a page. The table's id is enough
    // here, as serviceDetailState() accepts the vehicle check under either id.
    if (!drag.dragging) {
        fadeInSubhero(getUiControlObj(), serviceDetailState(cbs_id_tag[static_cast<ServiceListItem*>(data)->index].id));
    }
}

void resetItems()
{
    for (int i = 0; i < CBS_ITEM_COUNT; ++i) {
        ServiceListItem& item = serviceItems[i];
        // Clears the button and label pointers of an earlier build along with the values. Index,
        // tag and status have to be in place before makeIconPath() reads them.
        item = ServiceListItem{};
        item.index = i;
        item.id = static_cast<int32_t>(cbs_id_tag[i].id);
        item.hidden = 1;
        item.tag = cbs_id_tag[i].tag;
        makeIconPath(item);
    }
}

void freeList()
{
    for (simpleListItem_t*& row : rowItems) {
        free(row);
        row = nullptr;
    }
    free(serviceList);
    serviceList = nullptr;
}

// The row: its box in the list, the icon as a button and the name inside
// the button, so that the name shows over the icon; the button takes the
// presses on its name too.
void buildRow(ServiceListItem& item)
{
    simpleListItem_t* row = createSimpleListItemRect(serviceList, kRowRect.x, kRowRect.y, kRowRect.w, kRowRect.h);
    rowItems[item.index] = row;
    if (row == nullptr) {
        return;
    }
    // The row starts invisible and is not added to the list here; ordering() inserts it once its
    // item is listed.
    lite_set_box_visible(row->box, 0);
    if (lite_new_button(row->box, &kRowButtonRect, nullptr, &item.button) != DFB_OK) {
        // The null marks the row as unusable: iconUpdate() and relayout() skip items without a
        // button, and the label is not created either.
        item.button = nullptr;
        return;
    }
    // The same picture in each state, so a press does not change the look of the row.
    for (int state = LITE_BS_NORMAL; state < LITE_BS_MAX; ++state) {
        vek_lite_set_button_image(item.button, static_cast<LiteButtonState>(state), item.iconPath);
    }
    // The button keeps the address of the record, which stays valid because serviceItems is a
    // static array and is not reordered.
    lite_on_button_press(item.button, openDetails, &item);
    LITE_BOX(item.button)->catches_all_events = 1;
    const DFBRectangle nameRect{0, 0, kNameWidth, kNameHeight};
    item.label = newPageLabel(LITE_BOX(item.button), nameRect, &Colors[PALETTE_WHITE]);
    if (item.label == nullptr) {
        return;
    }
    lite_set_label_font(item.label, get_lang_font_by_tag(item.tag), LITE_FONT_PLAIN,
                        get_lang_font_size_by_tag(item.tag), static_cast<DFBFontAttributes>(0x80));
    lite_set_label_max_line(item.label, kNameLines);
    vek_lite_set_label_text_by_id(item.label, item.tag);
    centreName(item);
}

void buildWidgets(activity_t* activity)
{
    LiteBox* box = activity->window->box;
    // The exit handler does not release the list, so the memory of an earlier build is freed here;
    // on the first build the pointers are null, which free() accepts. The records are reset before
    // the rows are built because buildRow() reads their tag and icon path.
    freeList();
    resetItems();
    lite_set_window_background(activity->window, &Colors[PALETTE_BLACK]);
    backgroundImage = vek_lite_new_image(box, kBackgroundRect, kBackground);
    titleLabel = newPageLabel(box, DFBRectangle{0, 0, kTitleWidth, 64});
    setTitle();
    serviceList = createSimpleList(box, kListRect.x, kListRect.y, kListRect.w, kListRect.h);
    if (serviceList != nullptr) {
        for (ServiceListItem& item : serviceItems) {
            buildRow(item);
        }
        setPageScrollBar(serviceList);
    }
    add_hero_title_seperator(activity, kSeparatorY, false);
}

int hero_event_notify(void*, uint32_t type, uint32_t action, intptr_t argument)
{
    log_info(LOG_MODULE_VEK_UI, "[%s][%d]:Enter", __func__, __LINE__);
    return pageHandleEvent(&page, type, action, argument);
}

int hero21OnCreate(int, activity_t* activity)
{
    return pageCreate(&page, activity, buildWidgets);
}

void hero21WillAppear(activity_t* activity)
{
    {
        // Events are handled by serviceEvent() under PAGE_WHILE_APPEARED, so the items are brought
        // up to date here before the page shows. The lock ends with the inner block, ahead of the
        // drawing.
        const PageLock lock(&page);
        if (itemRefresh()) {
            iconUpdate();
            ordering();
            relayout();
        }
    }
    lite_draw_box(activity->window->box, nullptr, DFB_TRUE);
    pageAppeared(&page);
    update_ui_info_request(kActions);
}

void hero21OnStart(activity_t*)
{
    dumpContent();
}

void hero21OnStop(activity_t*)
{
    pageDisappeared(&page);
    // The widgets outlive the stop, unlike those of the detail pages, so a scroll animation still
    // under way is ended explicitly.
    if (serviceList != nullptr) {
        stopSimpleListAnim(serviceList);
    }
}

void hero21OnExit(activity_t*)
{
    pageUnregister(&page);
}

void hero21OnMouse(int action, int, int)
{
    listDragOnMouse(serviceList, &drag, action);
}

}  // namespace

int initHero21Act(activity_t* activity)
{
    return pageInit(activity, prepareSubheroActivity,
                    {hero21OnCreate, hero21WillAppear, hero21OnStart, hero21OnStop, hero21OnExit, nullptr,
                     hero21OnMouse});
}
