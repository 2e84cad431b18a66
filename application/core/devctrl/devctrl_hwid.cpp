// The hardware variant, read anew at every call from the board's attribute.
#include "devctrl.h"
#include "devctrl_nodes.h"

#include "device_node.h"
#include "logging.h"

#include <string.h>

namespace {

struct HwVariant {
    const char* line;  // the attribute's text, line feed included
    int id;
};

// Compared over the full line, so "w618-2" is not taken for "w618".
constexpr HwVariant kVariants[] = {
    {"w614\n", DEVCTRL_HWID_W614},
    {"w618\n", DEVCTRL_HWID_W618},
    {"w618-2\n", DEVCTRL_HWID_W618_2},
};

constexpr int kHwidTextSize = 32;

}  // namespace

int devctrl_get_hwid()
{
    char text[kHwidTextSize] = {};
    const int n = read_device_node(devctrl::kHwid, text, kHwidTextSize - 1);
    if (n < 0) {
        log_error(LOG_MODULE_DEV_CTRL, "failed to open file %s", devctrl::kHwid);
        return DEVCTRL_HWID_UNKNOWN;
    }
    text[n] = '\0';
    log_debug(LOG_MODULE_DEV_CTRL, "hwid %s", text);
    for (const HwVariant& v : kVariants) {
        if (strncmp(text, v.line, strlen(v.line)) == 0) {
            return v.id;
        }
    }
    log_error(LOG_MODULE_DEV_CTRL, "hwid unknown");
    return DEVCTRL_HWID_UNKNOWN;
}

bool devctrl_support_wl_real_suspend()
{
    return devctrl_get_hwid() == DEVCTRL_HWID_W618_2;
}
