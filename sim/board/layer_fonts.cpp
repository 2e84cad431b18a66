// The product's .pac fonts on the board: stand-ins made by the project's
// own writer from a TrueType font of the system, under the six names.
#include "board.h"
#include "board_layers.h"
#include "standin_fonts.h"

namespace simboard {

int layFonts(const std::string& dir)
{
    if (int rc = makeDir(dir, pacw::kFontFolder)) {
        return rc;
    }
    return pacw::writeStandIns(dir + pacw::kFontFolder);
}

}  // namespace simboard
