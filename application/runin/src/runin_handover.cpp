// The end of a run: the hand-over to the factory test server once USB is
// connected, and in high/low-temperature mode the power-off 180 s after the
// run finished, after telling the MCU.
#include "runin_sequencer.h"

#include "runin_clock.h"
#include "runin_log.h"
#include "runin_outside.h"
#include "runin_run_state.h"
#include "runin_text_file.h"

#include "qas_message.h"

#include <stdlib.h>
#include <string.h>

namespace {

constexpr const char* kUsbOnline = "/sys/class/power_supply/usb/online";
constexpr const char* kCapacity = "/sys/class/power_supply/bq27500-0/capacity";
constexpr const char* kHealth = "/sys/class/power_supply/bq27500-0/soh";
constexpr const char* kLed = "/sys/class/leds/vkey_led/brightness";

// These run in order, and their exit statuses are not looked at. The trailing "&" leaves the last
// one in the background, so the shell returns at once instead of waiting for it to end.
constexpr const char* kHandOver[] = {
    "modprobe g_serial",
    "mount -t jffs2 /dev/mtdblock3 /last_log/",
    "sleep 5",
    "/bin/pmq &",
};

bool usbOnline()
{
    char text[8];
    return runin_read_bytes(kUsbOnline, text, sizeof text) > 0 && text[0] == '1';
}

}  // namespace

// Blocks, polling once a second, until usbOnline() holds. runFinished is set before anything else,
// even on a repeated call, because sleepHandler() waits for it.
void startPmqServer()
{
    g_runin.runFinished.store(true);
    // The exchange lets the first caller through and turns later ones away, so the commands below
    // are not started twice.
    if (g_runin.handedOver.exchange(true)) {
        return;
    }
    while (!usbOnline()) {
        if (!runin_sleep(1)) {
            return;
        }
    }
    for (const char* command : kHandOver) {
        runin_run_command(command);
    }
    g_runin.loopStop.store(true);
    runin_sleep(2);
}

// Looks at runFinished every 30 s, so the 180 s wait begins up to 30 s after the run ends: a run
// ending 10 s into a nap is noticed 20 s later. A false return from runin_sleep() gives up without
// powering off.
void sleepHandler()
{
    g_runin.sleepThreadStarted.store(true);
    while (!g_runin.runFinished.load()) {
        if (!runin_sleep(30)) {
            return;
        }
    }
    if (!runin_sleep(180)) {
        return;
    }
    runin_log_ui("[UI]sleepHandler Start!!!!!!!!\n");
    if (!runin_sleep(1)) {
        return;
    }
    // This returns early without the link or a battery reading, and the power-off below goes ahead
    // all the same.
    sendPowerOffNotification();
    runin_write_attribute(kLed, "0");
    runin_power_off();
}

void sendPowerOffNotification()
{
    if (!g_runin.linkUp.load()) {
        runin_print("spi_init error, no notification_shutdown\n");
        return;
    }
    char capacity[8];
    char health[8];
    const bool haveCapacity = runin_read_bytes(kCapacity, capacity, sizeof capacity) >= 0;
    if (haveCapacity) {
        runin_print("poweroff notification, pmq_get_batt_capacity value=%s\n", capacity);
    } else {
        runin_print("reboot_system :: read soc node error\n");
    }
    const bool haveHealth = runin_read_bytes(kHealth, health, sizeof health) >= 0;
    if (haveHealth) {
        runin_print("poweroff notification, pmq_get_batt_capacity: value of health =%s\n", health);
    } else {
        runin_print("reboot_system :: read soc node erro\n");
    }
    // Both readings are needed; with either one missing no shutdown notice goes out.
    if (!haveCapacity || !haveHealth) {
        return;
    }
    soc_and_soh_of_key_battery(static_cast<uint8_t>(atoi(capacity)), static_cast<uint8_t>(atoi(health)));
    enable_sending_msg(false);
    notification_shutdown(0);
    // The caller cuts the power soon after this returns, hence the pause after the notice.
    runin_sleep_ms(100);
    runin_print("notification_shutdown ok\n");
}
