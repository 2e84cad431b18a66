// The service items (condition-based service) as the service pages show
// them: display status and colour, warnings over all items, due dates and
// distances as text, and the layout of an item's detail list. The vehicle
// may report the vehicle check as id 100; every function treats it as 17.
#pragma once

#include "simple_list.h"

#include <lite/image.h>
#include <lite/label.h>

#include <stdint.h>

enum {
    CBS_ID_ENGINE_OIL = 1,
    CBS_ID_FRONT_BRAKES = 2,
    CBS_ID_BRAKE_FLUID = 3,
    CBS_ID_INCLUSIVE_SERVICE = 5,
    CBS_ID_REAR_BRAKES = 6,
    CBS_ID_PARTICLE_FILTER = 7,
    CBS_ID_VEHICLE_CHECK = 17,
    CBS_ID_INSPECTION = 32,
    CBS_ID_GEARBOX = 35,
    CBS_ID_VEHICLE_CHECK_ALT = 100,
};

// Display status of an item, the one value every service page draws from.
enum {
    CBS_STATUS_OK = 0,
    CBS_STATUS_BROKEN = 1,
    CBS_STATUS_NEAR = 2,
    CBS_STATUS_OVERDUE = 3,
};

// What an item's detail page shows besides its description.
enum {
    CBS_UNIT_NONE = 0,
    CBS_UNIT_DISTANCE = 1,
    CBS_UNIT_DATE = 2,
    CBS_UNIT_BOTH = 3,
};

constexpr int CBS_ITEM_COUNT = 9;

typedef struct CbsIdTag {
    uint32_t id;
    const char* tag;
} CbsIdTag;

// The items with the tags of their names. Writable: the vehicle-status page
// and the service list put 100 in place of the 17 of row 4 when the vehicle
// reports the vehicle check so.
extern CbsIdTag cbs_id_tag[CBS_ITEM_COUNT];

// How the pages draw a display status: the icon colour of the list and the
// detail pages, and the message of the vehicle-status page.
typedef struct CbsDisplayStatus {
    int status;
    const char* colour;
    const char* statusTag;
} CbsDisplayStatus;

extern const CbsDisplayStatus cbs_display_status[4];
// The row of a display status; the in-order row for any other value.
const CbsDisplayStatus* getCBSDisplayStatus(int status);

// The vehicle check under either of its ids.
bool isCBSVehicleCheck(int id);

bool isCBSOverdue(int id);
bool isCBSNearFuture(int id);
// The item's sensor is broken; never for items without one.
bool isCBSBroken(int id);
// Overdue, due soon, broken or in order, tested in that order.
int getCBSStatus(int id);
// The item is listed and its entry's status bits 0-1 are clear.
bool isShowCBS(int id);
int getCBSUnit(int id);

// The first item due soon or overdue: its name's text into text (at most 49
// characters and the terminator; callers pass 50 bytes or more).
bool is_cbs_warning_occurred(char* text);

typedef struct CbsWarning {
    char text[50];
    int status;
} CbsWarning;

// The same test; on a hit the record gets the item's name and its status.
bool is_cbs_warnings_occurred(CbsWarning* record);
// Items due soon or overdue that the vehicle lists for showing.
int get_cbs_warning_message_count(void);

// Room utilGetCBSDate needs in buffer.
constexpr int CBS_DATE_SIZE = 24;
// The due date in the vehicle's date format; null for a null buffer.
char* utilGetCBSDate(char* buffer, int year, int month);
// A distance rounded toward zero to the steps the pages show.
int roundCBSRange(int value);

// The distance and due-date lines of a detail page; numberLabel carries the
// number in right-to-left languages and is hidden otherwise.
void updateRangeText2(LiteLabel* label, int id, LiteLabel* numberLabel);
void updateDataText2(LiteLabel* label, int id, LiteLabel* numberLabel);
void updateRangeText(LiteLabel* label, int id);
void updateDataText(LiteLabel* label, int id);
// The description chosen by display status; the label takes the height of
// its lines.
void updateDescriptionText(LiteLabel* label, int id, const char* okTag, const char* overdueTag, const char* nearTag,
                           const char* brokenTag);
void updateDescriptionTextNoBroken(LiteLabel* label, int id, const char* okTag, const char* overdueTag,
                                   const char* nearTag);

// Shows the date and distance boxes the item's unit asks for.
void adjustCBSVisiblity(int id, LiteBox* dateBox, LiteBox* rangeBox);
void adjustCBSVisiblityByUnit(int unit, LiteBox* dateBox, LiteBox* rangeBox);
// Fills list with the rows {date, distance, description} the unit asks for.
void adjustCBSList(int id, simpleList_t* list, simpleListItem_t* items[3]);
void adjustCBSListByUnit(int unit, simpleList_t* list, simpleListItem_t* items[3]);
// A title of at most two lines; a one-line title moves down to the middle.
void setup_cbs_details_title_alignment(LiteLabel* label, const char* tag);
// The scroll bar beside a description of five lines or more, and the
// scroll step per line into *step.
void setup_cbs_details_scrollbar(LiteImage* image, LiteLabel* label, int* step);
