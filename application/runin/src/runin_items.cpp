// The dispatch from a test id to its item function.
#include "runin_sequencer.h"

#include "runin_items.h"
#include "runin_log.h"
#include "runin_spec_table.h"

#include <atomic>

// One row per test id 0 to 22.
const runin_item_fn runin_item_table[23] = {
    runin_LcdTestMain,       // 0 LCD Color
    runin_LcdTestMain,       // 1 LCD BL Value
    runin_NorflashTestMain,  // 2 NorFlash size
    runin_NorflashTestMain,  // 3 NorFlash R/W
    runin_BatTestMain,       // 4 BAT Capacity
    runin_BatTestMain,       // 5 BAT Voltage
    runin_BatTestMain,       // 6 BAT Current
    runin_BatTestMain,       // 7 BAT Temp
    runin_UsbChgTestMain,    // 8 USB Charging
    runin_CpuTestMain,       // 9 CPU Loading
    runin_RamTestMain,       // 10 RAM Capacity
    runin_RamTestMain,       // 11 RAM Free size
    runin_RamTestMain,       // 12 RAM Data R/W
    runin_PkeTestMain,       // 13 PKE cmd test
    runin_RtcTestMain,       // 14 RTC test
    runin_SysStateTestMain,  // 15 Suspend test
    runin_SysStateTestMain,  // 16 Reboot test
    runin_TouchTestMain,     // 17 Touch SelfTest
    runin_NfcTestMain,       // 18 NFC Ping
    runin_NfcTestMain,       // 19 NFC Cardmode
    runin_ChargerTestMain,   // 20 Charger Ping
    runin_LedTestMain,       // 21 LED Brightness
    runin_McuTestMain,       // 22 MCU Ping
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
