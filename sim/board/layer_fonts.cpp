// The product's .pac fonts on the board: stand-ins made by the project's
// own writer from a TrueType font of the system, under the six names; and
// the built font module in the board's DirectFB module folder.
#include "board.h"
#include "board_layers.h"
#include "standin_fonts.h"

#include <sys/stat.h>

#ifndef KEY_ZEF_MODULE
#define KEY_ZEF_MODULE ""
#endif

namespace simboard {

int layFonts(const std::string& dir)
{
    if (int rc = makeDir(dir, pacw::kFontFolder)) {
        return rc;
    }
    if (int rc = pacw::writeStandIns(dir + pacw::kFontFolder)) {
        return rc;
    }
    const std::string module = KEY_ZEF_MODULE;
    struct stat st;
    if (module.empty() || stat(module.c_str(), &st) != 0) {
        return 0;
    }
    return makeSymlink(dir, "/usr/lib/directfb/interfaces/IDirectFBFont/libidirectfbfont_zef.so", module);
}

}  // namespace simboard
