// What the factory server's keypad test reads besides the MCU: the power
// switch and the touch panel's virtual-key flag, both untouched.
#include "board.h"
#include "board_layers.h"

namespace simboard {

namespace {

struct Attribute {
    const char* path;
    const char* value;
};

constexpr Attribute kAttributes[] = {
    {"/sys/zol/pswitch", "0\n"},
    // Under the event device's own folder, unlike the touch panel's other
    // attributes under input1.
    {"/sys/class/input/event1/device/tsVkeyFlag", "0\n"},
};

}  // namespace

int layPmqRadio(const std::string& dir)
{
    for (const Attribute& a : kAttributes) {
        if (int rc = writeFile(dir, a.path, a.value)) {
            return rc;
        }
    }
    return 0;
}

}  // namespace simboard
