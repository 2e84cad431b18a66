/*
 * Passes visibility and enabling on to the toolkit as 1 or 0, with images and labels routed
 * through the box overload.
 */
#include "widget_ops.h"

void setVisible(LiteBox* box, bool visible)
{
    if (box != nullptr) {
        lite_set_box_visible(box, visible ? 1 : 0);
    }
}

void setVisible(LiteImage* image, bool visible)
{
    // Null goes on uncast, for the box overload to skip.
    setVisible(image != nullptr ? LITE_BOX(image) : nullptr, visible);
}

void setVisible(LiteLabel* label, bool visible)
{
    setVisible(label != nullptr ? LITE_BOX(label) : nullptr, visible);
}

void enableButton(LiteButton* button, bool enabled)
{
    if (button != nullptr) {
        lite_enable_button(button, enabled ? 1 : 0);
    }
}
