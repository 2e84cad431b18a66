#include "board.h"
#include "board_layers.h"

#include <sys/stat.h>

namespace simboard {

namespace {

constexpr BoardFile kFiles[] = {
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
    return writeFiles(dir, kFiles);
}

}  // namespace simboard
