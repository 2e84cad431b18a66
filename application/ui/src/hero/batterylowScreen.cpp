// The key-battery-low overlay: a warning with one OK button.
#include "batterylowScreen.h"

#include "activity_prepare.h"
#include "box_geometry.h"
#include "info_manager_slots.h"
#include "lang_label.h"
#include "lang_lookup.h"
#include "lang_widgets.h"
#include "overlay_parts.h"
#include "overlay_requests.h"
#include "page_base.h"
#include "page_dump.h"
#include "palette.h"
#include "ui_log.h"
#include "vehicle_predicates.h"

#include <lite/box.h>
#include <lite/label.h>

activity_t batterylowAct;

namespace {

constexpr const char* kTag = "batterylowScreen";
constexpr int kTextWidth = 200;
constexpr int kTextX = 20;
// The message box holds three lines and a little room.
constexpr int kMessageLines = 3;
constexpr int kMessageSlack = 4;

const DFBRectangle kBackgroundBox{0, 0, 240, 320};
const DFBRectangle kBatteryBox{0, 0, 240, 90};
const DFBRectangle kOkBox{0, 238, 240, 61};
const OverlayButtonLook kOk = {"LS_BATTERYLOW_OK", kOverlayOkImages, battery_low_ok};

LiteWindow* window;
LiteImage* batteryImage;
LiteLabel* titleLabel;
LiteLabel* messageLabel;
LiteTextButton* okButton;

const PageRegistration kRegistrations[] = {{EC_RKE, UR_CODING}};

// No handler table: the texts take the page mutex themselves, after the
// font size is read.
PageBase page = makePageBase(kTag, kRegistrations, batterylow_screen_event_notify);

InfoManager* im()
{
    return getInfoManager();
}

void moveToTextX(LiteLabel* label)
{
    if (label != nullptr) {
        utilSetLiteBoxPosition(LITE_BOX(label), kTextX, LITE_BOX(label)->rect.y);
    }
}

void setTexts()
{
    const char* message = is_rcp_assembled() ? "LS_BATTERYLOW_MSG_RCP" : "LS_BATTERYLOW_MSG";
    const int fontSize = get_lang_font_size_by_tag(message);
    const PageLock lock(&page);
    setup_label_by_tag_width(titleLabel, "LS_BATTERYLOW", kTextWidth);
    setup_label_by_tag_color_width(messageLabel, message, &Colors[PALETTE_GREY], kTextWidth);
    if (messageLabel != nullptr) {
        utilSetLiteBoxSize(LITE_BOX(messageLabel), LITE_BOX(messageLabel)->rect.w,
                           kMessageLines * fontSize + kMessageSlack);
    }
    moveToTextX(titleLabel);
    moveToTextX(messageLabel);
    overlaySetButtonTexts(okButton, kOk.tag);
    if (window != nullptr) {
        lite_draw_box(window->box, nullptr, DFB_TRUE);
    }
}

void buildWidgets(activity_t* activity)
{
    LiteBox* box = activity->window->box;
    vek_lite_new_image(box, kBackgroundBox, "/usr/local/share/zol/image/background_overlay.png");
    batteryImage = vek_lite_new_image(box, kBatteryBox, "/usr/local/share/zol/image/overlay_battery.png");
    titleLabel = overlayNewLabel(box);
    messageLabel = overlayNewLabel(box);
    okButton = overlayNewButton(box, kOkBox, kOk);
    overlaySetButtonTexts(okButton, kOk.tag);
}

int onCreate(int, activity_t* activity)
{
    UI_LOG_DEBUG("[%s][%d]:batterylow %s\n", "onCreate");
    return pageCreateUnregistered(&page, activity, buildWidgets);
}

void onStart(activity_t* activity)
{
    UI_LOG_DEBUG("[%s][%d]:batterylow %s\n", "onStart");
    im_slot<190>(im())(1);
    pageRegister(&page, activity);
    pageAppeared(&page);
    setTexts();
    batterylowDumpContent();
}

void onStop(activity_t*)
{
    UI_LOG_DEBUG("[%s][%d]:batterylow %s\n", "onStop");
    pageUnregister(&page);
    pageDisappeared(&page);
    im_slot<190>(im())(0);
}

int onEvent(int id, void*)
{
    return overlayClearPressed(id, {okButton});
}

}  // namespace

int initBatteryLowAct(activity_t* activity)
{
    const int result =
        pageInit(activity, prepareBatteryLowActivity, {onCreate, nullptr, onStart, onStop, nullptr, onEvent});
    window = activity->window;
    return result;
}

int batterylow_screen_event_notify(void*, uint32_t type, uint32_t action, intptr_t)
{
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
    const PageDumpLock dumping = pageDumpStart(PAGE_DUMP_OVERLAY_ONLY);
    pageDumpImage(&page, batteryImage);
    pageDumpLabel(&page, titleLabel);
    pageDumpLabel(&page, messageLabel);
}
