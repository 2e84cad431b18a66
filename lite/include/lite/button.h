/* Buttons: a picture per state, pressed between a touch down and its
 * release, and a press callback on a release inside after a press.
 * Type LITE_TYPE_BUTTON (0x8001). */
#ifndef LITE_BUTTON_H
#define LITE_BUTTON_H

#include <lite/types.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef enum {
    LITE_BS_NORMAL = 0,
    LITE_BS_PRESSED = 1,
    LITE_BS_HILITE = 2,
    LITE_BS_DISABLED = 3,
    LITE_BS_MAX = 4
} LiteButtonState;

typedef struct LiteButtonTheme LiteButtonTheme;

typedef struct LiteButton {
    LiteBox box;
} LiteButton;

typedef void (*LiteButtonPressFunc)(LiteButton* button, void* data);

/* An active, enabled button. theme may be NULL. */
DFBResult lite_new_button(LiteBox* parent, const DFBRectangle* rect, LiteButtonTheme* theme, LiteButton** ret_button);

/* The picture of a state; a state without one shows the normal picture. */
DFBResult lite_set_button_image(LiteButton* button, LiteButtonState state, const char* path);
DFBResult lite_set_button_image_name(LiteButton* button, const char* name);
/* "" when no name was stored. */
const char* lite_get_button_image_name(LiteButton* button);

/* Shows a state (normal or highlighted) while not pressed. */
DFBResult lite_set_button_state(LiteButton* button, LiteButtonState state);

DFBResult lite_on_button_press(LiteButton* button, LiteButtonPressFunc func, void* data);

/* A disabled button shows its disabled picture and takes no presses
 * (box.is_active follows). */
DFBResult lite_enable_button(LiteButton* button, int enabled);
/* Writes 1 or 0; leaves *enabled alone on failure. */
DFBResult lite_get_button_enable(LiteButton* button, int* enabled);
/* Writes 1 between a press on the button and its release (or a state set
 * to normal), else 0; leaves *pressed alone on failure. */
DFBResult lite_get_button_pressed(LiteButton* button, int* pressed);

#ifdef __cplusplus
}
#endif

#endif
