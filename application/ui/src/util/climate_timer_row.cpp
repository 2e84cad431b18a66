// The widgets of one climate-timer row and the place of its weekday text.
#include "box_geometry.h"
#include "climate_timer.h"
#include "lang_label.h"
#include "lang_lookup.h"
#include "logging.h"
#include "palette.h"

#include <lite/box.h>
#include <lite/font.h>

namespace {

// Shared by the check image and its button, so a press on the picture lands on the button.
const DFBRectangle kCheckRect{0, 9, 61, 34};
constexpr int kSelectX = 60;
constexpr int kAmPmY = 17;
constexpr int kLabelFontSize = 16;
constexpr const char* kWeekdayTag = "LS_AC_LABEL_WEEK_MON";
constexpr int kWeekdayFitWidth = 148;
constexpr int kWideWeekdayX = 26;

LiteLabel* tagLabel(LiteBox* parent, const char* tag, int colour)
{
    // Stays null when the toolkit gives no label; createTimerGroup hands that null on to its
    // caller.
    LiteLabel* label = nullptr;
    const DFBRectangle rect{0, 0, parent->rect.w, parent->rect.h};
    if (lite_new_label(parent, &rect, nullptr, kLabelFontSize, &label) != DFB_OK) {
        return nullptr;
    }
    setup_label_by_tag_color(label, tag, &Colors[colour]);
    return label;
}

}  // namespace

void createTimerGroup(LiteBox* parent, LiteImage** image, LiteButton** button, LiteLabel** numberLabel,
                      LiteLabel** timeLabel, LiteLabel** weekdayLabel, LiteButton** selectButton)
{
    // All seven pointers are checked before the first widget is made, so a null argument leaves
    // the row empty and the caller's variables untouched.
    if (parent == nullptr || image == nullptr || button == nullptr || numberLabel == nullptr || timeLabel == nullptr ||
        weekdayLabel == nullptr || selectButton == nullptr) {
        return;
    }
    // A widget that cannot be made is stored as null and the rest are still built, so callers must
    // test each result on its own.
    if (lite_new_image(parent, &kCheckRect, nullptr, image) != DFB_OK) {
        *image = nullptr;
    }
    if (lite_new_button(parent, &kCheckRect, nullptr, button) != DFB_OK) {
        *button = nullptr;
    }
    *numberLabel = tagLabel(parent, "LS_AC_LABEL_SETTIMER_NUM", PALETTE_WHITE);
    *timeLabel = tagLabel(parent, "LS_AC_LABEL_TIMEOVERVIEW_AM", PALETTE_WHITE);
    if (*timeLabel != nullptr) {
        // Runs after the tag's own setup so that y 17 wins; x stays as it was.
        utilSetLiteBoxPosition(LITE_BOX(*timeLabel), LITE_BOX(*timeLabel)->rect.x, kAmPmY);
    }
    *weekdayLabel = tagLabel(parent, kWeekdayTag, PALETTE_BLUE_GREY);
    // Takes what lies right of x 60: a row 240 wide gives a button 180 wide.
    const DFBRectangle select{kSelectX, 0, parent->rect.w - kSelectX, parent->rect.h};
    if (lite_new_button(parent, &select, nullptr, selectButton) != DFB_OK) {
        *selectButton = nullptr;
    }
}

void align_info_timer(const char* text, LiteLabel* label, LiteBox* reference)
{
    if (text == nullptr || label == nullptr || reference == nullptr) {
        return;
    }
    LiteFont* font = nullptr;
    IDirectFBFont* dfbFont = nullptr;
    // Measures with the font of the tag the weekday label was set up from. On failure the label
    // keeps its place.
    if (lite_get_font(get_lang_font_by_tag(kWeekdayTag), LITE_FONT_PLAIN, get_lang_font_size_by_tag(kWeekdayTag),
                      static_cast<DFBFontAttributes>(0x80), &font) != DFB_OK ||
        lite_font(font, &dfbFont) != DFB_OK || dfbFont == nullptr) {
        log_error(LOG_MODULE_VEK_UI, "[%s][%d]:Get font interface failed!", __func__, __LINE__);
        return;
    }
    int width = 0;
    dfbFont->GetStringWidth(dfbFont, text, -1, &width);
    LiteBox* box = LITE_BOX(label);
    // The limit is strict: a width of 147 takes the reference's x, 148 goes to x 26. The label's y
    // is kept.
    utilSetLiteBoxPosition(box, width < kWeekdayFitWidth ? reference->rect.x : kWideWeekdayX, box->rect.y);
}
