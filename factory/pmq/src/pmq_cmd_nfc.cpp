// "NFC Ping" and "NFC Card Mode SWP": the NFC controller's own scripts, the
// I2C ones on the 614 variant and the UART ones on every other.
#include "hwid_variant.h"
#include "key_root.h"
#include "pmq_handlers.h"
#include "pmq_reply.h"

#include <stdio.h>
#include <string.h>

namespace {

struct NfcTest {
    const char* i2cCommand;
    const char* uartCommand;
    const char* systemError;
    const char* testFailed;
};

constexpr NfcTest kPing = {
    "source /usr/bin/nfc_version_PN65O_i2c.sh",
    "source /usr/bin/nfc_version_PN65O_uart.sh",
    "pmq_nfc_ping: system error",
    "pmq_nfc_ping: test failed",
};

constexpr NfcTest kCardMode = {
    "source /usr/bin/nfc_cardmode_PN65O_i2c.sh",
    "source /usr/bin/nfc_cardmode_PN65O_uart.sh",
    "pmq_nfc_cardmode: system error",
    "pmq_nfc_cardmode: test failed",
};

// Sends exactly one closing reply on each path. The callers return 0 whatever the result, so a
// failure shows only in that reply.
void runNfcTest(const NfcTest& test)
{
    const char* command = get_hwid_variant() == HWID_VARIANT_614 ? test.i2cCommand : test.uartCommand;
    // Prints the file name after the last slash, such as "nfc_version_PN65O_i2c.sh". Each command
    // must hold a slash, or strrchr gives nullptr and script + 1 is no string.
    const char* script = strrchr(command, '/');
    printf("cardmode = %s", script + 1);
    // The commands begin with source, a shell builtin, so they need a shell and cannot be executed
    // directly.
    const int status = keyroot::runCommand(command);
    if (status == -1) {
        send_response(test.systemError, PMQ_STATUS_ERROR);
    } else if (status != 0) {
        send_response(test.testFailed, PMQ_STATUS_ERROR);
    } else {
        send_response(nullptr, PMQ_STATUS_OK);
    }
}

}  // namespace

int pmq_nfc_ping(char*, std::atomic<int>*)
{
    runNfcTest(kPing);
    return 0;
}

int pmq_nfc_cardmode(char*, std::atomic<int>*)
{
    runNfcTest(kCardMode);
    return 0;
}
