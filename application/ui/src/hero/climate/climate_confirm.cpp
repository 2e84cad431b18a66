// The confirmation overlay of the climate pages: built, shown, texted and taken down alike on each.
#include "climate_confirm.h"

#include "box_geometry.h"
#include "climate_images.h"
#include "climate_widgets.h"
#include "font_by_tag.h"
#include "lang_label.h"
#include "lang_lookup.h"
#include "lang_widgets.h"
#include "palette.h"
#include "ui_log.h"
#include "widget_ops.h"

#include <lite/box.h>
#include <lite/window.h>

namespace {

using namespace climate_images;

// Builds and runs a confirmation that a page lays over itself, taking places, captions and
// callbacks from the page's ClimateConfirmLook. climateConfirmBuild has to come first, as it
// stores the look that showing, text layout and redrawing go through. Showing and hiding both pass
// through climateConfirmShow, which keeps the widgets, the page's makeWay and the shown flag in
// step. The ClimateConfirm and its look have to outlive the buttons, because the cancel button
// holds a pointer to the former.
constexpr const char* kCancelTag = "LS_AC_LABEL_CANCEL_BUTTON";
constexpr int kTextFontSize = 22;
const DFBRectangle kScreenRect{0, 0, 240, 320};

void redraw(const ClimateConfirm* confirm)
{
    const activity_t* activity = confirm->look->activity;
    if (activity != nullptr && activity->window != nullptr) {
        lite_draw_box(activity->window->box, nullptr, DFB_TRUE);
    }
}

void onCancel(LiteTextButton*, void* data)
{
    ClimateConfirm* confirm = static_cast<ClimateConfirm*>(data);
    // Hidden first and redrawn second, so that the page is drawn without the overlay.
    climateConfirmShow(confirm, false);
    redraw(confirm);
}

void setCaption(LiteTextButton* button, const char* caption, const char* font)
{
    if (button == nullptr) {
        return;
    }
    // A null caption leaves the button's text alone, while the font is still set from the font
    // tag.
    if (caption != nullptr) {
        vek_lite_set_text_button_caption_by_id(button, caption);
    }
    updateTextFontTypeByTag(LITE_BOX(button), font);
}

}  // namespace

LiteTextButton* climateNewConfirmButton(LiteBox* box, const DFBRectangle& rect, const char* caption, const char* font,
                                        LiteTextButtonPressFunc press)
{
    LiteTextButton* button = climate_widgets::newTextButton(box, rect, kButton, kButtonPressed);
    setCaption(button, caption, font);
    if (button != nullptr) {
        lite_on_text_button_press(button, press, nullptr);
    }
    return button;
}

void climateConfirmBuild(ClimateConfirm* confirm, const ClimateConfirmLook* look, LiteBox* box)
{
    *confirm = ClimateConfirm{};
    // Has to be set before the climateConfirmShow at the end of the build, which reads
    // enableWhileShown and makeWay through it.
    confirm->look = look;
    confirm->background = vek_lite_new_image(box, kScreenRect, kOverlayBackground);
    confirm->primary = climate_widgets::newLabel(box, look->text, kTextFontSize);
    if (look->twoTexts) {
        // Without twoTexts, secondary keeps the null from the reset above; climateConfirmSetText,
        // which touches only the primary, is the text function for that case.
        confirm->secondary = climate_widgets::newLabel(box, look->text, kTextFontSize);
    }
    confirm->confirmButton =
        climateNewConfirmButton(box, look->confirm, look->confirmCaption, look->confirmFont, look->onConfirm);
    confirm->cancelButton = climate_widgets::newTextButton(box, look->cancel, kCancelButton, kCancelButtonPressed);
    setCaption(confirm->cancelButton, kCancelTag, kCancelTag);
    if (confirm->cancelButton != nullptr) {
        lite_on_text_button_press(confirm->cancelButton, onCancel, confirm);
    }
    // This also calls makeWay(false), so a page's callback already runs once during the build.
    climateConfirmShow(confirm, false);
}

void climateConfirmShow(ClimateConfirm* confirm, bool shown)
{
    confirm->shown = shown ? 1 : 0;
    setVisible(confirm->background, shown);
    setVisible(confirm->primary, shown);
    setVisible(confirm->secondary, shown);
    for (LiteTextButton* button : {confirm->confirmButton, confirm->cancelButton}) {
        if (button == nullptr) {
            continue;
        }
        setVisible(LITE_BOX(button), shown);
        if (confirm->look->enableWhileShown) {
            lite_enable_text_button(button, shown ? 1 : 0);
        }
    }
    if (confirm->look->makeWay != nullptr) {
        confirm->look->makeWay(shown);
    }
}

bool climateConfirmBack(ClimateConfirm* confirm)
{
    // False tells the caller that no overlay was up and that nothing was changed.
    if (confirm->shown == 0) {
        return false;
    }
    climateConfirmShow(confirm, false);
    redraw(confirm);
    return true;
}

void climateConfirmSetTexts(ClimateConfirm* confirm, const ClimateConfirmTexts& texts)
{
    // Both texts are set before anything is measured, since the line counts below depend on the
    // text and its width.
    vek_setup_label_by_tag_color_width_noPos(confirm->primary, texts.primary, &Colors[PALETTE_WHITE],
                                             kClimateConfirmTextWidth);
    vek_setup_label_by_tag_color_width_noPos(confirm->secondary, texts.secondary, &Colors[PALETTE_GREY],
                                             kClimateConfirmTextWidth);
    setCaption(confirm->confirmButton, texts.caption, texts.captionFont);
    const int hPrimary = get_lang_font_size_by_tag(texts.primaryMeasure) * lite_get_label_total_lines(confirm->primary);
    const int hSecondary =
        get_lang_font_size_by_tag(texts.secondaryMeasure) * lite_get_label_total_lines(confirm->secondary);
    // With font size 22, two primary and three secondary lines give 44 + 66 = 110 px, so top is
    // (198 - 110) / 2 = 44 and the secondary starts at 88. Heights adding up to more than 198
    // start at 0 instead of a negative y.
    const int top =
        hPrimary + hSecondary <= kClimateConfirmTextArea ? (kClimateConfirmTextArea - hPrimary - hSecondary) / 2 : 0;
    const int x = confirm->look->text.x;
    utilSetLiteBoxPosition(LITE_BOX(confirm->primary), x, top);
    utilSetLiteBoxPosition(LITE_BOX(confirm->secondary), x, top + hPrimary);
    UI_LOG_DEBUG("[%s][%d]:hPrimary:%d, hSecondary:%d, Y postion:%d", hPrimary, hSecondary, top);
}

void climateConfirmSetText(ClimateConfirm* confirm, const char* tag)
{
    LiteLabel* label = confirm->primary;
    if (label == nullptr) {
        return;
    }
    const DFBRectangle& box = confirm->look->text;
    // The width comes from the look's box here, not from kClimateConfirmTextWidth.
    vek_setup_label_by_tag_color_width_noPos(label, tag, &Colors[PALETTE_WHITE], box.w);
    utilSetLiteBox(LITE_BOX(label), box.x, box.y, box.w, box.h);
}

bool climateConfirmCoversTouch(const ClimateConfirm* confirm)
{
    // Asks the toolkit for the button's visibility and does not read shown; without a cancel
    // button the answer is false.
    return confirm->cancelButton != nullptr && lite_is_box_visible(LITE_BOX(confirm->cancelButton));
}

void climateConfirmUnpress(ClimateConfirm* confirm)
{
    for (LiteTextButton* button : {confirm->confirmButton, confirm->cancelButton}) {
        if (button != nullptr) {
            lite_set_text_button_state(button, LITE_BS_NORMAL);
        }
    }
}
