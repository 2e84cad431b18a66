/*
 * Derives DirectFB's settings from KEY_ROOT and passes them through the environment, so
 * useHeadlessDisplayOnBoard() must run before DirectFB is initialised.
 */
#include "board_display.h"

#include "key_root.h"

#include <stdlib.h>

namespace keyroot {

std::string headlessDfbArgs()
{
    const char* root = getenv("KEY_ROOT");
    return root == nullptr ? std::string() : headlessDfbArgs(std::string(root));
}

std::string headlessDfbArgs(const std::string& r)
{
    if (r.empty()) {
        return std::string();
    }
    return "system=dummy,mode=240x320,no-cursor-updates,module-dir=" + r + "/usr/lib/directfb,screenshot-dir=" + r +
           "/var/screens";
}

void useHeadlessDisplayOnBoard()
{
    // A DFBARGS already present wins, even an empty one.
    if (!onBoard() || getenv("DFBARGS") != nullptr) {
        return;
    }
    const std::string args = headlessDfbArgs();
    if (!args.empty()) {
        setenv("DFBARGS", args.c_str(), 1);
    }
}

}  // namespace keyroot
