#include "board.h"
#include "board_layers.h"

#include <sys/stat.h>

namespace simboard {

namespace {

struct Attribute {
    const char* path;
    const char* value;
};

constexpr Attribute kFiles[] = {
    // The factory's default time for a key whose real-time clock lost power.
    {"/factory/default_time", "20190101120000"},
    // The product SKU; its last character selects the key's features.
    {"/sys/class/power_supply/bq27500-0/sku_id", "ABC-4\n"},
};

}  // namespace

int layInfomanager(const std::string& dir)
{
    if (int rc = makeDir(dir, "/factory")) {
        return rc;
    }
    chmod((dir + "/factory").c_str(), 0755);
    for (const Attribute& a : kFiles) {
        if (int rc = writeFile(dir, a.path, a.value)) {
            return rc;
        }
    }
    return 0;
}

}  // namespace simboard
