// The windows and sunroof page.
#include "windows_sunroof.h"

#include "activity_prepare.h"
#include "box_geometry.h"
#include "fw_version.h"
#include "im_request_table.h"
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
#include "ui_log.h"

#include <lite/box.h>
#include <lite/button.h>
#include <lite/event_loop.h>

#include <stdio.h>

#include <mutex>

// Shows the state of the windows and the sunroof as a picture, an overall line and two rows, and
// reveals the firmware version after quick taps on the picture. The widgets are built when the
// page appears, not when it is created. Vehicle events and do_update_ui both lead to updateLocked,
// which reads every state afresh and rewrites the picture and rows. The tap counter is separate
// from this and has its own mutex, since a time-out changes it as well as the button.
activity_t hero12Act;
// These two are visible outside this source, unlike the widgets in the namespace below, so
// renaming them or changing their type can affect other code.
LiteImage* backImg;
LiteLabel* versionLabel;

namespace {

constexpr uint32_t kActions = UR_CL | UR_CODING;
constexpr size_t kVersionTextSize = 64;
constexpr int kTapsForVersion = 3;
constexpr int kTapWindowMs = 1000;

constexpr auto kBackground = picturePath("background_subhero.png");
constexpr auto kWindowOpen = picturePath("window_open_03.png");
constexpr auto kWindowClosed = picturePath("window_closed_03.png");
const DFBRectangle kBackgroundRect{0, 0, 240, 320};
const DFBRectangle kWindowRect{0, 49, 85, 50};
const DFBRectangle kVersionRect{30, 256, 180, 30};
const DFBRectangle kStatusRect{98, 44, 130, 61};
constexpr int kStatusMaxLines = 2;
const DFBRectangle kWindowsTitleRect{30, 130, 90, 28};
const DFBRectangle kWindowsValueRect{120, 130, 90, 28};
const DFBRectangle kSunroofTitleRect{30, 163, 91, 28};
const DFBRectangle kSunroofValueRect{120, 163, 90, 28};

// The sunroof row by the vehicle's sunroof state; a state not listed hides
// the row.
struct SunroofState {
    uint32_t state;
    const char* tag;
    PaletteIndex colour;
};

// Deliberately not in the table: it hides the row like an unknown state, but updateSunroofRow does
// not log it.
constexpr uint32_t kNoSunroof = 0xFFFFFFFFu;
constexpr SunroofState kSunroofStates[] = {
    {0, "LS_WINDOWS_SUNROOF_OPEN", PALETTE_RED},
    {1, "LS_WINDOWS_SUNROOF_CLOSED", PALETTE_GREY},
    {2, "LS_WINDOWS_SUNROOF_LIFTED", PALETTE_RED},
};

LiteImage* windowImage;
LiteLabel* statusLabel;
LiteLabel* windowsTitleLabel;
LiteLabel* sunroofTitleLabel;
LiteLabel* windowsValueLabel;
LiteLabel* sunroofValueLabel;
LiteButton* g_vsInfoButton;

// The taps on the picture: counted under their own mutex, restarted by the
// time-out one second after the first.
std::mutex tapMutex;
int tapCount;
// Refers to a pending time-out only while tapCount is above zero.
int tapTimeoutId;

int hero_event_notify(void* owner, uint32_t type, uint32_t action, intptr_t argument);
void refreshAndDump(intptr_t);
void retext(intptr_t);

const PageRegistration kRegistrations[] = {{EC_RKE, kActions}};
const PageHandler kHandlers[] = {
    {EC_RKE, UR_CL, PAGE_WHILE_APPEARED, refreshAndDump},
    {EC_RKE, UR_CODING, PAGE_ONCE_INITIALISED, retext},
};
PageBase page = makePageBase("Hero12", kRegistrations, kHandlers, hero_event_notify);

// Runs when the time-out expires and ends an unfinished run of taps. The inner block releases the
// mutex before the message is logged.
int restartTapCount(int)
{
    {
        const std::lock_guard<std::mutex> lock(tapMutex);
        tapCount = 0;
    }
    UI_LOG_DEBUG("[%s][%d]:tap count restarted");
    return 0;
}

// Taps at 0, 400 and 900 ms reach three and show the version. With taps at 0, 600 and 1100 ms the
// time-out clears the count at 1000, so the third tap counts as the first of a new run.
void countTap(LiteButton*, void*)
{
    const std::lock_guard<std::mutex> lock(tapMutex);
    // Only the first tap of a run starts the time-out; later taps do not extend it.
    if (tapCount == 0) {
        lite_enqueue_window_timeout(kTapWindowMs, restartTapCount, 0, &tapTimeoutId);
    }
    if (++tapCount >= kTapsForVersion) {
        if (versionLabel != nullptr) {
            lite_set_box_visible(LITE_BOX(versionLabel), 1);
            lite_update_box(LITE_BOX(versionLabel), nullptr);
        }
        tapCount = 0;
        // Without this, the time-out of the finished run could clear the count of a new run begun
        // within the same second.
        lite_remove_window_timeout(tapTimeoutId);
    }
}

void buildWidgets(activity_t* activity)
{
    LiteBox* box = activity->window->box;
    backImg = vek_lite_new_image(box, kBackgroundRect, kBackground);
    windowImage = vek_lite_new_image(box, kWindowRect, kWindowOpen);
    // The labels start with an empty box because the update functions place them once their texts
    // are known.
    const DFBRectangle none{0, 0, 0, 0};
    statusLabel = newPageLabel(box, none);
    windowsTitleLabel = newPageLabel(box, none);
    sunroofTitleLabel = newPageLabel(box, none);
    windowsValueLabel = newPageLabel(box, none);
    sunroofValueLabel = newPageLabel(box, none);
    versionLabel = newPageLabel(box, kVersionRect);
    if (versionLabel != nullptr) {
        char word[kVersionTextSize] = "";
        getFwVersion(word);
        char text[kVersionTextSize] = "";
        // The prefix takes 9 of the 63 usable characters, so a version longer than 54 is cut.
        snprintf(text, sizeof text, "Version: %s", word);
        vek_lite_set_label_text_by_str(versionLabel, text);
        lite_set_label_color(versionLabel, pageColour(PALETTE_BLUE_GREY));
        lite_set_label_max_line(versionLabel, 1);
        // Stays hidden until countTap shows it.
        lite_set_box_visible(LITE_BOX(versionLabel), 0);
    }
    // Covers exactly the window picture. If it cannot be created the page still works, but nothing
    // can reveal the version.
    if (lite_new_button(box, &kWindowRect, nullptr, &g_vsInfoButton) == DFB_OK) {
        lite_on_button_press(g_vsInfoButton, countTap, nullptr);
    }
    add_hero_title_seperator(activity, 116, false);
}

void setupTexts()
{
    setup_label_by_tag(statusLabel, "LS_WINDOWS_OPEN");
    setup_label_by_tag_color(windowsTitleLabel, "LS_WINDOWS", pageColour(PALETTE_BLUE_GREY));
    setup_label_by_tag_color(sunroofTitleLabel, "LS_WINDOWS_SUNROOF", pageColour(PALETTE_BLUE_GREY));
    if (statusLabel != nullptr) {
        lite_set_label_color(statusLabel, pageColour(PALETTE_BLUE_GREY));
    }
}

void setBox(LiteLabel* label, const DFBRectangle& rect)
{
    utilSetLiteBox(LITE_BOX(label), rect.x, rect.y, rect.w, rect.h);
}

void showSunroofRow(bool shown)
{
    // Title and value change together, so no title is left standing without its value.
    lite_set_box_visible(LITE_BOX(sunroofTitleLabel), shown);
    lite_set_box_visible(LITE_BOX(sunroofValueLabel), shown);
}

void updateOverall()
{
    const bool open = !windowsClosed();
    vek_lite_set_label_text_by_id(statusLabel, open ? "LS_WINDOWS_OPEN" : "LS_WINDOWS_CLOSED");
    if (open) {
        reloadImage(windowImage, kWindowOpen);
    } else {
        reloadImage(windowImage, kWindowClosed);
    }
    LiteBox* status = LITE_BOX(statusLabel);
    const DFBRectangle before = status->rect;
    // The text is first laid out in the full box with up to two lines, because only then does the
    // line count tell whether it needs the smaller one.
    lite_set_box_rect(status, &kStatusRect);
    lite_set_label_max_line(statusLabel, kStatusMaxLines);
    lite_reinit_box_and_children(status);
    if (lite_get_label_total_lines(statusLabel) == 1) {
        DFBRectangle oneLine = kStatusRect;
        // Centres a single line. With a font size of 21, y becomes 44 + (61 - 21) / 2 = 64 and the
        // height 61 / 2 = 30. The size is taken from the tag for open windows, also when the
        // closed text is showing.
        oneLine.y += (kStatusRect.h - get_lang_font_size_by_tag("LS_WINDOWS_OPEN")) / 2;
        oneLine.h = kStatusRect.h / 2;
        lite_set_box_rect(status, &oneLine);
    }
    redrawMovedBox(status, before);
}

void updateWindowsRow()
{
    // One row stands for both windows, although its tags speak of the left: a single open window
    // turns it red, and only two closed ones make it grey.
    if (leftWindowClosed() && rightWindowClosed()) {
        setup_label_by_tag_color(windowsValueLabel, "LS_WINDOWS_LEFT_CLOSED", pageColour(PALETTE_GREY));
    } else {
        setup_label_by_tag_color(windowsValueLabel, "LS_WINDOWS_LEFT_OPEN", pageColour(PALETTE_RED));
    }
    // The boxes are set after the text, so these rectangles are the last word on where the row
    // stands.
    setBox(windowsTitleLabel, kWindowsTitleRect);
    setBox(windowsValueLabel, kWindowsValueRect);
}

void updateSunroofRow()
{
    const uint32_t state = sunroofState();
    const SunroofState* shown = nullptr;
    // No match leaves shown null. A state of 2 finds the lifted entry in red, while 3 finds
    // nothing, hides the row and is logged.
    for (const SunroofState& s : kSunroofStates) {
        if (s.state == state) {
            shown = &s;
        }
    }
    if (shown != nullptr) {
        showSunroofRow(true);
        setup_label_by_tag_color(sunroofValueLabel, shown->tag, pageColour(shown->colour));
    } else {
        showSunroofRow(false);
        if (state != kNoSunroof) {
            UI_LOG_DEBUG("[%s][%d]:%s: %d, Unreasonable sunroof value!\n", "do_update_ui", static_cast<int>(state));
        }
    }
    setBox(sunroofTitleLabel, kSunroofTitleRect);
    setBox(sunroofValueLabel, kSunroofValueRect);
}

// Takes no lock itself; do_update_ui holds the page lock around it. Before the widgets are built
// the pointers are null and it returns without reading the vehicle's state.
void updateLocked()
{
    if (statusLabel == nullptr || windowsValueLabel == nullptr || sunroofValueLabel == nullptr) {
        return;
    }
    updateOverall();
    updateWindowsRow();
    updateSunroofRow();
}

void dumpContent()
{
    const PageDumpLock dumping = pageDumpStart();
    pageDumpImage(&page, backImg);
    pageDumpImage(&page, windowImage);
    pageDumpLabel(&page, statusLabel);
    pageDumpLabel(&page, windowsTitleLabel);
    pageDumpLabel(&page, sunroofTitleLabel);
    dumpPrefixedLabel(&page, "window:", windowsValueLabel);
    dumpPrefixedLabel(&page, "sunroof:", sunroofValueLabel);
    pageDumpLabel(&page, versionLabel);
    pageDumpButton(&page, g_vsInfoButton, "g_vsInfoButton");
}

// The dump is made here because this page's hero_event_notify, unlike that of the main page, uses
// the plain pageHandleEvent.
void refreshAndDump(intptr_t)
{
    updateLocked();
    dumpContent();
}

void retext(intptr_t)
{
    // Writes the open text whatever the state, so updateLocked must come after it.
    setupTexts();
    updateLocked();
}

int hero_event_notify(void*, uint32_t type, uint32_t action, intptr_t argument)
{
    return pageHandleEvent(&page, type, action, argument);
}

int hero12OnCreate(int, activity_t* activity)
{
    return pageCreateBuiltOnAppear(&page, activity);
}

void hero12WillAppear(activity_t* activity)
{
    // Has to come first, as everything below works on the widgets it builds.
    pageBuildOnAppear(&page, activity, buildWidgets);
    {
        // The block ends the lock before do_update_ui, which takes the same lock itself.
        const PageLock lock(&page);
        setupTexts();
    }
    do_update_ui();
    lite_draw_box(activity->window->box, nullptr, DFB_TRUE);
    pageAppeared(&page);
    update_ui_info_request(kActions);
}

void hero12OnStart(activity_t*)
{
    dumpContent();
}

void hero12OnStop(activity_t*)
{
    pageDisappeared(&page);
    // Hides a version that taps have revealed, so the page does not come back with it still
    // showing.
    if (versionLabel != nullptr) {
        lite_set_box_visible(LITE_BOX(versionLabel), 0);
    }
}

void hero12OnExit(activity_t*)
{
    pageUnregister(&page);
}

}  // namespace

// The entry for callers that do not hold the page lock; code that already holds it should call
// updateLocked.
void do_update_ui(void)
{
    const PageLock lock(&page);
    updateLocked();
}

int initHero12Act(activity_t* activity)
{
    return pageInit(activity, prepareSubheroActivity,
                    {hero12OnCreate, hero12WillAppear, hero12OnStart, hero12OnStop, hero12OnExit});
}
