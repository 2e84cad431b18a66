// The security main page: the lock and window pictures with their status lines.
#include "security_main.h"

#include "activity_prepare.h"
#include "alarm_info.h"
#include "alarm_text.h"
#include "box_geometry.h"
#include "fade.h"
#include "format_str.h"
#include "im_request_table.h"
#include "key_root.h"
#include "lang_label.h"
#include "lang_lookup.h"
#include "lang_widgets.h"
#include "page_base.h"
#include "page_dump.h"
#include "pages.h"
#include "palette.h"
#include "picture_path.h"
#include "security_page_parts.h"
#include "security_slots.h"
#include "state.h"
#include "vehicle_predicates.h"

#include <lite/box.h>
#include <lite/button.h>
#include <lite/image.h>
#include <lite/label.h>

// Shows whether the vehicle is secured and whether its windows are closed, with two rows that lead
// to sub-pages. The hooks handed to pageInit drive it: creation builds the widgets, appearing
// fills them, and stop and exit report back to the page base. Events enter through
// hero_event_notify, which passes them on with the page and its handler table, and they end in
// refreshData or retext. All of this works on the same widget pointers, so buildWidgets has to run
// first.
activity_t hero1Act;

namespace {

// Used both for the registration and for the request in hero1OnStart. An action added here also
// needs a row in kHandlers before it refreshes anything.
constexpr uint32_t kActions = UR_CL | UR_CODING | UR_DWA;
// The strip's rows of this page start at y 320.
constexpr int kStripTop = 320;
constexpr size_t kStatusTextSize = 64;

constexpr auto kLocked = picturePath("vehicle_locked_02.png");
constexpr auto kUnlocked = picturePath("vehicle_unlocked_02.png");
constexpr auto kLockedUnsecure = picturePath("vehicle_locked_unsecure_02.png");
constexpr auto kWindowOpen = picturePath("window_open_02.png");
constexpr auto kWindowClosed = picturePath("window_closed_02.png");

const DFBRectangle kLockRect{40, 396, 67, 40};
const DFBRectangle kWindowRect{40, 442, 67, 40};
const DFBRectangle kStatusRect{120, 405, 240, 64};
const DFBRectangle kWindowsLabelRect{120, 455, 240, 64};
// The two buttons meet without overlapping: 392 + 46 = 438, where the second begins. Each encloses
// its picture, the lock at y 396 to 435 and the window at y 442 to 481, so moving a picture means
// moving its button too.
const DFBRectangle kSecurityButtonRect{40, 392, 240, 46};
const DFBRectangle kWindowsButtonRect{40, 438, 240, 46};
const DFBRectangle kHeadlineRect{40, 349, 240, 64};
// This size replaces that of kStatusRect at the first changeLabels. The width decides where the
// text wraps, and so whether the line counts as one or two.
constexpr int kStatusWidth = 149;
constexpr int kStatusHeight = 46;

LiteButton* securityButton;
LiteImage* lockImage;
LiteLabel* statusLabel;
LiteButton* windowsButton;
LiteLabel* windowsLabel;
LiteImage* windowImage;
LiteLabel* headlineLabel;
LiteImage* titleSeparator;

// Declared ahead because the tables and the page need these addresses, while hero_event_notify in
// turn needs the finished page.
int hero_event_notify(void* owner, uint32_t type, uint32_t action, intptr_t argument);
void refreshData(intptr_t);
void retext(intptr_t);

const PageRegistration kRegistrations[] = {{EC_RKE, kActions}};
const PageHandler kHandlers[] = {
    {EC_RKE, UR_CL, PAGE_WHILE_APPEARED, refreshData},
    {EC_RKE, UR_DWA, PAGE_WHILE_APPEARED, refreshData},
    {EC_RKE, UR_CODING, PAGE_ONCE_INITIALISED, retext},
};
PageBase page = makePageBase("Hero1", kRegistrations, kHandlers, hero_event_notify);

void openDetails(LiteButton*, void*)
{
    fadeInSubhero(getUiControlObj(), UI_STATE_SECURITY_DETAIL);
}

void openWindows(LiteButton*, void*)
{
    fadeInSubhero(getUiControlObj(), UI_STATE_WINDOWS);
}

void buildWidgets(activity_t* activity)
{
    LiteBox* box = activity->window->box;
    titleSeparator = add_hero_title_seperator(activity, 0, true);
    utilSetLiteBoxPosition(LITE_BOX(titleSeparator), 40, kStripTop);
    lockImage = vek_lite_new_image(box, kLockRect, kLocked);
    windowImage = vek_lite_new_image(box, kWindowRect, kWindowOpen);
    statusLabel = newPageLabel(box, kStatusRect, &Colors[PALETTE_WHITE]);
    vek_lite_set_label_text_by_id(statusLabel, "LS_SECURITYHERO_VEHICLESECURE");
    windowsLabel = newPageLabel(box, kWindowsLabelRect, &Colors[PALETTE_WHITE]);
    vek_lite_set_label_text_by_id(windowsLabel, "LS_SECURITYHERO_WINDOWSOPEN");
    securityButton = newRowButton(box, kSecurityButtonRect, openDetails);
    windowsButton = newRowButton(box, kWindowsButtonRect, openWindows);
    headlineLabel = newPageLabel(box, kHeadlineRect, &Colors[PALETTE_GREY]);
}

// Sets fixed tags whatever state the vehicle is in. changeLabels must follow, or the status line
// would read as secure on an open vehicle.
void setupTexts()
{
    setup_label_as_headline(headlineLabel, "LS_VEHICLEHERO_VEHICLESECURE");
    setup_label_by_tag_noPos(statusLabel, "LS_SECURITYHERO_VEHICLESECURE");
    setup_label_by_tag_noPos(windowsLabel, "LS_SECURITYHERO_WINDOWSOPEN");
}

// The lock picture follows is_vehicle_complete_secure and the alarm, while the status number only
// picks the window picture: 0 and 1 show it closed, 2 and 3 open.
void updateLockState()
{
    const bool secure = is_vehicle_complete_secure();
    const uint32_t status = lockStatus();
    // A number above 3 is no known state, so both pictures keep what they last showed.
    if (status > 3) {
        return;
    }
    const bool closed = status <= 1;
    if (!secure) {
        // Not being secure outranks a triggered alarm here. changeLabels tests the alarm first, so
        // the line can name an alarm beside the unlocked picture.
        reloadImage(lockImage, kUnlocked);
    } else if (alarmSystemFitted() && is_alarm_triggered()) {
        reloadImage(lockImage, kLockedUnsecure);
    } else {
        reloadImage(lockImage, kLocked);
    }
    if (closed) {
        reloadImage(windowImage, kWindowClosed);
    } else {
        reloadImage(windowImage, kWindowOpen);
    }
}

// The last alarm: its time when it was today, else its date.
void setAlarmText()
{
    const DwaInfo* alarm = get_dwa_info();
    char when[25] = "";
    const char* tag;
    // The day is compared with the current time at each call, so the same alarm turns from a time
    // into a date at the first refresh made on another day.
    if (isAlarmToday(alarm->alarmValueA, alarm->alarmValueB, keyroot::now())) {
        formatAlarmTime(when, sizeof when, alarm->alarmHour, alarm->alarmMinute, twelveHour());
        tag = "LS_SECURITYHERO_ALARMAT";
    } else {
        formatAlarmDate(when, sizeof when, alarm->alarmValueA, alarm->alarmValueB, codedDateFormat(), -1);
        tag = "LS_SECURITYHERO_ALARMON";
    }
    // format_str leaves its destination alone when the text does not fit:
    // an empty line then, never stale bytes.
    char text[kStatusTextSize] = "";
    format_str(text, sizeof text, get_lang_str_by_tag(tag), when);
    vek_lite_set_label_text_by_str(statusLabel, text);
}

void setLabel(LiteLabel* label, const char* tag)
{
    lite_set_label_color(label, &Colors[PALETTE_WHITE]);
    vek_lite_set_label_text_by_id(label, tag);
}

void changeLabels()
{
    if (statusLabel == nullptr || windowsLabel == nullptr) {
        return;
    }
    LiteBox* status = LITE_BOX(statusLabel);
    // A copy, because the box is changed twice below and redrawMovedBox needs the place it had
    // before both.
    const DFBRectangle before = status->rect;
    DFBRectangle placed{before.x, before.y, kStatusWidth, kStatusHeight};
    // The final width has to be in place before the text is set and its lines are counted; the y
    // is still the old one at this point.
    lite_set_box_rect(status, &placed);
    if (alarmSystemFitted() && is_alarm_triggered()) {
        setAlarmText();
    } else if (is_vehicle_complete_secure()) {
        setLabel(statusLabel, "LS_SECURITYHERO_VEHICLESECURE");
    } else {
        setLabel(statusLabel, "LS_SECURITYHERO_VEHICLEUNSECURE");
    }
    const bool anyOpen = is_car_window_open() || is_sunroof_open();
    setLabel(windowsLabel, anyOpen ? "LS_SECURITYHERO_WINDOWSOPEN" : "LS_SECURITYHERO_WINDOWSCLOSED");
    lite_update_box(LITE_BOX(windowsLabel), nullptr);
    const int lines = lite_get_label_total_lines(statusLabel);
    // One line gives y 320 + 85 = 405; two or more give 320 + 75 = 395, so the taller text starts
    // ten pixels higher.
    placed.y = kStripTop + (lines < 2 ? SECURITYLABEL_1LINE_Y : SECURITYLABEL_2LINES_Y);
    lite_set_box_rect(status, &placed);
    redrawMovedBox(status, before);
}

void refreshData(intptr_t)
{
    updateLockState();
    changeLabels();
}

// The refresh has to come second, since setupTexts has just overwritten the status and windows
// lines with its fixed tags.
void retext(intptr_t)
{
    setupTexts();
    refreshData(0);
}

void dumpContent()
{
    // The named object holds the dump lock until the function returns, which keeps the page's
    // lines under one lock.
    const PageDumpLock dumping = pageDumpStart();
    pageDumpImage(&page, lockImage);
    pageDumpImage(&page, windowImage);
    pageDumpLabel(&page, headlineLabel);
    pageDumpLabel(&page, statusLabel);
    pageDumpLabel(&page, windowsLabel);
    pageDumpButton(&page, securityButton, "securitybutton");
    pageDumpButton(&page, windowsButton, "windowsbutton");
}

// Every event dumps while the page is the current state, also those that
// changed nothing on it.
int hero_event_notify(void*, uint32_t type, uint32_t action, intptr_t argument)
{
    return pageHandleEventAndDump(&page, type, action, argument, UI_STATE_SECURITY, dumpContent);
}

int hero1OnCreate(int, activity_t* activity)
{
    return pageCreate(&page, activity, buildWidgets);
}

void hero1WillAppear(activity_t* activity)
{
    // A page that is already showing is kept current by its events, so it is neither filled nor
    // drawn again.
    if (page.isAppeared) {
        return;
    }
    {
        // The lock covers only the filling of the widgets and is released before the whole window
        // is drawn.
        const PageLock lock(&page);
        setupTexts();
        updateLockState();
        changeLabels();
    }
    lite_draw_box(activity->window->box, nullptr, DFB_TRUE);
    pageAppeared(&page);
}

void hero1OnStart(activity_t*)
{
    update_ui_info_request(kActions);
    // Appearing is not an event, so the first content has to be dumped here.
    dumpContent();
}

void hero1OnStop(activity_t*)
{
    pageDisappeared(&page);
}

void hero1OnExit(activity_t*)
{
    pageUnregister(&page);
}

}  // namespace

int initHero1Act(activity_t* activity)
{
    return pageInit(activity, prepareSubheroActivity,
                    {hero1OnCreate, hero1WillAppear, hero1OnStart, hero1OnStop, hero1OnExit});
}
