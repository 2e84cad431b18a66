/* Text buttons: a button with a caption drawn over its state picture.
 * Type LITE_TYPE_TEXT_BUTTON (0x8008); states as LiteButtonState. */
#ifndef LITE_TEXT_BUTTON_H
#define LITE_TEXT_BUTTON_H

#include <lite/button.h>
#include <lite/font.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct LiteTextButtonTheme LiteTextButtonTheme;

typedef struct LiteTextButton {
    LiteBox box;
} LiteTextButton;

typedef void (*LiteTextButtonPressFunc)(LiteTextButton* button, void* data);

/* An active, enabled text button with a white caption in the default font,
 * centred. caption and theme may be NULL. */
DFBResult lite_new_text_button(LiteBox* parent, const DFBRectangle* rect, const char* caption,
                               LiteTextButtonTheme* theme, LiteTextButton** ret_button);

DFBResult lite_set_text_button_caption(LiteTextButton* button, const char* caption);
DFBResult lite_set_text_button_color(LiteTextButton* button, const DFBColor* color);
DFBResult lite_set_text_button_font(LiteTextButton* button, const char* name, LiteFontStyle style, int size,
                                    DFBFontAttributes attr);
/* With flag set the caption's top-left corner sits at (x, y) inside the
 * button; with flag 0 the caption is centred. */
DFBResult lite_set_text_button_font_position(LiteTextButton* button, int x, int y, int flag);

/* state is a LiteButtonState: 0 normal, 1 pressed, 2 highlighted,
 * 3 disabled. */
DFBResult lite_set_text_button_image(LiteTextButton* button, int state, const char* path);
DFBResult lite_set_text_button_image_name(LiteTextButton* button, const char* name);
const char* lite_get_text_button_image_name(LiteTextButton* button);

DFBResult lite_set_text_button_sid(LiteTextButton* button, const char* sid);
const char* lite_get_text_button_sid(LiteTextButton* button);

/* Shows a state; 0 also ends a press in progress (the normal face). */
DFBResult lite_set_text_button_state(LiteTextButton* button, int state);

DFBResult lite_on_text_button_press(LiteTextButton* button, LiteTextButtonPressFunc func, void* data);

DFBResult lite_enable_text_button(LiteTextButton* button, int enabled);
DFBResult lite_get_text_button_enable(LiteTextButton* button, int* enabled);

#ifdef __cplusplus
}
#endif

#endif
