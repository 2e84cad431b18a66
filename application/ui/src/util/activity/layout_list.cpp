/*
 * Tears down a page's layout list, boxes first.
 */
#include "layout_list.h"

#include <lite/box.h>

#include <stdlib.h>

void clearUiLayoutList(activity_t* activity)
{
    if (activity == nullptr) {
        return;
    }
    for (int i = 0; i < activity->layoutCount && activity->layouts != nullptr; ++i) {
        if (activity->layouts[i].box != nullptr) {
            lite_destroy_box(activity->layouts[i].box);
        }
    }
    // Resetting pointer and count lets a repeated call find nothing left to destroy.
    free(activity->layouts);
    activity->layouts = nullptr;
    activity->layoutCount = 0;
}
