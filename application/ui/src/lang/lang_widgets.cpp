/*
 * Sets a widget's content and stores next to it the name or identifier that the dump reads. The
 * image calls get that name from get_image_name, the by_id calls take text and identifier from one
 * lookup so that both belong to the same record, and the by_str calls use the text as its own
 * identifier.
 */
#include "lang_widgets.h"

#include "lang_lookup.h"

#include <string.h>

const char* get_image_name(const char* path)
{
    if (path == nullptr) {
        return nullptr;
    }
    // The result points into path, so it lives no longer than path does. "img/a.png" gives
    // "a.png", and a path ending in "/" gives "".
    const char* slash = strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

int vek_lite_load_image(LiteImage* image, const char* path)
{
    lite_load_image(image, path);
    lite_set_image_name(image, get_image_name(path));
    return 0;
}

LiteImage* vek_lite_new_image(LiteBox* parent, const DFBRectangle& rect, const char* path)
{
    LiteImage* image = nullptr;
    if (lite_new_image(parent, &rect, nullptr, &image) != DFB_OK) {
        return nullptr;
    }
    vek_lite_load_image(image, path);
    return image;
}

int vek_lite_set_label_text_by_id(LiteLabel* label, const char* tag)
{
    // A null tag leaves the label's text and identifier as they were, instead of clearing them.
    if (label == nullptr || tag == nullptr) {
        return 0;
    }
    const langTextRecord_t* r = get_lang_struct_by_tag(tag);
    lite_set_label_text(label, r != nullptr ? r->text : tag);
    lite_set_label_sid(label, r != nullptr ? r->sid : tag);
    return 0;
}

int vek_lite_set_label_text_by_str(LiteLabel* label, const char* text)
{
    lite_set_label_text(label, text);
    lite_set_label_sid(label, text);
    return 0;
}

int vek_lite_set_text_button_caption_by_id(LiteTextButton* button, const char* tag)
{
    if (button == nullptr || tag == nullptr) {
        return 0;
    }
    // One record serves both calls below; with two lookups a language change in between could pair
    // a caption with another table's identifier.
    const langTextRecord_t* r = get_lang_struct_by_tag(tag);
    lite_set_text_button_caption(button, r != nullptr ? r->text : tag);
    lite_set_text_button_sid(button, r != nullptr ? r->sid : tag);
    return 0;
}

int vek_lite_set_text_button_caption_by_str(LiteTextButton* button, const char* text)
{
    lite_set_text_button_caption(button, text);
    lite_set_text_button_sid(button, text);
    return 0;
}

int vek_lite_set_text_button_image(LiteTextButton* button, int state, const char* path)
{
    lite_set_text_button_image(button, state, path);
    lite_set_text_button_image_name(button, get_image_name(path));
    return 0;
}

int vek_lite_set_button_image(LiteButton* button, LiteButtonState state, const char* path)
{
    lite_set_button_image(button, state, path);
    lite_set_button_image_name(button, get_image_name(path));
    return 0;
}
