#include "board.h"
#include "board_layers.h"

namespace simboard {

namespace {

// Attributes the factory programs read. Another area of the board may lay the
// same attribute with its own idea of a plausible value; the first one laid
// stays.
constexpr BoardFile kAttributes[] = {
    // The station plugs and pulls the cable by rewriting it.
    {"/sys/class/power_supply/usb/online", "1\n"},
    {"/sys/zol/hwid", "w614\n"},
};

}  // namespace

int layFactory(const std::string& dir)
{
    return writeMissingFiles(dir, kAttributes);
}

}  // namespace simboard
