// The MCU's firmware version as the MCU update tool leaves it in the factory
// folder. No downloaded firmware waits: "/fwtmp/newzolfw_ver" is not laid.
#include "board.h"
#include "board_layers.h"

namespace simboard {

int layVersions(const std::string& dir)
{
    return writeFile(dir, "/factory/mcu", "1.3.2\n");
}

}  // namespace simboard
