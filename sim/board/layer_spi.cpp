#include "board.h"
#include "board_layers.h"

namespace simboard {

namespace {

// The wake-up line starts exported-looking and high; the DMA nodes read "0"
// until an MCU simulator serves the board.
constexpr BoardFile kSpiAttributes[] = {
    {"/sys/class/gpio/export", ""},
    {"/sys/class/gpio/unexport", ""},
    {"/sys/class/gpio/gpio4/direction", "in"},
    {"/sys/class/gpio/gpio4/value", "1"},
    {"/sys/spi/dmairq_rx", "0"},
    {"/sys/spi/dmairq_tx", "0"},
};

}  // namespace

int laySpi(const std::string& dir)
{
    return writeFiles(dir, kSpiAttributes);
}

}  // namespace simboard
