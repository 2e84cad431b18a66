// The widgets every climate page makes alike.
#include "climate_widgets.h"

#include "lang_lookup.h"
#include "lang_widgets.h"
#include "palette.h"

namespace climate_widgets {

LiteLabel* newLabel(LiteBox* box, const DFBRectangle& rect, int size)
{
    LiteLabel* label = nullptr;
    return lite_new_label(box, &rect, nullptr, size, &label) == DFB_OK ? label : nullptr;
}

LiteTextButton* newTextButton(LiteBox* box, const DFBRectangle& rect, const char* normal, const char* pressed,
                              const char* disabled)
{
    LiteTextButton* button = nullptr;
    if (lite_new_text_button(box, &rect, nullptr, nullptr, &button) != DFB_OK) {
        return nullptr;
    }
    // The normal picture last: its name is the one the dump reads back.
    vek_lite_set_text_button_image(button, LITE_BS_PRESSED, pressed);
    if (disabled != nullptr) {
        vek_lite_set_text_button_image(button, LITE_BS_DISABLED, disabled);
    }
    vek_lite_set_text_button_image(button, LITE_BS_HILITE, normal);
    vek_lite_set_text_button_image(button, LITE_BS_NORMAL, normal);
    lite_set_text_button_color(button, &Colors[PALETTE_WHITE]);
    return button;
}

}  // namespace climate_widgets
