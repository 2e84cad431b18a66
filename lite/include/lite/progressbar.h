/* Progress bars: the foreground picture over the background picture, shown
 * from the left up to the value. Type LITE_TYPE_PROGRESSBAR. */
#ifndef LITE_PROGRESSBAR_H
#define LITE_PROGRESSBAR_H

#include <lite/types.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct LiteProgressBarTheme LiteProgressBarTheme;

typedef struct LiteProgressBar {
    LiteBox box;
} LiteProgressBar;

DFBResult lite_new_progressbar(LiteBox* parent, const DFBRectangle* rect, LiteProgressBarTheme* theme,
                               LiteProgressBar** ret_bar);
DFBResult lite_set_progressbar_images(LiteProgressBar* bar, const char* foreground, const char* background);
/* 0.0 empty to 1.0 full; values outside are clamped. */
DFBResult lite_set_progressbar_value(LiteProgressBar* bar, float value);
DFBResult lite_get_progressbar_value(LiteProgressBar* bar, float* value);

#ifdef __cplusplus
}
#endif

#endif
