/* The widget toolkit on DirectFB: everything in one include. */
#ifndef LITE_LITE_H
#define LITE_LITE_H

#include <lite/types.h>
#include <lite/core.h>
#include <lite/box.h>
#include <lite/window.h>
#include <lite/event_loop.h>
#include <lite/font.h>
#include <lite/label.h>
#include <lite/image.h>
#include <lite/button.h>
#include <lite/text_button.h>
#include <lite/progressbar.h>

#endif
