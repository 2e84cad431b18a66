// Items of single devices: the RTC's pace, suspend to RAM, the touch
// controller's self test, the NFC chip and the MCU's version.
#include "runin_items.h"

#include "runin_clock.h"
#include "runin_item_files.h"
#include "runin_log.h"
#include "runin_outside.h"
#include "runin_sequencer.h"
#include "runin_spec_table.h"

#include "device_requests.h"
#include "hwid_variant.h"

#include <stdio.h>
#include <stdlib.h>

namespace {

constexpr const char* kSinceEpoch = "/sys/class/rtc/rtc0/since_epoch";
constexpr const char* kPowerState = "/sys/power/state";
constexpr const char* kBlank = "/sys/class/graphics/fb0/blank";
constexpr const char* kSelfTest = "/sys/class/input/input1/tsSelfTest";
constexpr const char* kMcuInfo = "/factory/mcu";

// One row per NFC item, so nfc() can serve them all. The summary is used as a format string and
// must take an int and then a string, matching the call that prints it.
struct NfcTest {
    int id;
    const char* i2cScript;
    const char* uartScript;
    const char* systemError;
    const char* testFailed;
    const char* summary;
};

constexpr NfcTest kNfcTests[] = {
    {RUNIN_NFC_PING, "nfc_version_PN65O_i2c.sh", "nfc_version_PN65O_uart.sh", "NFC Ping: system error",
     "NFC Ping: test failed", "[YUR]NFC Pin:%d \t result:%s \n"},
    {RUNIN_NFC_CARDMODE, "nfc_cardmode_PN65O_i2c.sh", "nfc_cardmode_PN65O_uart.sh", "NFC Cardmode: system error",
     "NFC Cardmode: test failed", "[YUR]NFC Cardmode:%d \t result:%s \n"},
};

// The order matters: 1 is written to the mcu node before the tool is used and 0 after it. The
// third command fills the file that runin_McuTestMain reads.
constexpr const char* kMcuCommands[] = {
    "echo 1 > /sys/zol/mcu",
    "/bin/mcu_update 1",
    "/bin/mcu_update 4 > /factory/mcu",
    "echo 0 > /sys/zol/mcu",
};

// Leaves seconds untouched when the attribute cannot be read, so callers must check the return
// value.
bool rtcSeconds(int& seconds)
{
    char text[17];
    if (keyroot::rtcReadAttribute(kSinceEpoch, text, sizeof text) < 0) {
        return false;
    }
    seconds = atoi(text);
    return true;
}

runin_result_t nfc(const NfcTest& t)
{
    runin_item_frame(t.id == RUNIN_NFC_PING ? "runin_NfcPingTest" : "runin_NfcCardmodeTest");
    // The board variant picks the script: HWID_VARIANT_614 takes the I2C one, every other variant
    // the UART one.
    const char* script = get_hwid_variant() == HWID_VARIANT_614 ? t.i2cScript : t.uartScript;
    runin_print("cardmode = %s\n", script);
    char command[96];
    snprintf(command, sizeof command, "source /usr/bin/%s", script);
    const int status = runin_run_command(command);
    int code = 0;
    runin_result_t result = RESULT_PASS;
    // -1 means the command could not be run at all, which is logged apart from a script that ran
    // and reported failure.
    if (status == -1) {
        runin_log_yur("[YUR]%s\n", t.systemError);
        result = RESULT_FAIL;
    } else {
        // The exit code sits in bits 8 to 15 of the status, so a status of 256 gives code 1.
        code = (status >> 8) & 0xff;
        if (code != 0) {
            runin_log_yur("[YUR]%s\n", t.testFailed);
            result = RESULT_FAIL;
        }
    }
    // After a system error the code printed here is still 0, so the result text is what tells the
    // two apart.
    runin_log_yur(t.summary, code, runin_result_name(result));
    return result;
}

}  // namespace

// Reads the RTC on both sides of a 10 s wait. Going from 1000 to 1010 passes and from 1000 to 1009
// fails; there is no upper limit, so extra delay between the reads does no harm.
runin_result_t runin_RtcTestMain(int id)
{
    if (id != RUNIN_RTC) {
        return RESULT_FAIL;
    }
    runin_item_frame("runin_RtcClockTest");
    int first = 0;
    int second = 0;
    const bool firstRead = rtcSeconds(first);
    runin_sleep(10);
    const bool secondRead = rtcSeconds(second);
    const int interval = second - first;
    runin_log_yur("[YUR]RTC clock:  %d ==> %d secs \t interval: %d secs\n", first, second, interval);
    // Either read failing fails the item: a missing start is no interval.
    const runin_result_t result = firstRead && secondRead && interval >= 10 ? RESULT_PASS : RESULT_FAIL;
    runin_log_yur("[YUR]RTC test result:%s \n", runin_result_name(result));
    return result;
}

runin_result_t runin_SysStateSuspend()
{
    runin_item_frame("runin_SysStateSuspend");
    runin_log_yur("[YUR]System goto suspend mode!\n");
    runin_sleep(2);
    // Writing "mem" suspends the machine, and the write returns only after it wakes or when
    // suspending fails. Everything below therefore runs after the resume.
    const runin_result_t result = runin_write_sysfs(kPowerState, "mem") == 0 ? RESULT_PASS : RESULT_FAIL;
    runin_sleep(1);
    runin_log_yur("[YUR]Suspend test result:%s \n", runin_result_name(result));
    return result;
}

// Blanks the display around the self test and unblanks it before judging the answer, so a failed
// read does not leave the screen dark.
runin_result_t runin_TouchTestMain(int id)
{
    if (id != RUNIN_TOUCH_SELFTEST) {
        return RESULT_FAIL;
    }
    runin_item_frame("runin_TouchSelfTest");
    runin_write_sysfs(kBlank, "1");
    char text[9];
    const bool read = runin_read_file(kSelfTest, text, 8) >= 0;
    runin_write_sysfs(kBlank, "0");
    // Only the first character counts: an answer starting with 0 is a pass. The read flag comes
    // first, so text is not examined after a failed read.
    const runin_result_t result = read && text[0] == '0' ? RESULT_PASS : RESULT_FAIL;
    runin_log_yur("[YUR]Touch SelfTest:%s \t result:%s \n", runin_trim(text), runin_result_name(result));
    return result;
}

// Looks the id up in the table; an id without a row fails.
runin_result_t runin_NfcTestMain(int id)
{
    for (const NfcTest& t : kNfcTests) {
        if (t.id == id) {
            return nfc(t);
        }
    }
    return RESULT_FAIL;
}

runin_result_t runin_McuTestMain(int id)
{
    if (id != RUNIN_MCU_PING) {
        return RESULT_FAIL;
    }
    runin_item_frame("runin_get_mcu_info");
    // The commands' statuses are not looked at; the verdict rests on whether the file holds any
    // bytes afterwards.
    for (const char* command : kMcuCommands) {
        runin_run_command(command);
    }
    char text[24];
    runin_result_t result = RESULT_PASS;
    // The shell's redirect makes the file even when the tool answers nothing.
    if (runin_read_file(kMcuInfo, text, 23) <= 0) {
        runin_log_yur("[YUR]runin_get_mcu_info failed\n");
        result = RESULT_FAIL;
    } else {
        runin_log_yur("[YUR]Mcu Version=: %s \t result:%s\n", runin_trim(text), runin_result_name(result));
    }
    runin_sleep(1);
    return result;
}
