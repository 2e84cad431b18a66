// Restart, power off, suspend and the download mode. Each replies before it
// acts; power off and suspend wait for the station to pull the cable first.
#include "key_root.h"
#include "pmq_file.h"
#include "pmq_handlers.h"
#include "pmq_log.h"
#include "pmq_mcu_link.h"
#include "pmq_reply.h"
#include "pmq_serial.h"
#include "pmq_server_state.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/reboot.h>
#include <unistd.h>

namespace {

constexpr useconds_t kCablePollUs = 100 * 1000;
constexpr const char kCapacity[] = "/sys/class/power_supply/bq27500-0/capacity";
constexpr const char kHealth[] = "/sys/class/power_supply/bq27500-0/soh";

// Polls every 100 ms with no time limit; anything but '0' from pmq_usb_online counts as still
// connected, so the caller goes no further until the cable is out.
void waitForCableOut()
{
    while (pmq_usb_online() != '0') {
        usleep(kCablePollUs);
    }
}

// Tells the MCU the battery's state and that the key powers off.
void notifyMcu()
{
    // Without the SPI link nothing is sent; the caller powers off all the same, since no result is
    // returned.
    if (g_pmq_state.spi_ready.load() == 0) {
        pmq_log("qas_spi init error, no notification_shutdown\n");
        return;
    }
    char soc[9];
    char soh[9];
    const bool haveSoc = pmq_read_file(kCapacity, soc, 8) >= 0;
    if (haveSoc) {
        pmq_log("poweroff notification, pmq_get_batt_capacity value=%s\n", soc);
    } else {
        pmq_log("poweroff read soc node error\n");
    }
    const bool haveSoh = pmq_read_file(kHealth, soh, 8) >= 0;
    if (haveSoh) {
        pmq_log("poweroff notification, pmq_get_batt_capacity: value of health =%s\n", soh);
    } else {
        pmq_log("poweroff read soh node error\n");
    }
    // The MCU gets both values or no message at all: one unreadable attribute also skips the
    // shutdown notification.
    if (!haveSoc || !haveSoh) {
        return;
    }
    // The link sends 100 for anything above; the value must not wrap on its
    // way into a byte first.
    const int socValue = atoi(soc);
    const int sohValue = atoi(soh);
    // Clamps to 0..255: a reading of 300 goes in as 255, where the bare cast would give 300 - 256
    // = 44, a believable but false value; -5 goes in as 0.
    soc_and_soh_of_key_battery(static_cast<uint8_t>(socValue < 0 ? 0 : socValue > 255 ? 255 : socValue),
                               static_cast<uint8_t>(sohValue < 0 ? 0 : sohValue > 255 ? 255 : sohValue));
    enable_sending_msg(false);
    notification_shutdown(0);
    usleep(100 * 1000);
    pmq_log("notification_shutdown ok\n");
    printf("notification_shutdown ok!");
}

}  // namespace

int pmq_reboot(char*, std::atomic<int>*)
{
    // Sent first because a successful restart does not return; the lines after the call run only
    // when it failed, and the error then follows the OK.
    send_response(nullptr, PMQ_STATUS_OK);
    keyroot::systemReboot(RB_AUTOBOOT);
    pmq_log("reboot failed err=%d\n", errno);
    send_response("pmq_reboot failed", PMQ_STATUS_ERROR);
    return -1;
}

int pmq_poweroff(char*, std::atomic<int>*)
{
    send_response(nullptr, PMQ_STATUS_OK);
    pmq_serial_close();
    waitForCableOut();
    sleep(1);
    // Has to come while the system is still up; 5 more seconds pass before the power is cut.
    notifyMcu();
    sleep(5);
    keyroot::systemReboot(RB_POWER_OFF);
    pmq_log("poweroff failed err=%d\n", errno);
    send_response("pmq_poweroff failed", PMQ_STATUS_ERROR);
    return -1;
}

int pmq_deepsleep(char*, std::atomic<int>*)
{
    send_result("Please remove USB Cable if USB cable connected!\r\n");
    send_response(nullptr, PMQ_STATUS_OK);
    waitForCableOut();
    sleep(1);
    pmq_serial_close();
    pmq_write_node("/sys/class/graphics/fb0/blank", "1");
    sleep(1);
    // Writing "mem" suspends the system, and the write returns after the wake-up, so 0 is returned
    // by a unit that is awake again.
    if (pmq_write_node("/sys/power/state", "mem") < 0) {
        pmq_log("pmq_deepsleep failed err=%d\n", errno);
        send_response("pmq_deepsleep failed", PMQ_STATUS_ERROR);
        return -1;
    }
    return 0;
}

int pmq_enable_download_mode(char* line, std::atomic<int>*)
{
    char* save = nullptr;
    // strtok_r cuts the line in place, so the caller's text is changed. The first word is thrown
    // away; the second must be exactly "on" or "off", in lower case, to act.
    strtok_r(line, " \r\t\n", &save);
    const char* word = strtok_r(nullptr, " \r\t\n", &save);
    if (word == nullptr) {
        send_response("Unknown parameters", PMQ_STATUS_NOT_SUPPORT);
        return -1;
    }
    if (strcmp(word, "on") == 0) {
        pmq_write_node("/sys/zol/enable_download_mode", "1");
        send_response(nullptr, PMQ_STATUS_OK);
        // Comes after the reply, since a reset may end the connection; "off" changes the mode
        // without this write.
        pmq_write_node("/sys/zol/self_reset", "1");
        return 0;
    }
    if (strcmp(word, "off") == 0) {
        pmq_write_node("/sys/zol/enable_download_mode", "0");
        send_response(nullptr, PMQ_STATUS_OK);
        return 0;
    }
    return -1;
}
