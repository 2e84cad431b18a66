// The MCU's flash and boot loader, through the update tool: its steps run in
// a fixed order with the MCU's update line ("/sys/zol/mcu") raised around
// them; the tool's own results are not looked at, only the versions it
// writes.
#include "key_root.h"
#include "pmq_file.h"
#include "pmq_handlers.h"
#include "pmq_reply.h"

#include <stdio.h>
#include <string.h>
#include <unistd.h>

namespace {

constexpr const char kUpdateLineUp[] = "echo 1 > /sys/zol/mcu";
constexpr const char kUpdateLineDown[] = "echo 0 > /sys/zol/mcu";
constexpr const char kReadVersion[] = "/bin/mcu_update 4 > /factory/mcu";

// The Hardware names of the boards this software knows, as saved with their
// line end.
constexpr const char* kKnownBoards[] = {
    "Vehicle key board\n",
};

template <size_t N>
void runAll(const char* const (&commands)[N])
{
    for (const char* c : commands) {
        keyroot::runCommand(c);
    }
}

void printBoard()
{
    char hw[40];
    if (pmq_read_file("/factory/hw", hw, 39) < 0) {
        printf("read hwid failed");
        return;
    }
    printf("hwid=%s\r\n", hw);
    for (const char* name : kKnownBoards) {
        if (strcmp(name, hw) == 0) {
            printf("HWID %s \t %s\n", name, hw);
        }
    }
}

}  // namespace

int pmq_mcu_programming(char*, std::atomic<int>*)
{
    printBoard();
    constexpr const char* kFlash[] = {kUpdateLineUp, "/bin/mcu_update 1", "/bin/mcu_update 2", "/bin/mcu_update 3",
                                      kUpdateLineDown};
    runAll(kFlash);
    sleep(3);
    constexpr const char* kRestart[] = {kUpdateLineUp, "/bin/mcu_update 1", kReadVersion};
    runAll(kRestart);
    char version[10];
    const char* failure = pmq_read_file("/factory/mcu", version, 9) < 0 ? "pmq_get_mcu_version failed" : nullptr;
    keyroot::runCommand(kUpdateLineDown);
    send_response(failure, failure != nullptr ? PMQ_STATUS_ERROR : PMQ_STATUS_OK);
    return failure != nullptr ? -1 : 0;
}

int pmq_mcu_bootloader_update(char*, std::atomic<int>*)
{
    constexpr const char* kSteps[] = {kUpdateLineUp, "/bin/mcu_update 1", "/bin/mcu_update 2", "/bin/mcu_update 5"};
    runAll(kSteps);
    sleep(5);
    // The update line stays up: the new boot loader starts the MCU itself.
    send_response(nullptr, PMQ_STATUS_OK);
    return 0;
}

int pmq_get_mcu_boot_info(char*, std::atomic<int>*)
{
    constexpr const char* kSteps[] = {kUpdateLineDown, kUpdateLineUp, "/bin/mcu_update 1", kReadVersion};
    runAll(kSteps);
    const char* failure = nullptr;
    char version[10] = "";
    char boot[10] = "";
    if (pmq_read_file("/factory/mcu", version, 9) < 0) {
        version[0] = '\0';
        failure = "pmq_get_mcu_info failed";
    } else {
        keyroot::runCommand("/bin/mcu_update 6 > /factory/mcu_boot");
        if (pmq_read_file("/factory/mcu_boot", boot, 9) < 0) {
            boot[0] = '\0';
            failure = "pmq_get_mcu_boot_info failed";
        }
    }
    keyroot::runCommand(kUpdateLineDown);
    char text[64];
    snprintf(text, sizeof text, "mcu version=%sbootloader version=%s", version, boot);
    send_result(text);
    send_response(failure, failure != nullptr ? PMQ_STATUS_ERROR : PMQ_STATUS_OK);
    return failure != nullptr ? -1 : 0;
}
