// The security details page: the lock picture and the list of vehicle, doors, boot and alarm rows.
#include "security_detail.h"

#include "activity_prepare.h"
#include "box_geometry.h"
#include "fade.h"
#include "font_by_tag.h"
#include "im_request_table.h"
#include "lang_label.h"
#include "lang_lookup.h"
#include "lang_widgets.h"
#include "list_drag.h"
#include "page_base.h"
#include "page_dump.h"
#include "pages.h"
#include "palette.h"
#include "picture_path.h"
#include "security_page_parts.h"
#include "security_slots.h"
#include "simple_list.h"
#include "state.h"
#include "vehicle_predicates.h"

#include <lite/box.h>
#include <lite/image.h>
#include <lite/text_button.h>

#include <stdlib.h>

activity_t hero11Act;

namespace {

// Serves both the registration and the update request on appearing.
constexpr uint32_t kActions = UR_CL | UR_CODING | UR_DWA;
constexpr DFBFontAttributes kFontAttributes = static_cast<DFBFontAttributes>(0x80);
constexpr int kStatusWidth = 135;
constexpr int kStatusHeight = 61;
// A one-line status sits this much lower and is as much less high.
constexpr int kOneLineShift = 17;

constexpr auto kBackground = picturePath("background_subhero.png");
constexpr auto kLocked = picturePath("vehicle_locked_03.png");
constexpr auto kUnlocked = picturePath("vehicle_unlocked_03.png");
constexpr auto kLockedUnsecure = picturePath("vehicle_locked_unsecure_03.png");

const DFBRectangle kBackgroundRect{0, 0, 240, 320};
const DFBRectangle kVehicleRect{0, 49, 85, 50};
const DFBRectangle kListRect{0, 120, 240, 160};
const DFBRectangle kAlarmButtonRect{20, 0, 200, 36};
const DFBRectangle kAlarmOpenButtonRect{170, 0, 60, 36};

// The numbers are used as the index into kRows and the widget arrays, as the bit in the row masks
// and as the order in the list. Moving a row means changing the table and the masks with it.
enum Row { ROW_VEHICLE, ROW_DOORS, ROW_BOOT, ROW_ALARM, ROW_ALARM_SYSTEM, ROW_SENSOR, ROW_COUNT };

// A row's value: the text and colour for the question's yes and no.
struct RowValue {
    // Null for the alarm row: setValue returns before asking there, because that row has no value
    // label.
    bool (*question)();
    const char* yesTag;
    PaletteIndex yesColour;
    const char* noTag;
    PaletteIndex noColour;
};

struct RowLayout {
    // The row's height in the list; the positions below are relative to the row's own box, which
    // is the parent of its labels.
    int height;
    const char* titleTag;
    int titleX;
    int titleY;
    DFBRectangle valueRect;
    // The value's text before the first refresh.
    const char* firstValueTag;
    RowValue value;
};

// A locked boot is not enough: with a boot flag other than 0 the row reads open.
bool bootClosed()
{
    return bootLocked() && bootFlag() == 0;
}

// In the order of Row. For vehicle, doors and boot the yes is grey and the no is red; for the
// alarm system and the sensor it is the other way round, so there red marks what is switched on.
// The alarm row carries buttons in place of labels, and only its height is used.
const RowLayout kRows[ROW_COUNT] = {
    {39, "LS_VEHICLE_UNSECUREVEH", 23, 11, {120, 11, 96, 36}, "LS_VEHICLE_UNSECUREVEHUNLOCKED",
     {is_car_secure, "LS_VEHICLE_UNSECUREVEHLOCKED", PALETTE_GREY, "LS_VEHICLE_UNSECUREVEHUNLOCKED", PALETTE_RED}},
    {36, "LS_VEHICLE_UNSECUREDOOR", 23, 8, {120, 8, 96, 36}, "LS_VEHICLE_UNSECUREDOOROPEN",
     {doorsLocked, "LS_VEHICLE_UNSECUREDOORCLOSED", PALETTE_GREY, "LS_VEHICLE_UNSECUREDOOROPEN", PALETTE_RED}},
    {36, "LS_VEHICLE_UNSECUREBOOT", 23, 8, {120, 8, 96, 36}, "LS_VEHICLE_UNSECUREBOOTOPEN",
     {bootClosed, "LS_VEHICLE_UNSECUREBOOTCLOSED", PALETTE_GREY, "LS_VEHICLE_UNSECUREBOOTOPEN", PALETTE_RED}},
    {36, nullptr, 0, 0, {0, 0, 0, 0}, nullptr, {nullptr, nullptr, PALETTE_TRANSPARENT, nullptr, PALETTE_TRANSPARENT}},
    {36, "LS_VEHICLE_ALARMSYSTEM", 23, 8, {120, 8, 96, 36}, "LS_VEHICLE_ALARMSYSTEMON",
     {is_alarm_system_on, "LS_VEHICLE_ALARMSYSTEMON", PALETTE_RED, "LS_VEHICLE_ALARMSYSTEMOFF", PALETTE_GREY}},
    {72, "LS_VEHICLE_UNSECURESENSOR", 23, 8, {120, 20, 96, 36}, "LS_VEHICLE_UNSECURESENSORON",
     {is_interior_tilt_sensor_on, "LS_VEHICLE_UNSECURESENSORON", PALETTE_RED, "LS_VEHICLE_UNSECURESENSOROFF", PALETTE_GREY}},
};
// The sensor title may fill the whole height of its 72 high row. Starting at 23 with a width of 90
// it ends at 113, short of the value at 120.
constexpr int kSensorTitleWidth = 90;
constexpr int kSensorTitleHeight = 72;
constexpr int kSensorTitleLines = 3;

// The rows in the list by alarm system (none, off, on) and alarm.
constexpr uint8_t kMaskNoAlarmSystem = 0x07;
// Bit n stands for row n: 0x07 is vehicle, doors and boot, 0x17 adds the alarm system and 0x37
// also the sensor. The alarm row's bit is in none of them and is added when an alarm is reported.
constexpr uint8_t kMaskSystemOff = 0x17;
constexpr uint8_t kMaskSystemOn = 0x37;
constexpr uint8_t kAlarmRowBit = 1 << ROW_ALARM;

LiteImage* backgroundImage;
LiteImage* vehicleImage;
LiteLabel* statusLabel;
simpleList_t* securityList;
// Allocated records that the page frees itself in freeList; an entry is null when its row could
// not be created.
simpleListItem_t* rowItems[ROW_COUNT];
// Titles and values have no entry for the alarm row, so code that runs over the rows has to allow
// for null.
LiteLabel* rowTitles[ROW_COUNT];
LiteLabel* rowValues[ROW_COUNT];
LiteTextButton* g_alarmTriggerTextButton;
LiteTextButton* g_alarmTriggerDecTextButton;
// The last answer of alarmSystemFitted, read again at each build and each status update.
bool withAlarmSystem = true;
// A drag of the list cancels the alarm row's press.
ListDrag drag;

int hero_event_notify(void* owner, uint32_t type, uint32_t action, intptr_t argument);
void refreshAndDump(intptr_t);
void retext(intptr_t);

const PageRegistration kRegistrations[] = {{EC_RKE, kActions}};
// The first two events only change what the rows and the status show, and hero11WillAppear
// refreshes those anyway. UR_CODING also renews the captions and titles, which is why it goes to
// retext.
const PageHandler kHandlers[] = {
    {EC_RKE, UR_CL, PAGE_WHILE_APPEARED, refreshAndDump},
    {EC_RKE, UR_DWA, PAGE_WHILE_APPEARED, refreshAndDump},
    {EC_RKE, UR_CODING, PAGE_ONCE_INITIALISED, retext},
};
PageBase page = makePageBase("Hero11", kRegistrations, kHandlers, hero_event_notify);

void openAlarmInformation(LiteTextButton*, void*)
{
    // hero11OnMouse keeps this flag up to date, so the check depends on the page's mouse events
    // being passed on.
    if (!drag.dragging) {
        fadeInSubhero(getUiControlObj(), UI_STATE_ALARM_INFO);
    }
}

LiteTextButton* newAlarmButton(LiteBox* parent, const DFBRectangle& rect)
{
    LiteTextButton* button = nullptr;
    if (lite_new_text_button(parent, &rect, nullptr, nullptr, &button) != DFB_OK) {
        return nullptr;
    }
    lite_set_text_button_color(button, pageColour(PALETTE_WHITE));
    // Both buttons get the same handler, so a press on either end of the row opens the alarm
    // information.
    lite_on_text_button_press(button, openAlarmInformation, nullptr);
    return button;
}

void setButtonFont(LiteTextButton* button, const char* tag)
{
    if (button != nullptr) {
        lite_set_text_button_font(button, get_lang_font_by_tag(tag), LITE_FONT_PLAIN, get_lang_font_size_by_tag(tag),
                                  kFontAttributes);
    }
}

void buildRows()
{
    for (int row = 0; row < ROW_COUNT; ++row) {
        rowItems[row] = createSimpleListItemRect(securityList, 0, 0, 240, kRows[row].height);
        if (rowItems[row] == nullptr) {
            continue;
        }
        LiteBox* item = rowItems[row]->box;
        // The first button covers x from 20 to 220 and the second from 170 to 230. They overlap,
        // which makes no difference to the press as both lead to the same page.
        if (row == ROW_ALARM) {
            g_alarmTriggerTextButton = newAlarmButton(item, kAlarmButtonRect);
            g_alarmTriggerDecTextButton = newAlarmButton(item, kAlarmOpenButtonRect);
            continue;
        }
        const RowLayout& r = kRows[row];
        // The title gets the room up to the value, 120 - 23 = 97 in the doors row, and the value's
        // height.
        rowTitles[row] = newPageLabel(item, DFBRectangle{r.titleX, r.titleY, r.valueRect.x - r.titleX, r.valueRect.h});
        rowValues[row] = newPageLabel(item, r.valueRect);
    }
    // All rows go into the list at first; updateStatus then takes out those that its mask leaves
    // out.
    for (simpleListItem_t* item : rowItems) {
        addSimpleListItem(securityList, item);
    }
}

// Runs at the start of a build, so the records of one build live until the next. The pointers are
// cleared with the memory, which makes a call with nothing built harmless.
void freeList()
{
    // Taken by reference so that the array's own entry is cleared, not a copy.
    for (simpleListItem_t*& item : rowItems) {
        free(item);
        item = nullptr;
    }
    free(securityList);
    securityList = nullptr;
}

void buildWidgets(activity_t* activity)
{
    LiteBox* box = activity->window->box;
    // Must come before createSimpleList and buildRows, which overwrite the pointers to the earlier
    // records.
    freeList();
    backgroundImage = vek_lite_new_image(box, kBackgroundRect, kBackground);
    // The locked picture is only a start; updateStatus loads the one that fits before the page is
    // drawn.
    vehicleImage = vek_lite_new_image(box, kVehicleRect, kLocked);
    securityList = createSimpleList(box, kListRect.x, kListRect.y, kListRect.w, kListRect.h);
    // Without a list the rows are left out, and the page still gets its picture and status.
    if (securityList != nullptr) {
        buildRows();
        setPageScrollBar(securityList);
    }
    statusLabel = newPageLabel(box, DFBRectangle{0, 0, 0, 0});
    withAlarmSystem = alarmSystemFitted();
    add_hero_title_seperator(activity, 116, false);
}

void setCaptions()
{
    vek_lite_set_text_button_caption_by_id(g_alarmTriggerTextButton, "LS_VEHICLE_ALARMTRIGGERED");
    vek_lite_set_text_button_caption_by_id(g_alarmTriggerDecTextButton, "LS_VEHICLE_UNSECUREALARMOPEN");
    setButtonFont(g_alarmTriggerTextButton, "LS_VEHICLE_ALARMTRIGGERED");
    setButtonFont(g_alarmTriggerDecTextButton, "LS_VEHICLE_UNSECUREALARMOPEN");
    if (g_alarmTriggerTextButton != nullptr) {
        lite_set_text_button_font_position(g_alarmTriggerTextButton, 3, 8, 1);
    }
    if (g_alarmTriggerDecTextButton != nullptr) {
        lite_set_text_button_font_position(g_alarmTriggerDecTextButton, 20, 8, 1);
    }
}

void setupTexts()
{
    for (int row = 0; row < ROW_COUNT; ++row) {
        // Passes over the alarm row, whose texts come from setCaptions.
        if (rowTitles[row] == nullptr) {
            continue;
        }
        const RowLayout& r = kRows[row];
        setup_label_by_tag_color(rowTitles[row], r.titleTag, pageColour(PALETTE_BLUE_GREY));
        // The label was built 97 wide and 36 high like the other titles; here it becomes 90 by 72
        // to take up to three lines.
        if (row == ROW_SENSOR) {
            utilSetLiteBoxSize(LITE_BOX(rowTitles[row]), kSensorTitleWidth, kSensorTitleHeight);
            lite_set_label_max_line(rowTitles[row], kSensorTitleLines);
        }
        // Set after the set-up by tag, so that the place from the table is the one that holds.
        utilSetLiteBoxPosition(LITE_BOX(rowTitles[row]), r.titleX, r.titleY);
        // Gives the value its font and alignment with a provisional text. updateStatus has to
        // follow, as it does in both callers, to put the real state there.
        setupLableByTag(rowValues[row], r.firstValueTag);
    }
}

void setValue(int row)
{
    LiteLabel* label = rowValues[row];
    if (label == nullptr) {
        return;
    }
    const RowValue& v = kRows[row].value;
    // Asked once, so that text and colour belong to the same answer.
    const bool yes = v.question();
    setupLableByTag(label, yes ? v.yesTag : v.noTag);
    lite_set_label_color(label, pageColour(yes ? v.yesColour : v.noColour));
    lite_update_box(LITE_BOX(label), nullptr);
}

// Hides or shows the labels only; whether the row takes up room in the list is decided by the mask
// in updateStatus.
void showRow(int row, bool shown)
{
    if (rowTitles[row] != nullptr) {
        lite_set_box_visible(LITE_BOX(rowTitles[row]), shown);
    }
    if (rowValues[row] != nullptr) {
        lite_set_box_visible(LITE_BOX(rowValues[row]), shown);
    }
}

void updateStatus()
{
    LiteBox* status = LITE_BOX(statusLabel);
    if (statusLabel == nullptr) {
        return;
    }
    // The old place, which redrawMovedBox needs after the label has moved.
    const DFBRectangle before = status->rect;
    const bool complete = is_vehicle_complete_secure();
    withAlarmSystem = alarmSystemFitted();
    if (backgroundImage != nullptr) {
        lite_set_box_visible(LITE_BOX(backgroundImage), 1);
    }
    const bool alarm = is_alarm_triggered();
    // There are three outcomes. A vehicle that is not completely secure gets the unlocked picture
    // and the unsecure text. A secure one with a reported alarm gets the locked-unsecure picture,
    // also with the unsecure text. Otherwise the picture is the locked one and the text says
    // secure.
    if (!complete) {
        setup_label_by_tag(statusLabel, "LS_VEHICLE_UNSECURE");
        vek_lite_set_label_text_by_id(statusLabel, "LS_VEHICLE_UNSECURE");
        vek_lite_load_image(vehicleImage, kUnlocked);
        lite_update_box(LITE_BOX(vehicleImage), nullptr);
    } else {
        // Serves both outcomes of a secured vehicle; the final text is chosen below, together with
        // the picture.
        setup_label_by_tag(statusLabel, "LS_VEHICLE_SECURE");
        // A reported alarm counts only when an alarm system is fitted, as it also does for the
        // alarm row further down.
        const bool unsecure = withAlarmSystem && alarm;
        const char* picture = kLocked;
        if (unsecure) {
            picture = kLockedUnsecure;
        }
        vek_lite_load_image(vehicleImage, picture);
        lite_update_box(LITE_BOX(vehicleImage), nullptr);
        vek_lite_set_label_text_by_id(statusLabel, unsecure ? "LS_VEHICLE_UNSECURE" : "LS_VEHICLE_SECURE");
    }
    // The full size is set before the lines are counted, as the width decides the wrapping. x and
    // y must come fresh from the set-up by tag, or the shift for one line would add up from
    // refresh to refresh.
    DFBRectangle placed{status->rect.x, status->rect.y, kStatusWidth, kStatusHeight};
    lite_set_box_rect(status, &placed);
    if (lite_get_label_total_lines(statusLabel) == 1) {
        // 17 lower and 61 - 17 = 44 high, so the lower edge stays where it was.
        placed.y += kOneLineShift;
        placed.h -= kOneLineShift;
        lite_set_box_rect(status, &placed);
    }
    lite_set_label_color(statusLabel, pageColour(PALETTE_BLUE_GREY));
    redrawMovedBox(status, before);

    // These three rows are in every mask, so their values are set without a condition.
    setValue(ROW_VEHICLE);
    setValue(ROW_DOORS);
    setValue(ROW_BOOT);
    const bool systemOn = is_alarm_system_on();
    showRow(ROW_ALARM_SYSTEM, withAlarmSystem);
    // The sensor row needs a system that is both fitted and switched on, in line with the 0x20 bit
    // that only kMaskSystemOn has.
    showRow(ROW_SENSOR, withAlarmSystem && systemOn);
    if (withAlarmSystem) {
        setValue(ROW_ALARM_SYSTEM);
        if (systemOn) {
            setValue(ROW_SENSOR);
        }
    }

    uint8_t mask = kMaskNoAlarmSystem;
    if (withAlarmSystem) {
        // A system that is on with an alarm gives 0x37 | 0x08 = 0x3F, all six rows; one that is
        // off without an alarm gives 0x17, four rows. With no system fitted the three basic rows
        // remain, whatever the alarm says.
        mask = (systemOn ? kMaskSystemOn : kMaskSystemOff) | (alarm ? kAlarmRowBit : 0);
    }
    // Checked this late so that picture and status are refreshed even when the list could not be
    // created.
    if (securityList == nullptr) {
        return;
    }
    // Counts the shown rows only, so that the list has no gaps. With the mask 0x17 the alarm
    // system, row 4, goes to position 3. This needs the rows to be visited in ascending order.
    int position = 0;
    for (int row = 0; row < ROW_COUNT; ++row) {
        if ((mask >> row) & 1) {
            insertSimpleListItem(securityList, rowItems[row], position++);
        } else {
            removeSimpleListItem(securityList, rowItems[row]);
        }
    }
}

void dumpContent()
{
    const PageDumpLock dumping = pageDumpStart();
    pageDumpImage(&page, backgroundImage);
    pageDumpImage(&page, vehicleImage);
    pageDumpLabel(&page, statusLabel);
    pageDumpLabel(&page, rowTitles[ROW_VEHICLE]);
    pageDumpLabel(&page, rowValues[ROW_VEHICLE]);
    pageDumpLabel(&page, rowTitles[ROW_DOORS]);
    dumpPrefixedLabel(&page, "door:", rowValues[ROW_DOORS]);
    pageDumpLabel(&page, rowTitles[ROW_BOOT]);
    dumpPrefixedLabel(&page, "boot:", rowValues[ROW_BOOT]);
    pageDumpLabel(&page, rowTitles[ROW_ALARM_SYSTEM]);
    pageDumpLabel(&page, rowValues[ROW_ALARM_SYSTEM]);
    pageDumpLabel(&page, rowTitles[ROW_SENSOR]);
    pageDumpLabel(&page, rowValues[ROW_SENSOR]);
    pageLog(&page, g_alarmTriggerTextButton != nullptr ? lite_get_text_button_sid(g_alarmTriggerTextButton) : "");
    pageLog(&page,
            g_alarmTriggerDecTextButton != nullptr ? lite_get_text_button_sid(g_alarmTriggerDecTextButton) : "");
    pageDumpTextButton(&page, g_alarmTriggerTextButton, "g_alarmTriggerTextButton");
    pageDumpTextButton(&page, g_alarmTriggerDecTextButton, "g_alarmTriggerDecTextButton");
}

void refreshAndDump(intptr_t)
{
    // Comes before the dump so that the dump shows the values the event brought.
    updateStatus();
    dumpContent();
}

void retext(intptr_t)
{
    // updateStatus has to be last, because setupTexts writes provisional values that would
    // otherwise stay on the page.
    setCaptions();
    setupTexts();
    updateStatus();
}

int hero_event_notify(void*, uint32_t type, uint32_t action, intptr_t argument)
{
    return pageHandleEvent(&page, type, action, argument);
}

int hero11OnCreate(int, activity_t* activity)
{
    return pageCreateBuiltOnAppear(&page, activity);
}

void hero11WillAppear(activity_t* activity)
{
    // Building, texts, drawing and pageAppeared keep this order so that the first picture is
    // complete. The update request is last, so that events following it find the page counted as
    // appeared.
    pageBuildOnAppear(&page, activity, buildWidgets);
    setCaptions();
    {
        // One lock spans both calls, so no other holder of the page lock comes in between and
        // finds the provisional values. It is released before the page is drawn.
        const PageLock lock(&page);
        setupTexts();
        updateStatus();
    }
    lite_draw_box(activity->window->box, nullptr, DFB_TRUE);
    pageAppeared(&page);
    update_ui_info_request(kActions);
}

void hero11OnStart(activity_t*)
{
    dumpContent();
}

void hero11OnStop(activity_t*)
{
    pageDisappeared(&page);
    // Ends a list animation that may still be running when the page goes; the list is null when it
    // could not be created.
    if (securityList != nullptr) {
        stopSimpleListAnim(securityList);
    }
}

void hero11OnExit(activity_t*)
{
    pageUnregister(&page);
}

}  // namespace

// Sets alignment, font and text but neither colour nor place, which the callers set themselves. A
// null label or tag is ignored, so setupTexts can pass a value label that was not created.
void setupLableByTag(LiteLabel* label, const char* tag)
{
    if (label == nullptr || tag == nullptr) {
        return;
    }
    lite_set_label_alignment(label, get_lang_alignment_by_tag(tag));
    lite_set_label_font(label, get_lang_font_by_tag(tag), LITE_FONT_PLAIN, get_lang_font_size_by_tag(tag),
                        kFontAttributes);
    vek_lite_set_label_text_by_id(label, tag);
}

// Only the action is passed on, not the coordinates; it moves the list and updates the flag that
// openAlarmInformation checks.
void hero11OnMouse(int action, int, int)
{
    listDragOnMouse(securityList, &drag, action);
}

int initHero11Act(activity_t* activity)
{
    return pageInit(activity, prepareSubheroActivity,
                    {hero11OnCreate, hero11WillAppear, hero11OnStart, hero11OnStop, hero11OnExit, nullptr,
                     hero11OnMouse});
}
