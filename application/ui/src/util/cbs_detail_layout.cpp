// The layout of a service item's detail page: which rows it shows, their
// heights, and the description's scroll bar.
#include "box_geometry.h"
#include "cbs_service.h"
#include "picture_path.h"

#include <lite/box.h>
#include <lite/label.h>

namespace {

// The values index the items array of adjustCBSListByUnit, and their order is the order of the
// rows on the page.
enum { ROW_DATE, ROW_DISTANCE, ROW_DESCRIPTION };

constexpr int kRowHeight = 30;
constexpr int kDateRowHeightWithDistance = 24;
constexpr int kListRoom = 164;
constexpr int kDescriptionGrowth = 10;

constexpr int kScrollBarX = 223;
constexpr int kScrollBarY = 178;
constexpr int kScrollBarWidth = 4;
constexpr int kScrollTrack = 94;
constexpr int kLinesWithoutScrollBar = 4;

// One row of the thumb table. The rows run from the highest line count down, because
// setup_cbs_details_scrollbar takes the first one whose count is reached.
struct ScrollBarLook {
    int lines;  // this many lines or more
    int height;
    const char* path;
};

constexpr auto kThumbShort = picturePath("key_scrollbar_1.png");
constexpr auto kThumbMiddle = picturePath("key_scrollbar_2.png");
constexpr auto kThumbLong = picturePath("scrollbar_middle.png");

// Longer descriptions get a shorter thumb.
constexpr ScrollBarLook kScrollBarLooks[] = {
    {7, 24, kThumbShort},
    {6, 40, kThumbMiddle},
    {5, 56, kThumbLong},
};

bool showsDate(int unit)
{
    return unit == CBS_UNIT_DATE || unit == CBS_UNIT_BOTH;
}

bool showsDistance(int unit)
{
    return unit == CBS_UNIT_DISTANCE || unit == CBS_UNIT_BOTH;
}

}  // namespace

void adjustCBSVisiblity(int id, LiteBox* dateBox, LiteBox* rangeBox)
{
    adjustCBSVisiblityByUnit(getCBSUnit(id), dateBox, rangeBox);
}

// A row the unit doesn't ask for is only hidden; the boxes keep their places.
void adjustCBSVisiblityByUnit(int unit, LiteBox* dateBox, LiteBox* rangeBox)
{
    lite_set_box_visible(dateBox, showsDate(unit) ? 1 : 0);
    lite_set_box_visible(rangeBox, showsDistance(unit) ? 1 : 0);
}

void adjustCBSList(int id, simpleList_t* list, simpleListItem_t* items[3])
{
    adjustCBSListByUnit(getCBSUnit(id), list, items);
}

void adjustCBSListByUnit(int unit, simpleList_t* list, simpleListItem_t* items[3])
{
    if (list == nullptr || items == nullptr) {
        return;
    }
    for (int row = ROW_DATE; row <= ROW_DESCRIPTION; ++row) {
        // All three rows leave the list first, so that a repeated call neither doubles a row nor
        // changes the order.
        removeSimpleListItem(list, items[row]);
    }
    const bool date = showsDate(unit);
    const bool distance = showsDistance(unit);
    // The sum uses the heights the rows have on entry, before the date and distance rows get
    // theirs below. The three items must exist, even those that are not shown.
    int total = items[ROW_DESCRIPTION]->box->rect.h;
    total += date ? items[ROW_DATE]->box->rect.h : 0;
    total += distance ? items[ROW_DISTANCE]->box->rect.h : 0;
    // With rows of 30, 30 and 110 px the total is 170, over the 164 px of room, and the
    // description becomes 120 px high.
    if (total > kListRoom) {
        items[ROW_DESCRIPTION]->box->rect.h += kDescriptionGrowth;
    }
    if (date) {
        // The date row is 24 px high when the distance row follows it and 30 px when it stands
        // alone.
        items[ROW_DATE]->box->rect.h = unit == CBS_UNIT_BOTH ? kDateRowHeightWithDistance : kRowHeight;
        addSimpleListItem(list, items[ROW_DATE]);
    }
    if (distance) {
        items[ROW_DISTANCE]->box->rect.h = kRowHeight;
        addSimpleListItem(list, items[ROW_DISTANCE]);
    }
    // The description is shown for any unit and comes last.
    addSimpleListItem(list, items[ROW_DESCRIPTION]);
}

void setup_cbs_details_scrollbar(LiteImage* image, LiteLabel* label, int* step)
{
    if (image == nullptr || label == nullptr) {
        return;
    }
    const int lines = lite_get_label_total_lines(label);
    // Up to four lines need no scrolling: the bar is hidden and *step keeps its old value.
    if (lines <= kLinesWithoutScrollBar) {
        lite_set_box_visible(LITE_BOX(image), 0);
        return;
    }
    for (const ScrollBarLook& look : kScrollBarLooks) {
        if (lines < look.lines) {
            continue;
        }
        utilSetLiteBox(LITE_BOX(image), kScrollBarX, kScrollBarY, kScrollBarWidth, look.height);
        lite_load_image(image, look.path);
        lite_set_box_visible(LITE_BOX(image), 1);
        // The thumb's remaining travel is shared among the lines beyond the first four: 5 lines
        // give (94 - 56) / 1 = 38, 6 lines (94 - 40) / 2 = 27 and 7 lines (94 - 24) / 3 = 23.
        if (step != nullptr) {
            *step = (kScrollTrack - look.height) / (lines - kLinesWithoutScrollBar);
        }
        // Without this return a description of seven lines would go on to match the rows for 6 and
        // 5 and end with the longest thumb.
        return;
    }
}
