// What the factory server's version report, MCU update and download-mode
// commands read and write besides the common attributes: the software
// version, the fuel gauge's firmware and data-flash versions, the touch
// panel's firmware version and the MCU's update and download-mode lines.
#include "board.h"
#include "board_layers.h"

namespace simboard {

namespace {

constexpr BoardFile kAttributes[] = {
    {"/etc/fw_version", "2.0.7\n"},
    {"/sys/class/power_supply/bq27500-0/fw_version", "0x0109\n"},
    {"/sys/class/power_supply/bq27500-0/dfi", "0x0020\n"},
    // The first character is the driver's status ('0' answered), not part of
    // the version.
    {"/sys/class/input/input1/tsGetVer", "0506118\n"},
    {"/sys/zol/mcu", "0\n"},
    {"/sys/zol/enable_download_mode", "0\n"},
};

}  // namespace

int layPmqSystem(const std::string& dir)
{
    return writeFiles(dir, kAttributes);
}

}  // namespace simboard
