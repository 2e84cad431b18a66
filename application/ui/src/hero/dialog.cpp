// The dialog window: the question whether to install a waiting firmware.
#include "dialog.h"

#include "activity_prepare.h"
#include "fw_version.h"
#include "key_root.h"
#include "lang_lookup.h"
#include "lang_widgets.h"
#include "page_base.h"
#include "palette.h"
#include "picture_path.h"
#include "ui_log.h"
#include "widget_ops.h"

#include <lite/box.h>
#include <lite/button.h>
#include <lite/label.h>
#include <lite/progressbar.h>
#include <lite/window.h>

#include <stdio.h>
#include <time.h>

// Asks whether to install a waiting firmware and starts the installation on OK. The widgets are
// built once and hidden; the question event fills in both versions, shows them and turns the
// window opaque. OK swaps the buttons for a progress bar and runs the update script, while Cancel
// hides everything and makes the window transparent again. dialogKind says whether a dialog is
// open and outlives OK; fwDialogShown says whether the question still waits for an answer.
activity_t dialogAct;

namespace {

enum {
    DIALOG_NONE = 0,
    DIALOG_FIRMWARE = 1,
};

constexpr int kEventFirmwareQuestion = 4;
constexpr int kLabelSize = 12;

const DFBRectangle kCurrentRect{15, 15, 200, 30};
const DFBRectangle kNewRect{15, 45, 200, 30};
const DFBRectangle kQuestionRect{15, 80, 200, 30};
const DFBRectangle kOkRect{40, 110, 149, 91};
const DFBRectangle kCancelRect{40, 210, 149, 91};
// The bar's rows 130 to 169 lie inside the OK button's 110 to 200, so onOk hides the buttons
// before it shows the bar.
const DFBRectangle kProgressRect{20, 130, 200, 40};
constexpr auto kOkImage = picturePath("power_menu_ok.png");
constexpr auto kCancelImage = picturePath("power_menu_cancel.png");
constexpr auto kProgressImage = picturePath("progress.png");
constexpr auto kProgressBackground = picturePath("progress_bg.png");
// The trailing & makes a shell run the script in the background instead of waiting for it to end.
constexpr const char* kUpdateCommand = "/bin/software_update.sh /fwtmp/newzolfw &";
// Half a second; OK presses closer than this to the last accepted one are ignored.
constexpr long kOkGuardNs = 500000000L;
constexpr u8 kOpaque = 255;
constexpr u8 kTransparent = 0;

// No listener: the dialog answers the UI's events only.
PageBase page = makePageBase("dialog");

int dialogKind = DIALOG_NONE;
// True from showing the question until OK or Cancel; onCancel closes the window only while it is
// set.
bool fwDialogShown;
// Monotonic: the wall clock follows the vehicle and may step back.
struct timespec fwOkLastPress;
// Needed beside the time stamp: with fwOkLastPress still zero, a first press within half a second
// of the clock's zero would otherwise be dropped.
bool fwOkPressed;

LiteLabel* fwCurrentVersionLabel;
LiteLabel* fwNewVersionLabel;
LiteLabel* fwQuestionLabel;
LiteButton* fwOkButton;
LiteButton* fwCancelButton;
// One bar while the update runs; removed when the dialog closes, so a later
// question is not covered by it.
LiteProgressBar* fwProgress;

LiteWindow* dialogWindow()
{
    return dialogAct.window;
}

void setOpacity(u8 opacity)
{
    if (dialogWindow() != nullptr) {
        lite_set_window_opacity(dialogWindow(), opacity);
    }
}

// Lets labels and buttons share the visibility code; a widget that could not be made stays a null
// box.
template <typename W>
LiteBox* boxOf(W* widget)
{
    return widget != nullptr ? LITE_BOX(widget) : nullptr;
}

void showWidgets(int visible)
{
    setVisible(boxOf(fwCurrentVersionLabel), visible);
    setVisible(boxOf(fwNewVersionLabel), visible);
    setVisible(boxOf(fwQuestionLabel), visible);
    setVisible(boxOf(fwOkButton), visible);
    setVisible(boxOf(fwCancelButton), visible);
}

void removeProgress()
{
    if (fwProgress != nullptr) {
        lite_destroy_box(LITE_BOX(fwProgress));
        fwProgress = nullptr;
    }
}

// Hides and removes first, then redraws the box once, so the drawing shows it empty. The kind and
// the window's opacity are left to the callers.
void closeQuestion()
{
    hideFwUpgrade();
    removeProgress();
    if (dialogWindow() != nullptr) {
        lite_draw_box(dialogWindow()->box, nullptr, DFB_TRUE);
    }
}

long elapsedNs(const struct timespec& from, const struct timespec& to)
{
    // The nanosecond part may be negative and is made up by the seconds: from 1.9 s to 2.1 s gives
    // 1000000000 - 800000000 = 200000000, inside the guard.
    return (to.tv_sec - from.tv_sec) * 1000000000L + (to.tv_nsec - from.tv_nsec);
}

void onOk(LiteButton*, void*)
{
    struct timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // A dropped press leaves fwOkLastPress alone, so the half second counts from the accepted
    // press and repeated tapping cannot prolong it.
    if (fwOkPressed && elapsedNs(fwOkLastPress, now) < kOkGuardNs) {
        return;
    }
    fwOkPressed = true;
    fwOkLastPress = now;
    UI_LOG_INFO("[%s][%d]:Do firmware upgrade");
    setVisible(boxOf(fwOkButton), 0);
    setVisible(boxOf(fwCancelButton), 0);
    // A bar that is still there is used again. If none can be made, the update starts all the
    // same.
    if (fwProgress == nullptr && dialogWindow() != nullptr &&
        lite_new_progressbar(dialogWindow()->box, &kProgressRect, nullptr, &fwProgress) == DFB_OK) {
        lite_set_progressbar_images(fwProgress, kProgressImage, kProgressBackground);
    }
    if (fwProgress != nullptr) {
        // The bar is full from the start: it tells that the update was started, not how far it is.
        lite_set_progressbar_value(fwProgress, 1.0f);
    }
    if (dialogWindow() != nullptr) {
        lite_draw_box(dialogWindow()->box, nullptr, DFB_TRUE);
    }
    keyroot::runCommand(kUpdateCommand);
    // dialogKind keeps DIALOG_FIRMWARE, so is_dialog_active still reports 1 and onEvent ignores
    // new questions until cancel_dialog.
    fwDialogShown = false;
}

void onCancel(LiteButton*, void*)
{
    UI_LOG_INFO("[%s][%d]:Cancel firmware upgrade");
    if (fwDialogShown) {
        closeQuestion();
        setOpacity(kTransparent);
        dialogKind = DIALOG_NONE;
    }
    fwDialogShown = false;
}

LiteLabel* newLabel(LiteBox* parent, const DFBRectangle& rect)
{
    LiteLabel* label = nullptr;
    if (lite_new_label(parent, &rect, nullptr, kLabelSize, &label) != DFB_OK) {
        return nullptr;
    }
    lite_set_label_color(label, &Colors[PALETTE_WHITE]);
    return label;
}

LiteButton* newButton(LiteBox* parent, const DFBRectangle& rect, const char* image, LiteButtonPressFunc press)
{
    LiteButton* button = nullptr;
    if (lite_new_button(parent, &rect, nullptr, &button) != DFB_OK) {
        return nullptr;
    }
    for (LiteButtonState state : {LITE_BS_NORMAL, LITE_BS_HILITE, LITE_BS_PRESSED}) {
        vek_lite_set_button_image(button, state, image);
    }
    lite_on_button_press(button, press, nullptr);
    return button;
}

void buildWidgets(activity_t* activity)
{
    LiteBox* box = activity->window->box;
    fwCurrentVersionLabel = newLabel(box, kCurrentRect);
    fwNewVersionLabel = newLabel(box, kNewRect);
    fwQuestionLabel = newLabel(box, kQuestionRect);
    if (fwQuestionLabel != nullptr) {
        vek_lite_set_label_text_by_str(fwQuestionLabel, "Do you want to update software?");
    }
    fwOkButton = newButton(box, kOkRect, kOkImage, onOk);
    fwCancelButton = newButton(box, kCancelRect, kCancelImage, onCancel);
    showWidgets(0);
}

int onCreate(int, activity_t* activity)
{
    return pageCreate(&page, activity, buildWidgets);
}

// Takes the pointer by reference to null it, so that later null tests skip the destroyed widget.
template <typename W>
void destroyWidget(W*& widget)
{
    if (widget != nullptr) {
        lite_destroy_box(LITE_BOX(widget));
        widget = nullptr;
    }
}

void destroyWidgets()
{
    removeProgress();
    destroyWidget(fwCurrentVersionLabel);
    destroyWidget(fwNewVersionLabel);
    destroyWidget(fwQuestionLabel);
    destroyWidget(fwOkButton);
    destroyWidget(fwCancelButton);
}

void onExit(activity_t*)
{
    pageTearDown(&page, destroyWidgets);
}

int onEvent(int id, void*)
{
    if (id == kEventFirmwareQuestion && dialogKind != DIALOG_FIRMWARE) {
        dialogKind = DIALOG_FIRMWARE;
        showFwUpgradeDialog();
    }
    return 0;
}

}  // namespace

void showFwUpgradeDialog(void)
{
    fwDialogShown = true;
    UI_LOG_INFO("[%s][%d]:show_firmware upgrade dialog\n");
    if (dialogWindow() != nullptr) {
        lite_set_window_background(dialogWindow(), &Colors[PALETTE_BLACK]);
    }
    char version[20];
    char text[100];
    // version is used twice: the first text must be formatted before getNewFwVersion overwrites
    // it.
    getFwVersion(version);
    snprintf(text, sizeof text, "Current Software Version: %s", version);
    if (fwCurrentVersionLabel != nullptr) {
        vek_lite_set_label_text_by_str(fwCurrentVersionLabel, text);
    }
    getNewFwVersion(version);
    // Only the new version gets the V0.0. prefix here: a string of 12 becomes V0.0.12.
    snprintf(text, sizeof text, "New software version: V0.0.%s", version);
    if (fwNewVersionLabel != nullptr) {
        vek_lite_set_label_text_by_str(fwNewVersionLabel, text);
    }
    showWidgets(1);
    if (dialogWindow() != nullptr) {
        lite_draw_box(dialogWindow()->box, nullptr, DFB_TRUE);
    }
    // Last, so the window turns visible with its texts already drawn.
    setOpacity(kOpaque);
}

void hideFwUpgrade(void)
{
    showWidgets(0);
}

int is_dialog_active(void)
{
    return dialogKind != DIALOG_NONE ? 1 : 0;
}

void cancel_dialog(void)
{
    UI_LOG_INFO("[%s][%d]:Entering %s\n", "cancel_dialog");
    if (dialogKind == DIALOG_FIRMWARE) {
        closeQuestion();
    }
    setOpacity(kTransparent);
    dialogKind = DIALOG_NONE;
}

int initDialogAct(activity_t* activity)
{
    return pageInit(activity, prepareDialogActivity, {onCreate, nullptr, nullptr, nullptr, onExit, onEvent});
}
