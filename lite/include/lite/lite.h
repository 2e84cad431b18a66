/* The widget toolkit on DirectFB: everything in one include. */
#ifndef LITE_LITE_H
#define LITE_LITE_H

#include <lite/types.h>
#include <lite/core.h>
#include <lite/box.h>
#include <lite/window.h>
#include <lite/event_loop.h>

#endif
