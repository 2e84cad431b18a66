/*
 * Turns the vehicle's service data, read through numbered InfoManager slots on each call, into
 * display statuses, warnings, dates and rounded distances. vehicleStatus gives the raw code shared
 * by the overdue and near tests, the warning search and the warning count. getCBSStatus joins
 * those tests with the broken-sensor test into one status, which getCBSDisplayStatus maps to a
 * colour and a message. The warning functions walk cbs_id_tag, so its ids and their order decide
 * what they ask for and which item they report first.
 */
#include "cbs_service.h"

#include "bounded_copy.h"
#include "box_geometry.h"
#include "info_manager_slots.h"
#include "lang_lookup.h"
#include "logging.h"

#include <lite/box.h>

#include <stdio.h>
#include <string.h>

namespace {

// The raw codes are not the CBS_STATUS values: near is 1 here and 2 there, overdue 2 here and 3
// there.
constexpr uint32_t kVehicleOverdue = 2;
constexpr uint32_t kVehicleNear = 1;
constexpr int kFirstEntry = 1;
constexpr int kLastEntry = 13;
constexpr int kEntryStatusByte = 0;
constexpr int kEntryIdByte = 1;

// The vehicle check has a slot of its own that takes no id, so 17 and 100 give the same answer.
uint32_t vehicleStatus(int id)
{
    InfoManager* im = getInfoManager();
    return isCBSVehicleCheck(id) ? im_slot<224>(im)() : im_slot<223>(im)(id);
}

// Ids match when equal or when both mean the vehicle check, so a listed 100 is found by a search
// for 17.
bool sameItem(uint32_t a, uint32_t b)
{
    return a == b || (isCBSVehicleCheck(static_cast<int>(a)) && isCBSVehicleCheck(static_cast<int>(b)));
}

}  // namespace

CbsIdTag cbs_id_tag[CBS_ITEM_COUNT] = {
    {CBS_ID_ENGINE_OIL, "LS_SERVICEHERO_MOTOR"},
    {CBS_ID_FRONT_BRAKES, "LS_SERVICEHERO_FRONTBREAK"},
    {CBS_ID_BRAKE_FLUID, "LS_SERVICEHERO_BREAKFLUID"},
    {CBS_ID_REAR_BRAKES, "LS_SERVICEHERO_REARBREAK"},
    {CBS_ID_VEHICLE_CHECK, "LS_SERVICEHERO_VEHICLE"},
    {CBS_ID_GEARBOX, "LS_SERVICEHERO_GEARBOX"},
    {CBS_ID_PARTICLE_FILTER, "LS_SERVICEHERO_DIESEL_PARTICLE_FILTER"},
    {CBS_ID_INCLUSIVE_SERVICE, "LS_SERVICEHERO_SERVICE_INCLUSIVE"},
    {CBS_ID_INSPECTION, "LS_SERVICEHERO_VEHICLE_INSPECTION"},
};

// The rows are indexed by status, so their order must follow the CBS_STATUS values 0 to 3.
constexpr CbsDisplayStatus cbs_display_status[4] = {
    {CBS_STATUS_OK, "green", "LS_STATUSHERO_CBS_MESSAGE_COUNT_ZERO"},
    {CBS_STATUS_BROKEN, "grey", "LS_STATUSHERO_CBS_MESSAGE_REQUIRED"},
    {CBS_STATUS_NEAR, "yellow", "LS_STATUSHERO_CBS_MESSAGE_REQUIRED"},
    {CBS_STATUS_OVERDUE, "yellow", "LS_STATUSHERO_CBS_MESSAGE_OVERDUE"},
};

const CbsDisplayStatus* getCBSDisplayStatus(int status)
{
    return status >= CBS_STATUS_OK && status <= CBS_STATUS_OVERDUE ? &cbs_display_status[status]
                                                                  : &cbs_display_status[CBS_STATUS_OK];
}

bool isCBSVehicleCheck(int id)
{
    return id == CBS_ID_VEHICLE_CHECK || id == CBS_ID_VEHICLE_CHECK_ALT;
}

bool isCBSOverdue(int id)
{
    return vehicleStatus(id) == kVehicleOverdue;
}

bool isCBSNearFuture(int id)
{
    return vehicleStatus(id) == kVehicleNear;
}

// The ids listed here answer false without asking the vehicle; any other id, known or not, is
// looked up.
bool isCBSBroken(int id)
{
    switch (id) {
    case CBS_ID_VEHICLE_CHECK:
    case CBS_ID_VEHICLE_CHECK_ALT:
    case CBS_ID_BRAKE_FLUID:
    case CBS_ID_PARTICLE_FILTER:
    case CBS_ID_INCLUSIVE_SERVICE:
    case CBS_ID_INSPECTION:
        return false;
    default:
        return im_slot<216>(getInfoManager())(id) != 0;
    }
}

// The order ranks the states: an overdue item with a broken sensor reports overdue.
int getCBSStatus(int id)
{
    if (isCBSOverdue(id)) {
        return CBS_STATUS_OVERDUE;
    }
    if (isCBSNearFuture(id)) {
        return CBS_STATUS_NEAR;
    }
    if (isCBSBroken(id)) {
        return CBS_STATUS_BROKEN;
    }
    return CBS_STATUS_OK;
}

bool isShowCBS(int id)
{
    InfoManager* im = getInfoManager();
    for (int e = kFirstEntry; e <= kLastEntry; ++e) {
        if (sameItem(im_slot<363>(im)(e, kEntryIdByte), static_cast<uint32_t>(id))) {
            // The first entry with the id decides. Only the two low bits count: a status byte of 4
            // shows the item, 5 hides it.
            return (im_slot<363>(im)(e, kEntryStatusByte) & 3) == 0;
        }
    }
    return false;
}

int getCBSUnit(int)
{
    // The vehicle gives no unit per item: the detail pages show neither the
    // date nor the distance line.
    return CBS_UNIT_NONE;
}

namespace {

// The first item due soon or overdue, or null.
const CbsIdTag* firstWarning(uint32_t* status)
{
    for (const CbsIdTag& row : cbs_id_tag) {
        const uint32_t s = vehicleStatus(static_cast<int>(row.id));
        if (s == kVehicleNear || s == kVehicleOverdue) {
            *status = s;
            return &row;
        }
    }
    return nullptr;
}

}  // namespace

bool is_cbs_warning_occurred(char* text)
{
    uint32_t status = 0;
    const CbsIdTag* row = firstWarning(&status);
    if (row == nullptr) {
        return false;
    }
    // The size of the caller's buffer is unknown here, so the record's 50 bytes serve as the
    // limit. Without a warning the text stays untouched.
    copyText(text, sizeof(CbsWarning::text), get_lang_str_by_tag(row->tag));
    return true;
}

bool is_cbs_warnings_occurred(CbsWarning* record)
{
    uint32_t status = 0;
    const CbsIdTag* row = firstWarning(&status);
    if (row == nullptr) {
        return false;
    }
    // A null record makes the call a plain test. On a miss the record keeps its old content.
    if (record != nullptr) {
        memset(record->text, 0, sizeof record->text);
        // This is the vehicle's raw code, 1 for near or 2 for overdue, and must not be passed to
        // getCBSDisplayStatus.
        record->status = static_cast<int>(status);
        copyText(record->text, sizeof record->text, get_lang_str_by_tag(row->tag));
    }
    return true;
}

int get_cbs_warning_message_count(void)
{
    int count = 0;
    for (const CbsIdTag& row : cbs_id_tag) {
        const int id = static_cast<int>(row.id);
        const uint32_t status = vehicleStatus(id);
        // The count also asks isShowCBS, which the two warning tests don't, so it can be 0 while
        // they return true.
        if ((status == kVehicleNear || status == kVehicleOverdue) && isShowCBS(id)) {
            ++count;
        }
    }
    return count;
}

char* utilGetCBSDate(char* buffer, int year, int month)
{
    if (buffer == nullptr) {
        return nullptr;
    }
    // The vehicle's date format picks order and separator. March 2024 becomes 2024/03, 03/2024,
    // 03-2024 or, for a format not listed, 2024-03.
    switch (im_slot<324>(getInfoManager())()) {
    case 0:
    case 5:
    case 6:
        snprintf(buffer, CBS_DATE_SIZE, "%04d/%02d", year, month);
        break;
    case 1:
    case 2:
    case 3:
        snprintf(buffer, CBS_DATE_SIZE, "%02d/%04d", month, year);
        break;
    case 4:
        snprintf(buffer, CBS_DATE_SIZE, "%02d-%04d", month, year);
        break;
    default:
        snprintf(buffer, CBS_DATE_SIZE, "%04d-%02d", year, month);
        break;
    }
    return buffer;
}

// Steps grow with the distance, and the division cuts downward: 499 gives 490, 4999 gives 4900,
// 12345 gives 12000 and 67890 gives 60000. A negative value is logged and returned unchanged.
int roundCBSRange(int value)
{
    if (value < 0) {
        log_error(LOG_MODULE_VEK_UI, "[%s][%d]:Shouldn't end up here!!!!", __func__, __LINE__);
        return value;
    }
    int step = 10000;
    if (value < 500) {
        step = 10;
    } else if (value < 5000) {
        step = 100;
    } else if (value < 50000) {
        step = 1000;
    }
    return value / step * step;
}

