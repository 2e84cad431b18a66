// The dispatch from a test id to its item function.
#include "runin_sequencer.h"

#include "runin_log.h"
#include "runin_spec_table.h"

#include <atomic>

// One row per test id 0 to 22; an item without its function fails.
const runin_item_fn runin_item_table[23] = {
    nullptr,                 // 0 LCD Color
    nullptr,                 // 1 LCD BL Value
    nullptr,                 // 2 NorFlash size
    nullptr,                 // 3 NorFlash R/W
    nullptr,                 // 4 BAT Capacity
    nullptr,                 // 5 BAT Voltage
    nullptr,                 // 6 BAT Current
    nullptr,                 // 7 BAT Temp
    nullptr,                 // 8 USB Charging
    nullptr,                 // 9 CPU Loading
    nullptr,                 // 10 RAM Capacity
    nullptr,                 // 11 RAM Free size
    nullptr,                 // 12 RAM Data R/W
    nullptr,                 // 13 PKE cmd test
    nullptr,                 // 14 RTC test
    runin_SysStateTestMain,  // 15 Suspend test
    runin_SysStateTestMain,  // 16 Reboot test
    nullptr,                 // 17 Touch SelfTest
    nullptr,                 // 18 NFC Ping
    nullptr,                 // 19 NFC Cardmode
    nullptr,                 // 20 Charger Ping
    nullptr,                 // 21 LED Brightness
    nullptr,                 // 22 MCU Ping
};

namespace {

std::atomic<int (*)(int)> g_player{nullptr};

}  // namespace

void runin_set_item_player(int (*player)(int id))
{
    g_player.store(player);
}

int testingItemFunction(int id)
{
    runin_log_ui("[UI]testingItemFunction\n");
    int ret = RESULT_FAIL;
    if (id >= 0 && id < RUNIN_CHARGING_TEST) {
        int (*player)(int) = g_player.load();
        const int played = player != nullptr ? player(id) : 0;
        if (played != 0) {
            ret = played;
        } else if (runin_item_table[id] != nullptr) {
            ret = runin_item_table[id](id);
        }
    } else if (id == RUNIN_CHARGING_TEST) {
        ret = chargingTimeRemainder();
    }
    runin_print("### mode: %d \t ret: %d\n", id, ret);
    return ret;
}
