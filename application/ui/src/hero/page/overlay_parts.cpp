// The labels and text buttons the system overlays build and handle alike.
#include "overlay_parts.h"

#include "lang_lookup.h"
#include "lang_widgets.h"
#include "palette.h"

namespace {

constexpr DFBFontAttributes kFontAttributes = static_cast<DFBFontAttributes>(0x80);
constexpr int kClearPressed = 14;

}  // namespace

// look.images must point to three entries. The press handler gets a null context, so it can't tell
// two buttons apart by it.
LiteTextButton* overlayNewButton(LiteBox* parent, const DFBRectangle& box, const OverlayButtonLook& look)
{
    LiteTextButton* button = nullptr;
    if (lite_new_text_button(parent, &box, get_lang_str_by_tag(look.tag), nullptr, &button) != DFB_OK) {
        return nullptr;
    }
    vek_lite_set_text_button_image(button, 0, look.images[0]);
    lite_set_text_button_image(button, 1, look.images[1]);
    lite_set_text_button_image(button, 2, look.images[2]);
    lite_set_text_button_color(button, &Colors[PALETTE_WHITE]);
    lite_on_text_button_press(button, look.press, nullptr);
    return button;
}

LiteLabel* overlayNewLabel(LiteBox* parent)
{
    const DFBRectangle empty{0, 0, 0, 0};
    LiteLabel* label = nullptr;
    // The result code is dropped: label starts null, so a call that stores nothing gives the
    // caller null.
    lite_new_label(parent, &empty, nullptr, kDefaultFontSize, &label);
    return label;
}

// Font and size are looked up again on each call and not kept, so a page calls this anew when the
// language changes.
void overlaySetButtonFont(LiteTextButton* button, const char* tag)
{
    if (button != nullptr) {
        lite_set_text_button_font(button, get_lang_font_by_tag(tag), LITE_FONT_PLAIN, get_lang_font_size_by_tag(tag),
                                  kFontAttributes);
    }
}

void overlaySetButtonTexts(LiteTextButton* button, const char* tag)
{
    if (button != nullptr) {
        overlaySetButtonFont(button, tag);
        lite_set_text_button_caption(button, get_lang_str_by_tag(tag));
    }
}

// The result is 0 whether or not the event matched, so an overlay can return it straight from its
// onEvent.
int overlayClearPressed(int id, std::initializer_list<LiteTextButton*> buttons)
{
    if (id != kClearPressed) {
        return 0;
    }
    for (LiteTextButton* button : buttons) {
        // Null entries are skipped, so an overlay may list buttons that were refused or are not
        // built yet.
        if (button != nullptr) {
            // State 0 is the one that overlayNewButton gave images[0], the normal picture.
            lite_set_text_button_state(button, 0);
        }
    }
    return 0;
}
