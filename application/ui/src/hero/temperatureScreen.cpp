// The temperature warning overlay: the thermometer, the warning and OK while allowed.
#include "temperatureScreen.h"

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
#include "statehandler.h"
#include "ui_log.h"

#include <lite/box.h>
#include <lite/label.h>

activity_t temperatureAct;

namespace {

constexpr const char* kTag = "temperatureScreen";
constexpr const char* kTitleTag = "LS_TEMPWARM";
constexpr const char* kMessageTag = "LS_TEMPWARM_MSG";
constexpr int kTextWidth = 200;
constexpr int kTextX = 20;
// Picture and texts share the room above the OK button: centred in it while
// they fit.
constexpr int kContentRoom = 250;
// At the higher level the key suspends this soon after the last input.
constexpr int kHigherLevelTimeoutS = 6;

const DFBRectangle kBackgroundBox{0, 0, 240, 320};
const DFBRectangle kThermoBox{0, 0, 240, 120};
const DFBRectangle kOkBox{0, 241, 240, 61};
const OverlayButtonLook kOk = {"LS_TEMPERATURE_OK", kOverlayOkImages, temperature_ok};

LiteWindow* window;
LiteImage* thermoImage;
LiteLabel* titleLabel;
LiteLabel* messageLabel;
LiteTextButton* okButton;

void setTexts(intptr_t = 0);

const PageRegistration kRegistrations[] = {{EC_RKE, UR_CODING}};
const PageHandler kHandlers[] = {{EC_RKE, UR_CODING, PAGE_ONCE_INITIALISED, setTexts}};

PageBase page = makePageBase(kTag, kRegistrations, kHandlers, temperature_screen_event_notify);

InfoManager* im()
{
    return getInfoManager();
}

// OK by the level the battery check has shown: none at the higher one,
// where the key is to cool down by suspending.
void applyLevel()
{
    if (im_slot<185>(im())() != 0) {
        statehandler_t* handler = get_statehandler();
        if (handler->setTimeout != nullptr) {
            handler->setTimeout(kHigherLevelTimeoutS);
        }
        if (okButton != nullptr) {
            lite_set_box_visible(LITE_BOX(okButton), 0);
        }
    } else if (im_slot<187>(im())() != 0 && okButton != nullptr) {
        overlaySetButtonFont(okButton, kOk.tag);
        vek_lite_set_text_button_caption_by_id(okButton, kOk.tag);
        lite_set_box_visible(LITE_BOX(okButton), 1);
    }
}

int boxHeight(LiteImage* image)
{
    return image != nullptr ? LITE_BOX(image)->rect.h : kThermoBox.h;
}

void layOut()
{
    if (titleLabel == nullptr || messageLabel == nullptr) {
        return;
    }
    const int title = get_lang_font_size_by_tag(kTitleTag) * lite_get_label_total_lines(titleLabel);
    const int message = get_lang_font_size_by_tag(kMessageTag) * lite_get_label_total_lines(messageLabel);
    const int picture = boxHeight(thermoImage);
    if (picture + title + message <= kContentRoom) {
        const int half = (kContentRoom - title - message - picture) / 2;
        if (thermoImage != nullptr) {
            utilSetLiteBoxPosition(LITE_BOX(thermoImage), 0, half);
        }
        utilSetLiteBoxPosition(LITE_BOX(titleLabel), kTextX, half + picture);
        utilSetLiteBoxPosition(LITE_BOX(messageLabel), kTextX, half + picture + title);
        UI_LOG_DEBUG("[%s][%d]:hPrimary:%d, hSecondary:%d, Y postion:%d", half, half + picture,
                     half + picture + title);
    } else {
        utilSetLiteBoxPosition(LITE_BOX(titleLabel), kTextX, picture);
        utilSetLiteBoxPosition(LITE_BOX(messageLabel), kTextX, picture + title);
    }
}

void setTexts(intptr_t)
{
    setup_label_by_tag_width(titleLabel, kTitleTag, kTextWidth);
    setup_label_by_tag_color_width(messageLabel, kMessageTag, &Colors[PALETTE_GREY], kTextWidth);
    applyLevel();
    layOut();
    if (window != nullptr) {
        lite_draw_box(window->box, nullptr, DFB_TRUE);
    }
}

void buildWidgets(activity_t* activity)
{
    LiteBox* box = activity->window->box;
    vek_lite_new_image(box, kBackgroundBox, "/usr/local/share/zol/image/background_overlay.png");
    thermoImage = vek_lite_new_image(box, kThermoBox, "/usr/local/share/zol/image/thermo_protection_03.png");
    titleLabel = overlayNewLabel(box);
    messageLabel = overlayNewLabel(box);
    okButton = overlayNewButton(box, kOkBox, kOk);
    overlaySetButtonFont(okButton, kOk.tag);
}

int onCreate(int, activity_t* activity)
{
    UI_LOG_DEBUG("[%s][%d]:temperature %s\n", "onCreate");
    return pageCreateUnregistered(&page, activity, buildWidgets);
}

void onStart(activity_t* activity)
{
    UI_LOG_DEBUG("[%s][%d]:temperature %s\n", "onStart");
    pageRegister(&page, activity);
    pageAppeared(&page);
    {
        const PageLock lock(&page);
        setTexts();
    }
    temperatureDumpContent();
}

void onStop(activity_t*)
{
    UI_LOG_DEBUG("[%s][%d]:temperature %s\n", "onStop");
    pageUnregister(&page);
    pageDisappeared(&page);
}

int onEvent(int id, void*)
{
    return overlayClearPressed(id, {okButton});
}

}  // namespace

int initTemperatureAct(activity_t* activity)
{
    const int result =
        pageInit(activity, prepareTemperatureActivity, {onCreate, nullptr, onStart, onStop, nullptr, onEvent});
    window = activity->window;
    return result;
}

int temperature_screen_event_notify(void*, uint32_t type, uint32_t action, intptr_t argument)
{
    return pageHandleEvent(&page, type, action, argument);
}

void temperature_ok(LiteTextButton*, void*)
{
    UI_LOG_DEBUG("[%s][%d]:Enter %s\n", __func__);
    stopTemperatureActivity(0);
}

void temperatureDumpContent(void)
{
    const PageDumpLock dumping = pageDumpStart(PAGE_DUMP_OVERLAY_ONLY);
    pageDumpImage(&page, thermoImage);
    pageDumpTextButtonFace(&page, okButton);
    pageDumpLabel(&page, titleLabel);
    pageDumpLabel(&page, messageLabel);
}
