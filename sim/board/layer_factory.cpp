#include "board.h"
#include "board_layers.h"

#include <sys/stat.h>

namespace simboard {

namespace {

// Attributes the factory programs read. Another area of the board may lay the
// same attribute with its own idea of a plausible value; the first one laid
// stays.
struct Attribute {
    const char* path;
    const char* value;
};

constexpr Attribute kAttributes[] = {
    // The station plugs and pulls the cable by rewriting it.
    {"/sys/class/power_supply/usb/online", "1\n"},
    {"/sys/zol/hwid", "w614\n"},
};

bool exists(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

}  // namespace

int layFactory(const std::string& dir)
{
    for (const Attribute& a : kAttributes) {
        if (exists(dir + a.path)) {
            continue;
        }
        if (int rc = writeFile(dir, a.path, a.value)) {
            return rc;
        }
    }
    return 0;
}

}  // namespace simboard
