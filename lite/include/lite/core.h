/* Opening and closing the toolkit on DirectFB. */
#ifndef LITE_CORE_H
#define LITE_CORE_H

#include <lite/types.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Opens DirectFB (DFBARGS and the arguments are honoured) and the primary
 * layer. LITE_NO_THEME=1 drops the default theme; LITE_NO_CURSOR=1 means the
 * toolkit shows no cursor of its own (DirectFB keeps routing the pointer).
 * Opening twice only counts; each open needs a close. */
DFBResult lite_open(int* argc, char*** argv);
DFBResult lite_close(void);

IDirectFB* lite_get_dfb_interface(void);
DFBResult lite_get_layer_interface(IDirectFBDisplayLayer** ret_layer);
/* Screen size of the primary layer. */
DFBResult lite_get_layer_size(int* width, int* height);

/* Whether LITE_NO_THEME was set to "1" when the toolkit was opened. */
int lite_theme_disabled(void);

#ifdef __cplusplus
}
#endif

#endif
