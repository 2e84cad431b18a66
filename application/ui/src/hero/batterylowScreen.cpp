// The key-battery-low overlay: a warning with one OK button.
#include "batterylowScreen.h"

#include "activity_prepare.h"
#include "box_geometry.h"
#include "lang_lookup.h"
#include "overlay_parts.h"
#include "overlay_requests.h"
#include "page_base.h"
#include "picture_path.h"
#include "screen_slots.h"
#include "ui_log.h"
#include "vehicle_predicates.h"
#include "warning_overlay.h"

#include <lite/box.h>
#include <lite/label.h>

// Puts up a warning with a picture, a title, a message and one OK button; most of the work is done
// by the shared warning-overlay code from the description in overlay. What is left here is the
// text pass, which picks the message variant, sizes and shifts the labels and redraws. It runs on
// a coding event and is also handed to the overlay as its text callback.
activity_t batterylowAct;

namespace {

constexpr const char* kTag = "batterylowScreen";
// The message box holds three lines and a little room.
constexpr int kMessageLines = 3;
constexpr int kMessageSlack = 4;

constexpr auto kBattery = picturePath("overlay_battery.png");
const OverlayButtonLook kOk = {"LS_BATTERYLOW_OK", kOverlayOkImages, battery_low_ok};

const PageRegistration kRegistrations[] = {{EC_RKE, UR_CODING}};

// No handler table: the texts take the page mutex themselves, after the
// font size is read.
PageBase page = makePageBase(kTag, kRegistrations, batterylow_screen_event_notify);

void setTexts();

WarningOverlay overlay = {"batterylow", &page, kBattery, {0, 0, 240, 90}, {0, 238, 240, 61}, kOk,
                          WARNING_DUMP_PICTURE_ONLY, setBatteryLowShown, setTexts};

void moveToTextX(LiteLabel* label)
{
    if (label != nullptr) {
        // Moves the label sideways alone: y is read back from its box.
        utilSetLiteBoxPosition(LITE_BOX(label), kWarningTextX, LITE_BOX(label)->rect.y);
    }
}

void setTexts()
{
    // The tag is chosen once, because the text and the font size that gives the box its height
    // have to belong to the same message.
    const char* message = is_rcp_assembled() ? "LS_BATTERYLOW_MSG_RCP" : "LS_BATTERYLOW_MSG";
    const int fontSize = get_lang_font_size_by_tag(message);
    const PageLock lock(&page);
    warningSetLabels(&overlay, "LS_BATTERYLOW", message);
    if (overlay.message != nullptr) {
        // The height follows the font size: at size 20, for example, it is 3 * 20 + 4 = 64 px.
        utilSetLiteBoxSize(LITE_BOX(overlay.message), LITE_BOX(overlay.message)->rect.w,
                           kMessageLines * fontSize + kMessageSlack);
    }
    moveToTextX(overlay.title);
    moveToTextX(overlay.message);
    overlaySetButtonTexts(overlay.okButton, kOk.tag);
    warningRedraw(&overlay);
}

}  // namespace

int initBatteryLowAct(activity_t* activity)
{
    return warningOverlayInit<overlay>(activity, prepareBatteryLowActivity);
}

int batterylow_screen_event_notify(void*, uint32_t type, uint32_t action, intptr_t)
{
    // A coding event before initialisation is ignored; the return value is 0 either way.
    if (type == EC_RKE && action == UR_CODING && page.isInitialised != 0) {
        setTexts();
    }
    return 0;
}

void battery_low_ok(LiteTextButton*, void*)
{
    UI_LOG_DEBUG("[%s][%d]:Enter %s\n", __func__);
    stopBatteryLowActivity(0);
}

void batterylowDumpContent(void)
{
    warningDump(&overlay);
}
