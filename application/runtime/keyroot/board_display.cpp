#include "board_display.h"

#include "key_root.h"

#include <stdlib.h>

namespace keyroot {

std::string headlessDfbArgs()
{
    const char* root = getenv("KEY_ROOT");
    if (root == nullptr || root[0] == '\0') {
        return std::string();
    }
    const std::string r = root;
    return "system=dummy,mode=240x320,no-cursor-updates,module-dir=" + r + "/usr/lib/directfb,screenshot-dir=" + r +
           "/var/screens";
}

void useHeadlessDisplayOnBoard()
{
    if (!onBoard() || getenv("DFBARGS") != nullptr) {
        return;
    }
    const std::string args = headlessDfbArgs();
    if (!args.empty()) {
        setenv("DFBARGS", args.c_str(), 1);
    }
}

}  // namespace keyroot
