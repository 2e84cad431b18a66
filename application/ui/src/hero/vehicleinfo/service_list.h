// The service list: sub-page 15, opened from the service row of the
// vehicle-status page. One row per service item the vehicle reports, its
// icon coloured by status and its name, overdue items first, then broken
// sensors, items due soon and items in order, each group by due date. A
// tap on a row opens the item's detail page; the list scrolls with the
// finger.
#pragma once

#include <lite/button.h>
#include <lite/label.h>

#include <stdint.h>

// One row of the list, for the row of the same index in cbs_id_tag.
typedef struct ServiceListItem {
    // The row in cbs_id_tag, 0 to 8.
    int32_t index;
    // The vehicle still reports the item.
    uint8_t alive;
    // 0 when the item is listed.
    int32_t hidden;
    // The vehicle's own status of the item.
    int32_t vehicleStatus;
    // The last refresh changed the item's values.
    uint8_t changed;
    // The item's name.
    const char* tag;
    // The icon for the current display status.
    char iconPath[64];
    LiteButton* button;
    LiteLabel* label;
    int32_t displayStatus;
    // year * 100 + month; 0 without a date.
    int32_t dueDate;
    // Remaining distance, for items counted by distance.
    int32_t distance;
    // Months until due: the order within a group.
    float sortKey;
    // The id the vehicle reports the item under: the vehicle check comes
    // as 17 or as 100, and its dates and the order on equal keys go by it.
    int32_t id;
} ServiceListItem;
