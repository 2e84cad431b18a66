// What the factory server's keypad test reads besides the MCU: the power
// switch and the touch panel's virtual-key flag, both untouched.
#include "board.h"
#include "board_layers.h"

namespace simboard {

namespace {

constexpr BoardFile kAttributes[] = {
    {"/sys/zol/pswitch", "0\n"},
    // Under the event device's own folder, unlike the touch panel's other
    // attributes under input1.
    {"/sys/class/input/event1/device/tsVkeyFlag", "0\n"},
};

}  // namespace

int layPmqRadio(const std::string& dir)
{
    return writeFiles(dir, kAttributes);
}

}  // namespace simboard
