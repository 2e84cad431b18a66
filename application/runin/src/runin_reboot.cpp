// The reboot test: each loop tells the MCU that the key shuts down and, once
// the sequencer has recorded the loop, restarts the device.
#include "runin_sequencer.h"

#include "runin_clock.h"
#include "runin_items.h"
#include "runin_log.h"
#include "runin_outside.h"
#include "runin_run_state.h"
#include "runin_spec_table.h"
#include "runin_state_files.h"
#include "runin_text_file.h"

#include "qas_message.h"

#include <stdlib.h>

namespace {

constexpr const char* kCapacity = "/sys/class/power_supply/bq27500-0/capacity";
constexpr const char* kHealth = "/sys/class/power_supply/bq27500-0/soh";

}  // namespace

// Prepares the MCU, then polls about once a second until updateTestingScreen() sets
// rebootTestStart to 1, which it does only after the lower loop count has been stored and read
// back. A restart before that would repeat the same loop. The function returns without a restart
// when a state fault is present or runin_sleep() returns false.
void reboot_system()
{
    if (g_runin.linkUp.load()) {
        char capacity[8];
        char health[8];
        const bool haveCapacity = runin_read_bytes(kCapacity, capacity, sizeof capacity) >= 0;
        if (!haveCapacity) {
            runin_print("reboot_system :: read soc node error\n");
            runin_log_yur("[YUR]reboot_system :: read soc node erro\n");
        }
        const bool haveHealth = runin_read_bytes(kHealth, health, sizeof health) >= 0;
        if (!haveHealth) {
            runin_print("reboot_system :: read soc node erro\n");
            runin_log_yur("[YUR]reboot_system :: read soc node erro\n");
        }
        // One call takes both battery values, so the notification goes out only when both reads
        // worked. The wait for the restart below begins in either case.
        if (haveCapacity && haveHealth) {
            soc_and_soh_of_key_battery(static_cast<uint8_t>(atoi(capacity)), static_cast<uint8_t>(atoi(health)));
            enable_sending_msg(false);
            notification_shutdown(0);
            runin_sleep_ms(100);
            runin_log_yur("[YUR]reboot_system :: notification_shutdown ok\n");
        }
    } else {
        runin_log_yur("[YUR]reboot_system :: spi_init error, no notification_shutdown\n");
    }
    for (;;) {
        const int start = g_runin.rebootTestStart.load();
        runin_log_ui("[UI]reboot_system::rebootTestStart = %d\n", start);
        // Checked ahead of start, so a fault also blocks a restart that has already been
        // requested.
        if (runin_state_fault() != nullptr) {
            // The next start could not tell where the run stands.
            runin_log_ui("[UI]reboot_system::no reboot, the run-in state is not kept\n");
            return;
        }
        if (start == 1) {
            g_runin.rebootTestStart.store(0);
            runin_run_command("/sbin/reboot");
            return;
        }
        if (!runin_sleep(1)) {
            return;
        }
    }
}

// Asks for the reboot thread and returns, so PASS means that the restart was requested, not that
// it happened. The caller still has to store the loop before reboot_system() goes on.
runin_result_t runin_SysStateReboot(int id)
{
    (void)id;
    runin_log_yur("[YUR]***** %s *****\n", "runin_SysStateReboot");
    runin_start_reboot_thread();
    runin_log_yur("[YUR]Reboot system now ...\n");
    return RESULT_PASS;
}

runin_result_t runin_SysStateTestMain(int id)
{
    switch (id) {
    case RUNIN_SYSTEM_STATE_SUSPEND:
        return runin_SysStateSuspend();
    case RUNIN_SYSTEM_STATE_REBOOT:
        return runin_SysStateReboot(id);
    default:
        return RESULT_FAIL;
    }
}
