// The temperature warning overlay: the thermometer, the warning and OK while allowed.
#include "temperatureScreen.h"

#include "activity_prepare.h"
#include "box_geometry.h"
#include "lang_lookup.h"
#include "lang_widgets.h"
#include "overlay_parts.h"
#include "overlay_requests.h"
#include "page_base.h"
#include "picture_path.h"
#include "screen_slots.h"
#include "statehandler.h"
#include "ui_log.h"
#include "warning_overlay.h"

#include <lite/box.h>
#include <lite/label.h>

activity_t temperatureAct;

namespace {

constexpr const char* kTag = "temperatureScreen";
constexpr const char* kTitleTag = "LS_TEMPWARM";
constexpr const char* kMessageTag = "LS_TEMPWARM_MSG";
// Picture and texts share the room above the OK button: centred in it while
// they fit.
constexpr int kContentRoom = 250;
// At the higher level the key suspends this soon after the last input.
constexpr int kHigherLevelTimeoutS = 6;

constexpr auto kThermometer = picturePath("thermo_protection_03.png");
const DFBRectangle kThermoBox{0, 0, 240, 120};
const OverlayButtonLook kOk = {"LS_TEMPERATURE_OK", kOverlayOkImages, temperature_ok};

void retext(intptr_t);
void setTexts();

const PageRegistration kRegistrations[] = {{EC_RKE, UR_CODING}};
// Handled from initialisation on, even while the overlay is not shown, so its texts are already in
// the new language when it next appears.
const PageHandler kHandlers[] = {{EC_RKE, UR_CODING, PAGE_ONCE_INITIALISED, retext}};

PageBase page = makePageBase(kTag, kRegistrations, kHandlers, temperature_screen_event_notify);

// Ties the shared warning overlay code to this page: its picture and box, the OK button with
// temperature_ok as its action, and setTexts to fill in the labels.
WarningOverlay overlay = {"temperature", &page, kThermometer, kThermoBox, {0, 241, 240, 61}, kOk,
                          WARNING_DUMP_WITH_OK, nullptr, setTexts};

// OK by the level the battery check has shown: none at the higher one,
// where the key is to cool down by suspending.
void applyLevel()
{
    LiteTextButton* ok = overlay.okButton;
    // The higher level is tested first and wins if both are reported. If neither is, timeout and
    // button stay as they are.
    if (temperatureHigherLevelShown()) {
        statehandler_t* handler = get_statehandler();
        // Set apart from the button test below, so the short timeout applies even if the button
        // could not be made.
        if (handler->setTimeout != nullptr) {
            handler->setTimeout(kHigherLevelTimeoutS);
        }
        if (ok != nullptr) {
            lite_set_box_visible(LITE_BOX(ok), 0);
        }
    } else if (temperatureLowerLevelShown() && ok != nullptr) {
        overlaySetButtonFont(ok, kOk.tag);
        vek_lite_set_text_button_caption_by_id(ok, kOk.tag);
        lite_set_box_visible(LITE_BOX(ok), 1);
    }
}

int boxHeight(LiteImage* image)
{
    // Without a picture its planned height of 120 is used, so the texts keep the same place.
    return image != nullptr ? LITE_BOX(image)->rect.h : kThermoBox.h;
}

// Stacks picture, title and message using the line counts of the present texts. With a 120 px
// picture, a title of one 24 px line and a message of three 20 px lines the sum is 204; half of
// the remaining 46 is 23, so they start at 23, 143 and 167.
void layOut()
{
    LiteLabel* titleLabel = overlay.title;
    LiteLabel* messageLabel = overlay.message;
    LiteImage* thermoImage = overlay.pictureImage;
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
        utilSetLiteBoxPosition(LITE_BOX(titleLabel), kWarningTextX, half + picture);
        utilSetLiteBoxPosition(LITE_BOX(messageLabel), kWarningTextX, half + picture + title);
        UI_LOG_DEBUG("[%s][%d]:hPrimary:%d, hSecondary:%d, Y postion:%d", half, half + picture,
                     half + picture + title);
    } else {
        // Too tall to centre: the texts start right below the picture's height with no margin
        // shared out.
        utilSetLiteBoxPosition(LITE_BOX(titleLabel), kWarningTextX, picture);
        utilSetLiteBoxPosition(LITE_BOX(messageLabel), kWarningTextX, picture + title);
    }
}

// Under the page mutex.
void retext(intptr_t)
{
    // The order matters: the labels get their new texts first because layOut counts their lines,
    // and the redraw comes last to show the final positions.
    warningSetLabels(&overlay, kTitleTag, kMessageTag);
    applyLevel();
    layOut();
    warningRedraw(&overlay);
}

void setTexts()
{
    // retext expects the page mutex to be held. This path takes it itself, while retext as an
    // event handler already runs under it.
    const PageLock lock(&page);
    retext(0);
}

}  // namespace

int initTemperatureAct(activity_t* activity)
{
    return warningOverlayInit<overlay>(activity, prepareTemperatureActivity);
}

int temperature_screen_event_notify(void*, uint32_t type, uint32_t action, intptr_t argument)
{
    return pageHandleEvent(&page, type, action, argument);
}

void temperature_ok(LiteTextButton*, void*)
{
    UI_LOG_DEBUG("[%s][%d]:Enter %s\n", __func__);
    // Closes the overlay only; the level flags and the timeout are not touched here.
    stopTemperatureActivity(0);
}

void temperatureDumpContent(void)
{
    warningDump(&overlay);
}
