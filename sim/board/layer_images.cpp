// The product's page images on the board: opaque stand-ins of the right
// name and size in the product's image folder.
#include "board.h"
#include "board_layers.h"
#include "standin_images.h"

namespace simboard {

int layImages(const std::string& dir)
{
    if (int rc = makeDir(dir, standin::kImageFolder)) {
        return rc;
    }
    return standin::writeImages(dir + standin::kImageFolder);
}

}  // namespace simboard
