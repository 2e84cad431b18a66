#include "batterylowScreen.h"

#include "activity_prepare.h"
#include "box_geometry.h"
#include "info_manager_slots.h"
#include "lang_label.h"
#include "lang_lookup.h"
#include "lang_widgets.h"
#include "overlay_requests.h"
#include "page_base.h"
#include "page_dump.h"
#include "ui_log.h"
#include "vehicle_predicates.h"

#include <lite/box.h>
#include <lite/label.h>

activity_t batterylowAct;

namespace {

constexpr const char* kTag = "batterylowScreen";
constexpr const char* kOkTag = "LS_BATTERYLOW_OK";
constexpr int kTextWidth = 200;
constexpr int kTextX = 20;
// The message box holds three lines and a little room.
constexpr int kMessageLines = 3;
constexpr int kMessageSlack = 4;
constexpr int kWhite = 1;
constexpr int kGrey = 9;
constexpr DFBFontAttributes kFontAttributes = static_cast<DFBFontAttributes>(0x80);

const DFBRectangle kBackgroundBox{0, 0, 240, 320};
const DFBRectangle kBatteryBox{0, 0, 240, 90};
const DFBRectangle kOkBox{0, 238, 240, 61};
const DFBRectangle kEmptyBox{0, 0, 0, 0};
const char* const kOkImages[3] = {"/usr/local/share/zol/image/button_standard.png",
                                  "/usr/local/share/zol/image/button_standard_pressed.png",
                                  "/usr/local/share/zol/image/button_standard.png"};

LiteWindow* window;
LiteImage* batteryImage;
LiteLabel* titleLabel;
LiteLabel* messageLabel;
LiteTextButton* okButton;

const PageRegistration kRegistrations[] = {{EC_RKE, UR_CODING}};

// No handler table: the texts take the page mutex themselves, after the
// font size is read.
PageBase page{kTag, kRegistrations, 1, nullptr, 0, batterylow_screen_event_notify, nullptr, 0, 0,
              PTHREAD_MUTEX_INITIALIZER};

InfoManager* im()
{
    return getInfoManager();
}

void setOkTexts()
{
    if (okButton != nullptr) {
        lite_set_text_button_font(okButton, get_lang_font_by_tag(kOkTag), LITE_FONT_PLAIN,
                                  get_lang_font_size_by_tag(kOkTag), kFontAttributes);
        lite_set_text_button_caption(okButton, get_lang_str_by_tag(kOkTag));
    }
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
    pthread_mutex_lock(&page.mutex);
    setup_label_by_tag_width(titleLabel, "LS_BATTERYLOW", kTextWidth);
    setup_label_by_tag_color_width(messageLabel, message, &Colors[kGrey], kTextWidth);
    if (messageLabel != nullptr) {
        utilSetLiteBoxSize(LITE_BOX(messageLabel), LITE_BOX(messageLabel)->rect.w,
                           kMessageLines * fontSize + kMessageSlack);
    }
    moveToTextX(titleLabel);
    moveToTextX(messageLabel);
    setOkTexts();
    if (window != nullptr) {
        lite_draw_box(window->box, nullptr, DFB_TRUE);
    }
    pthread_mutex_unlock(&page.mutex);
}

LiteLabel* newLabel(LiteBox* parent)
{
    LiteLabel* label = nullptr;
    lite_new_label(parent, &kEmptyBox, nullptr, kDefaultFontSize, &label);
    return label;
}

LiteTextButton* newOkButton(LiteBox* parent)
{
    LiteTextButton* button = nullptr;
    if (lite_new_text_button(parent, &kOkBox, get_lang_str_by_tag(kOkTag), nullptr, &button) != DFB_OK) {
        return nullptr;
    }
    for (int state = 0; state < 3; ++state) {
        lite_set_text_button_image(button, state, kOkImages[state]);
    }
    lite_set_text_button_color(button, &Colors[kWhite]);
    lite_on_text_button_press(button, battery_low_ok, nullptr);
    return button;
}

void buildWidgets(activity_t* activity)
{
    LiteBox* box = activity->window->box;
    vek_lite_new_image(box, kBackgroundBox, "/usr/local/share/zol/image/background_overlay.png");
    batteryImage = vek_lite_new_image(box, kBatteryBox, "/usr/local/share/zol/image/overlay_battery.png");
    titleLabel = newLabel(box);
    messageLabel = newLabel(box);
    okButton = newOkButton(box);
    setOkTexts();
}

int onCreate(int, activity_t* activity)
{
    UI_LOG_DEBUG("[%s][%d]:batterylow %s\n", "onCreate");
    if (onCreateSanityCheck(activity) != 0) {
        return 1;
    }
    buildWidgets(activity);
    page.isInitialised = 1;
    return 0;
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

void onExit(activity_t*) {}

int onEvent(int id, void*)
{
    constexpr int kClearPressed = 14;
    if (id == kClearPressed && okButton != nullptr) {
        lite_set_text_button_state(okButton, 0);
    }
    return 0;
}

}  // namespace

int initBatteryLowAct(activity_t* activity)
{
    const int result = prepareBatteryLowActivity(activity);
    activity->onCreate = onCreate;
    activity->onStart = onStart;
    activity->onStop = onStop;
    activity->onExit = onExit;
    activity->onEvent = onEvent;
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
    pageDumpImage(&page, batteryImage);
    pageDumpLabel(&page, titleLabel);
    pageDumpLabel(&page, messageLabel);
}
