#include "board.h"
#include "board_layers.h"

namespace simboard {

namespace {

// The RTC's attributes change by themselves on the device; on the board an
// empty one answers the board's RTC, and a test that fixes the clock writes
// its text there.
constexpr BoardFile kFiles[] = {
    {"/sys/class/rtc/rtc0/date", ""},
    {"/sys/class/rtc/rtc0/time", ""},
    {"/sys/class/rtc/rtc0/since_epoch", ""},
    // The charger's disable switch of the discharging phase and the key's LED.
    {"/sys/class/power_supply/Charger/ic1_dis", "0\n"},
    {"/sys/class/leds/vkey_led/brightness", "100\n"},
    // What the run-in items read of the charger, the kernel and the touch
    // controller ("/etc/fw_version" and the MCU switch come with the factory
    // server's system layer).
    {"/sys/class/power_supply/Charger/vinx", "500\n"},
    {"/sys/class/power_supply/Charger/status", "Charging\n"},
    {"/sys/class/power_supply/Charger/current_now", "300\n"},
    {"/proc/loadavg", "0.12 0.08 0.05 1/45 321\n"},
    {"/proc/meminfo", "MemTotal:         127536 kB\nMemFree:           64212 kB\nBuffers:            2048 kB\n"
                      "Cached:            20480 kB\nSwapCached:            0 kB\n"},
    {"/sys/class/input/input1/tsSelfTest", "0\n"},
};

}  // namespace

int layRunin(const std::string& dir)
{
    return writeMissingFiles(dir, kFiles);
}

}  // namespace simboard
