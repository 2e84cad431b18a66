/*
 * Turns a text tag into the font and size of the language in use, then either sets them on a
 * widget or measures a text with them. Setting and measuring share the plain style and one
 * attribute value, so a measured width matches what a label of the same tag draws.
 */
#include "font_by_tag.h"

#include "lang_lookup.h"

#include <lite/font.h>
#include <lite/text_button.h>

namespace {

constexpr DFBFontAttributes kFontAttributes = static_cast<DFBFontAttributes>(0x80);

}  // namespace

void updateFontTypeByTag(LiteLabel* label, const char* tag)
{
    lite_set_label_font(label, get_lang_font_by_tag(tag), LITE_FONT_PLAIN, get_lang_font_size_by_tag(tag),
                        kFontAttributes);
}

void updateTextFontTypeByTag(LiteBox* box, const char* tag)
{
    if (box == nullptr) {
        return;
    }
    // The type field decides which cast is valid, so it must be read before the box is treated as
    // a label or button.
    switch (box->type) {
    case LITE_TYPE_LABEL:
        updateFontTypeByTag(reinterpret_cast<LiteLabel*>(box), tag);
        break;
    case LITE_TYPE_TEXT_BUTTON:
        lite_set_text_button_font(reinterpret_cast<LiteTextButton*>(box), get_lang_font_by_tag(tag), LITE_FONT_PLAIN,
                                  get_lang_font_size_by_tag(tag), kFontAttributes);
        break;
    default:
        break;
    }
}

int getTextWidthBytag(const char* tag, const char* text, int* width)
{
    // Returns 0 with *width unwritten, so callers should initialise it.
    if (tag == nullptr || text == nullptr || width == nullptr) {
        return 0;
    }
    LiteFont* font = nullptr;
    DFBResult rc = lite_get_font(get_lang_font_by_tag(tag), LITE_FONT_PLAIN, get_lang_font_size_by_tag(tag),
                                 kFontAttributes, &font);
    if (rc != DFB_OK) {
        return rc;
    }
    IDirectFBFont* dfbFont = nullptr;
    rc = lite_font(font, &dfbFont);
    if (rc != DFB_OK || dfbFont == nullptr) {
        // A success code with no font interface still has to reach the caller as a failure.
        return rc != DFB_OK ? rc : DFB_FAILURE;
    }
    return dfbFont->GetStringWidth(dfbFont, text, -1, width);
}
