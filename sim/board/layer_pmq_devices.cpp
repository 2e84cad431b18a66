// What the factory test server's device commands read beyond the other
// layers: the touch controller's ping and firmware update attributes of a
// healthy panel, the panel's refresh handshake node (no handshake), and the
// fuel gauge's registers and the chargers' settings of both hardware
// variants. The memory report, the touch self-test, the key LED and the
// charger's current are the run-in layer's, shared by both programs.
#include "board.h"
#include "board_layers.h"

namespace simboard {

namespace {

constexpr BoardFile kAttributes[] = {
    {"/sys/class/input/input1/tsPingTest", "0\n"},
    {"/sys/class/cnt_ts/device/update", "0\n"},
    {"/sys/class/LCM/OT022/refresh_test", "2\n"},
    {"/sys/class/power_supply/bq27500-0/charge_enabled", "1\n"},
    {"/sys/class/power_supply/bq27500-0/bat_id", "2\n"},
    {"/sys/class/power_supply/bq27500-0/control_status", "8193\n"},
    {"/sys/class/power_supply/bq27500-0/ar", "0\n"},
    {"/sys/class/power_supply/bq27500-0/artte", "65535\n"},
    {"/sys/class/power_supply/bq27500-0/flags", "768\n"},
    {"/sys/class/power_supply/bq27500-0/nac", "1104\n"},
    {"/sys/class/power_supply/bq27500-0/fac", "1120\n"},
    {"/sys/class/power_supply/bq27500-0/rm", "1092\n"},
    {"/sys/class/power_supply/bq27500-0/fcc", "1400\n"},
    {"/sys/class/power_supply/bq27500-0/si", "-84\n"},
    {"/sys/class/power_supply/bq27500-0/cc", "12\n"},
    {"/sys/class/power_supply/bq27500-0/ic", "1500\n"},
    {"/sys/class/power_supply/bq27500-0/resscale", "0\n"},
    {"/sys/class/power_supply/bq27500-0/op_config", "9585\n"},
    {"/sys/class/power_supply/bq27500-0/dc", "1500\n"},
    {"/sys/class/power_supply/bq27500-0/ufrm", "1092\n"},
    {"/sys/class/power_supply/bq27500-0/frm", "1092\n"},
    {"/sys/class/power_supply/bq27500-0/uffcc", "1400\n"},
    {"/sys/class/power_supply/bq27500-0/ffcc", "1400\n"},
    {"/sys/class/power_supply/bq27500-0/ufsoc", "78\n"},
    {"/sys/class/power_supply/bq27500-0/time_to_empty_now", "46800\n"},
    {"/sys/class/power_supply/Charger/vdd5v_plug", "1\n"},
    {"/sys/class/power_supply/battery/current_now", "500\n"},
};

}  // namespace

int layPmqDevices(const std::string& dir)
{
    return writeFiles(dir, kAttributes);
}

}  // namespace simboard
