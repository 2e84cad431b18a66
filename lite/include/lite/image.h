/* Image boxes: a PNG drawn in the box. An image box may hold children, which
 * draw over the picture. Type LITE_TYPE_IMAGE. */
#ifndef LITE_IMAGE_H
#define LITE_IMAGE_H

#include <lite/types.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct LiteImageTheme LiteImageTheme;

typedef struct LiteImage {
    LiteBox box;
} LiteImage;

DFBResult lite_new_image(LiteBox* parent, const DFBRectangle* rect, LiteImageTheme* theme, LiteImage** ret_image);

/* Loads the PNG at path (under the board's root), scaled to the box when
 * the sizes differ. A missing or broken file leaves the box empty, is
 * logged once, and gives an error the caller may ignore. A null path
 * empties the box, without a log line: its picture's memory goes with the
 * last box that shows the picture. */
DFBResult lite_load_image(LiteImage* image, const char* path);

/* The stored image name; "" when none was stored. Kept whether or not the
 * picture loaded. */
DFBResult lite_set_image_name(LiteImage* image, const char* name);
const char* lite_get_image_name(LiteImage* image);

#ifdef __cplusplus
}
#endif

#endif
