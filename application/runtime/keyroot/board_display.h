// DirectFB on a simulated board: headless, its modules and screenshots
// under the board.
#pragma once

#include <string>

namespace keyroot {

// "system=dummy,mode=240x320,no-cursor-updates,module-dir=$KEY_ROOT/usr/lib/directfb,
// screenshot-dir=$KEY_ROOT/var/screens"; empty when no board is set.
std::string headlessDfbArgs();
// The same for the board at root, for a program started on another board
// than this process's.
std::string headlessDfbArgs(const std::string& root);

// On a board with DFBARGS unset, sets DFBARGS to headlessDfbArgs(), so that
// a program never opens the host's display or input devices.
void useHeadlessDisplayOnBoard();

}  // namespace keyroot
