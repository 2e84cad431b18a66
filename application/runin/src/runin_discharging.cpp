// The discharging phase: on the first start of a list that names "Charger
// Ping", a battery above 50 % is run down (charger off, memtester load) in
// 300 s ticks before the items start, so the charger test sees it charge.
#include "runin_sequencer.h"

#include "runin_log.h"
#include "runin_outside.h"
#include "runin_screen.h"
#include "runin_state_files.h"
#include "runin_timer.h"

#include <stdio.h>

namespace {

constexpr int kTickSeconds = 300;

void discharge(int capacity)
{
    char text[48];
    snprintf(text, sizeof text, "Discharging: %d%s", capacity, "%");
    runin_screen_text(RUNIN_LABEL_CURRENT_ITEM, text);
}

void loadAndArm()
{
    runin_run_command("memtester 15360k 1&");
    if (runin_arm_timer(kTickSeconds, dischargingCapacityHandler) != 0) {
        perror("setitimer");
    }
}

}  // namespace

int checkDischargingCapacity()
{
    const int capacity = runin_battery_capacity();
    runin_log_ui("[UI]checkDischargingCapacity: Battery Cap = %d %%\n", capacity);
    const int above = capacity > 50 ? 1 : 0;
    runin_log_ui("[UI]checkDischargingCapacity = %d\n", above);
    return above;
}

void dischargingTimeRemainder()
{
    if (checkDischargingCapacity() == 0) {
        runin_start_threads();
        return;
    }
    discharge(runin_battery_capacity());
    runin_write_attribute(runin_state_files[RUNIN_FILE_CHARGER_DISABLE], "1");
    loadAndArm();
}

void dischargingCapacityHandler()
{
    runin_log_ui("[UI]dischargingCapacityHandler()\n");
    if (checkDischargingCapacity() != 0) {
        discharge(runin_battery_capacity());
        loadAndArm();
        return;
    }
    runin_screen_text(RUNIN_LABEL_CURRENT_ITEM, "");
    runin_write_attribute(runin_state_files[RUNIN_FILE_CHARGER_DISABLE], "0");
    runin_start_threads();
}
