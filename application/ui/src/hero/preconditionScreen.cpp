// The pre-conditioning screen (UI state 30): an overlay telling why the
// vehicle cannot pre-condition now (low fuel, low charge, not enough energy,
// an error), by the vehicle's climate request status, with an OK button that
// closes it.
#include "preconditionScreen.h"

#include "activity_prepare.h"
#include "font_by_tag.h"
#include "im_request_table.h"
#include "lang_label.h"
#include "lang_lookup.h"
#include "lang_widgets.h"
#include "overlay_parts.h"
#include "overlay_requests.h"
#include "page_base.h"
#include "page_dump.h"
#include "page_slots.h"
#include "pages.h"
#include "palette.h"
#include "picture_path.h"
#include "ui_log.h"

#include <lite/box.h>
#include <lite/image.h>
#include <lite/label.h>
#include <lite/text_button.h>

// Picks a headline and two lines of explanation from a table by the climate status and shows them
// until OK is pressed. A single refresh, updateTexts, serves both the start and the coding and
// climate events: it sets the texts, redraws the window and writes the dump. onStart registers the
// page, refreshes under the page mutex and then asks for an update of the same two actions. onStop
// only ends the registration, so the widgets stay as they are.
activity_t preconditionAct;

namespace {

constexpr auto kBackgroundImage = picturePath("overlay_bg.png");
constexpr auto kButtonImage = picturePath("ok_cancel_btn.png");
constexpr auto kButtonPressedImage = picturePath("ok_cancel_btn_pressed.png");
constexpr const char* kOkTag = "LS_AIR_COND_OK";
// The caption's font is read under this tag, as the product names it.
constexpr const char* kOkFontTag = "iLS_AIR_COND_OK";

const DFBRectangle kScreenRect{0, 0, 240, 320};
const DFBRectangle kOkRect{0, 219, 240, 91};
constexpr int kDefaultFontSize = 16;

// One climate status and the three string tags shown for it. updateTexts takes the first row that
// matches, so a status should appear only once.
struct Reason {
    uint32_t status;
    const char* headline;
    const char* first;
    const char* second;
};
// Statuses 4 and 5 share their texts on purpose of the table alone; a status without a row, such
// as 0 or 6, changes none of the three labels.
constexpr Reason kReasons[] = {
    {1, "LS_AIR_COND_HINT", "LS_AIR_COND_TEXT_HINT_FL_1", "LS_AIR_COND_TEXT_HINT_FL_2"},
    {2, "LS_AIR_COND_HINT", "LS_AIR_COND_TEXT_HINT_SOC_1", "LS_AIR_COND_TEXT_HINT_SOC_2"},
    {3, "LS_AIR_COND_ENERGY", "LS_AIR_COND_TEXT_HINT_ENERGY_1", "LS_AIR_COND_TEXT_HINT_ENERGY_2"},
    {4, "LS_AIR_COND_ERROR", "LS_AIR_COND_TEXT_ERROR_1", "LS_AIR_COND_TEXT_ERROR_2"},
    {5, "LS_AIR_COND_ERROR", "LS_AIR_COND_TEXT_ERROR_1", "LS_AIR_COND_TEXT_ERROR_2"},
};

struct Widgets {
    LiteImage* background;
    LiteLabel* headline;
    LiteLabel* first;
    LiteLabel* second;
    LiteTextButton* ok;
};

// Starts zeroed, so a button that could not be made stays null, which setOkCaption and dump check
// for.
Widgets w{};
// The overlay's window, kept when the page is set up.
LiteWindow* window = nullptr;

int precondition_screen_event_notify(void*, uint32_t type, uint32_t action, intptr_t argument);
void onVehicleData(intptr_t);

const PageRegistration kRegistrations[] = {{EC_RKE, UR_CODING | UR_CLIMA}};
// Both actions lead to the same refresh: a coding change needs the texts in the new language, a
// climate change may need another row of kReasons.
const PageHandler kHandlers[] = {
    {EC_RKE, UR_CODING, PAGE_ALWAYS, onVehicleData},
    {EC_RKE, UR_CLIMA, PAGE_ALWAYS, onVehicleData},
};
PageBase page = makePageBase("precondition", kRegistrations, kHandlers, precondition_screen_event_notify);

void logStep(const char* step)
{
    UI_LOG_INFO("[%s][%d]:precondition %s\n", step);
}

void dump()
{
    const PageDumpLock dumping = pageDumpStart(PAGE_DUMP_OVERLAY_ONLY);
    pageDumpLabel(&page, w.headline);
    pageDumpLabel(&page, w.first);
    pageDumpLabel(&page, w.second);
    // Without a button or a string id an empty string is logged, so the dump still makes its
    // fourth entry.
    const char* sid = w.ok != nullptr ? lite_get_text_button_sid(w.ok) : nullptr;
    pageLog(&page, sid != nullptr ? sid : "");
}

void setOkCaption()
{
    if (w.ok == nullptr) {
        return;
    }
    // The font is looked up under kOkFontTag but its size under kOkTag, so a change to the
    // caption's look may concern both tags.
    lite_set_text_button_font(w.ok, get_lang_font_by_tag(kOkFontTag), LITE_FONT_PLAIN,
                              get_lang_font_size_by_tag(kOkTag), DFFA_NONE);
    vek_lite_set_text_button_caption_by_id(w.ok, kOkTag);
    lite_set_text_button_color(w.ok, &Colors[PALETTE_WHITE]);
}

void updateTexts()
{
    // Read once, so all three labels come from the same row even if the status changes meanwhile.
    // Status 3, for example, gives the ENERGY headline and its two lines.
    const uint32_t status = climateStatus();
    for (const Reason& r : kReasons) {
        if (r.status == status) {
            setup_label_by_tag(w.headline, r.headline);
            setup_label_by_tag_color(w.first, r.first, &Colors[PALETTE_BLUE]);
            setup_label_by_tag_color(w.second, r.second, &Colors[PALETTE_BLUE]);
            break;
        }
    }
    // Runs whether or not a row matched: after a coding change the caption, the redraw and the
    // dump are needed even when the reason's labels stay as they were.
    setOkCaption();
    if (window != nullptr) {
        lite_draw_box(window->box, nullptr, DFB_TRUE);
    }
    dump();
}

void onVehicleData(intptr_t)
{
    updateTexts();
}

int precondition_screen_event_notify(void*, uint32_t type, uint32_t action, intptr_t argument)
{
    return pageHandleEvent(&page, type, action, argument);
}

void onOk(LiteTextButton*, void*)
{
    UI_LOG_INFO("[%s][%d]:Enter %s\n", "precondition_ok");
    stopPreconditionActivity(0);
}

LiteLabel* newLabel(LiteBox* box)
{
    LiteLabel* label = nullptr;
    // A label that cannot be made is returned as null, and build stores it as such.
    return lite_new_label(box, &kScreenRect, nullptr, kDefaultFontSize, &label) == DFB_OK ? label : nullptr;
}

void build(activity_t* activity)
{
    // Covers a build that runs before initPreconditionAct has stored the window.
    if (window == nullptr) {
        window = activity->window;
    }
    LiteBox* box = window->box;
    w.background = vek_lite_new_image(box, kScreenRect, kBackgroundImage);
    w.headline = newLabel(box);
    w.first = newLabel(box);
    w.second = newLabel(box);
    // The pictures, the caption and the press callback are set only on a button that was really
    // made. The highlighted state shares the normal picture, so only a press changes the look.
    if (lite_new_text_button(box, &kOkRect, nullptr, nullptr, &w.ok) == DFB_OK) {
        vek_lite_set_text_button_image(w.ok, LITE_BS_PRESSED, kButtonPressedImage);
        vek_lite_set_text_button_image(w.ok, LITE_BS_HILITE, kButtonImage);
        vek_lite_set_text_button_image(w.ok, LITE_BS_NORMAL, kButtonImage);
        setOkCaption();
        lite_on_text_button_press(w.ok, onOk, nullptr);
    }
}

int onCreate(int, activity_t* activity)
{
    logStep("onCreate");
    return pageCreateUnregistered(&page, activity, build);
}

void onStart(activity_t* activity)
{
    logStep("onStart");
    pageRegister(&page, activity);
    {
        // The inner block releases the page mutex before the calls below, which reach beyond this
        // page.
        const PageLock lock(&page);
        updateTexts();
    }
    setPreconditionShown(1);
    // Asked after pageRegister and for the same actions, so the handlers are already in place for
    // whatever the request brings.
    update_ui_info_request(static_cast<update_request_action_t>(UR_CODING | UR_CLIMA));
}

void onStop(activity_t*)
{
    logStep("onStop");
    pageUnregister(&page);
}

int onEvent(int id, void*)
{
    return overlayClearPressed(id, {w.ok});
}

}  // namespace

int initPreconditionAct(activity_t* activity)
{
    const int result = pageInit(activity, preparePreconditionActivity,
                                {onCreate, nullptr, onStart, onStop, nullptr, onEvent});
    window = activity->window;
    return result;
}
