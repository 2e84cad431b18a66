/*
 * Writes a button's name and state as text through one template, which the two public functions
 * call with their own toolkit getter.
 */
#include "widget_state.h"

#include "logging.h"

#include <lite/box.h>

#include <stdio.h>
#include <string.h>

namespace {

template <typename Button, typename GetEnable>
int describe(Button* button, const char* name, char* buffer, size_t size, GetEnable getEnable)
{
    if (buffer == nullptr || size == 0) {
        return 0;
    }
    // Cleared before the button check, so a null button leaves an empty string.
    memset(buffer, 0, size);
    if (button == nullptr) {
        return 0;
    }
    int written;
    // Hidden wins: the enabled state is not even queried then.
    if (!lite_is_box_visible(LITE_BOX(button))) {
        written = snprintf(buffer, size, "%s:unvisible", name);
    } else {
        int enabled = 1;
        getEnable(button, &enabled);
        log_info(LOG_MODULE_VEK_UI, "Current bEnable:%d", enabled);
        written = snprintf(buffer, size, "%s:%s", name, enabled ? "enabled" : "disabled");
    }
    if (written < 0) {
        return 0;
    }
    // snprintf returns the untruncated length; "ok:enabled" needs 10, so with size 8 the result is
    // 7.
    return static_cast<size_t>(written) < size ? written : static_cast<int>(size - 1);
}

}  // namespace

int getButtonEnable(LiteButton* button, const char* name, char* buffer, size_t size)
{
    return describe(button, name, buffer, size, lite_get_button_enable);
}

int getTextButtonEnable(LiteTextButton* button, const char* name, char* buffer, size_t size)
{
    return describe(button, name, buffer, size, lite_get_text_button_enable);
}
