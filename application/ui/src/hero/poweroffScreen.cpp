// The power-off overlay: the question whether to switch the key off, with OK and Cancel.
#include "poweroffScreen.h"

#include "activity_prepare.h"
#include "box_geometry.h"
#include "lang_label.h"
#include "lang_lookup.h"
#include "lang_widgets.h"
#include "lockscreen_entry.h"
#include "overlay_parts.h"
#include "overlay_requests.h"
#include "page_base.h"
#include "pages.h"
#include "palette.h"
#include "picture_path.h"
#include "state.h"
#include "statehandler.h"
#include "ui_log.h"
#include "ui_state_class.h"
#include "vehicle_predicates.h"

#include <lite/box.h>
#include <lite/label.h>

// Asks before the key is switched off, and lends its window to the goodbye screen. The widgets are
// built hidden; onStart either shows them and lays out the texts or, when setShowGoodbey has set
// the flag, draws the goodbye screen instead. While the question is up, a coding change lays the
// texts out again and the back key is ignored until onStop. OK passes the decision to the state
// handler, while Cancel only asks for the activity to stop.
activity_t poweroffAct;

namespace {

constexpr const char* kTag = "poweroffScreen";
constexpr int kTextWidth = 200;
constexpr int kTextX = 20;
// The texts share the room above the OK button: centred in it while they
// fit, else from its top.
constexpr int kTextRoom = 198;

const DFBRectangle kBackgroundBox{0, 0, 240, 320};
const DFBRectangle kOkBox{0, 189, 240, 61};
// Starts at 243, while the OK box ends at 189 + 61 = 250, so the two boxes overlap by 7 rows.
const DFBRectangle kCancelBox{0, 243, 240, 61};
const OverlayButtonLook kOk = {"LS_POWEROFF_OK", kOverlayOkImages, power_menu_ok};
constexpr auto kCancelImage = picturePath("button_cancel.png");
constexpr auto kCancelPressedImage = picturePath("button_cancel_pressed.png");
constexpr const char* kCancelImages[3] = {kCancelImage, kCancelPressedImage, kCancelImage};
const OverlayButtonLook kCancel = {"LS_POWEROFF_CANCEL", kCancelImages, power_menu_cancel};

LiteWindow* window;
LiteImage* backgroundImage;
LiteLabel* titleLabel;
LiteLabel* messageLabel;
LiteTextButton* okButton;
LiteTextButton* cancelButton;
// Set by the goodbye request, taken by the next onStart.
bool showGoodbye;

// Declared ahead with a default argument: the handler table needs a function that takes an
// intptr_t, and setTextsLocked calls it without one.
void setTexts(intptr_t = 0);

const PageRegistration kRegistrations[] = {{EC_RKE, UR_CODING}};
const PageHandler kHandlers[] = {{EC_RKE, UR_CODING, PAGE_ONCE_INITIALISED, setTexts}};

PageBase page = makePageBase(kTag, kRegistrations, kHandlers, poweroff_screen_event_notify);

const char* messageTag()
{
    return is_rcp_assembled() ? "LS_POWEROFF_MSG_RCP" : "LS_POWEROFF_MSG";
}

template <typename Widget>
void show(Widget* widget, bool visible)
{
    // A widget that has not been built is null and is passed over.
    if (widget != nullptr) {
        lite_set_box_visible(LITE_BOX(widget), visible ? 1 : 0);
    }
}

void showWidgets(bool visible)
{
    show(titleLabel, visible);
    show(messageLabel, visible);
    show(okButton, visible);
    show(cancelButton, visible);
}

void setTexts(intptr_t)
{
    // Asked once per layout, so the text and the font size that gives its height belong to the
    // same tag.
    const char* message = messageTag();
    setup_label_by_tag_width(titleLabel, "LS_POWEROFF", kTextWidth);
    setup_label_by_tag_color_width(messageLabel, message, &Colors[PALETTE_GREY], kTextWidth);
    // Lines can be counted only after the text is wrapped to kTextWidth, so both labels are set up
    // before either is measured. A height is font size times lines: size 24 on one line gives 24,
    // size 20 on three lines gives 60.
    const int titleHeight = get_lang_font_size_by_tag("LS_POWEROFF") * lite_get_label_total_lines(titleLabel);
    const int messageHeight = get_lang_font_size_by_tag(message) * lite_get_label_total_lines(messageLabel);
    if (titleHeight + messageHeight <= kTextRoom) {
        // With heights of 24 and 60, half is (198 - 84) / 2 = 57: the title goes to 57 and the
        // message to 81. An odd remainder loses a pixel to the integer division.
        const int half = (kTextRoom - titleHeight - messageHeight) / 2;
        utilSetLiteBoxPosition(LITE_BOX(titleLabel), kTextX, half);
        utilSetLiteBoxPosition(LITE_BOX(messageLabel), kTextX, half + titleHeight);
        UI_LOG_DEBUG("[%s][%d]:hPrimary:%d, hSecondary:%d, Y postion:%d", titleHeight, messageHeight,
                     half + titleHeight);
    } else {
        // Centring would put the title above the window here: 210 rows of text would make half -6.
        utilSetLiteBoxPosition(LITE_BOX(titleLabel), kTextX, 0);
        utilSetLiteBoxPosition(LITE_BOX(messageLabel), kTextX, titleHeight);
    }
    overlaySetButtonTexts(okButton, kOk.tag);
    overlaySetButtonTexts(cancelButton, kCancel.tag);
    if (window != nullptr) {
        lite_draw_box(window->box, nullptr, DFB_TRUE);
    }
}

// The caller holds the page mutex, as onStart does through its PageLock.
void setTextsLocked()
{
    setTexts();
}

LiteTextButton* newButton(LiteBox* parent, const DFBRectangle& box, const OverlayButtonLook& look)
{
    LiteTextButton* button = overlayNewButton(parent, box, look);
    overlaySetButtonTexts(button, look.tag);
    return button;
}

// The widgets are built hidden: onStart shows them unless it draws the
// goodbye screen.
void build(activity_t* activity)
{
    LiteBox* box = activity->window->box;
    backgroundImage = vek_lite_new_image(box, kBackgroundBox, picturePath("background_overlay.png"));
    titleLabel = overlayNewLabel(box);
    messageLabel = overlayNewLabel(box);
    okButton = newButton(box, kOkBox, kOk);
    cancelButton = newButton(box, kCancelBox, kCancel);
    showWidgets(false);
}

int onCreate(int, activity_t* activity)
{
    return pageCreateUnregistered(&page, activity, build);
}

void onStart(activity_t* activity)
{
    // The goodbye stage returns before the page is registered, so no coding change can redraw the
    // question over it. Clearing the flag makes it good for one start only.
    if (showGoodbye) {
        showWidgets(false);
        ui_goodbye_screen();
        showGoodbye = false;
        return;
    }
    pageRegister(&page, activity);
    uiCtl_t* ctl = getUiControlObj();
    // The back key would close the question behind the user's back.
    setUiFlag(ctl, UI_FLAG_BACK_KEY_IGNORED);
    if (ctl->current != nullptr && isMainHero(ctl->current->back)) {
        setPowerOffBackground();
    }
    renewInactivityTimer();
    showWidgets(true);
    pageAppeared(&page);
    // Held to the end of onStart, so the layout cannot mix with other work done under the page
    // mutex.
    const PageLock lock(&page);
    setTextsLocked();
}

void onStop(activity_t*)
{
    // Unregistered first, so no coding event lays out and redraws the texts while they are being
    // hidden.
    pageUnregister(&page);
    clearUiFlag(getUiControlObj(), UI_FLAG_BACK_KEY_IGNORED);
    showWidgets(false);
    pageDisappeared(&page);
}

int onEvent(int id, void*)
{
    return overlayClearPressed(id, {okButton, cancelButton});
}

}  // namespace

int initPowerOffAct(activity_t* activity)
{
    // The callbacks go by position: the second and fifth, for the coming appearance and the exit,
    // are null because this page has nothing to do there.
    const int result =
        pageInit(activity, preparePowerOffActivity, {onCreate, nullptr, onStart, onStop, nullptr, onEvent});
    window = activity->window;
    return result;
}

void setShowGoodbey(int flag)
{
    showGoodbye = flag != 0;
}

int poweroff_screen_event_notify(void*, uint32_t type, uint32_t action, intptr_t argument)
{
    return pageHandleEvent(&page, type, action, argument);
}

void power_menu_ok(LiteTextButton*, void*)
{
    UI_LOG_DEBUG("[%s][%d]:Enter %s\n", __func__);
    statehandler_t* handler = get_statehandler();
    // The request is set before nothing() is called on the handler. The activity is not stopped
    // here; only the question's widgets disappear.
    handler->setPowerOffRequired();
    handler->nothing();
    showWidgets(false);
}

void power_menu_cancel(LiteTextButton*, void*)
{
    UI_LOG_DEBUG("[%s][%d]:Enter %s\n", __func__);
    stopPowerOffActivity(0);
}
