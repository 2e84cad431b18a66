#include "key_root.h"
#include "lifecycle_hooks.h"
#include "log_output.h"

#include <unistd.h>

namespace {
constexpr int kRebootPowerOff = 0x4321FEDC;
}

void lifecyclePowerOff()
{
    // reboot(2) ends the process with the lines still queued for the log and
    // does not write the page cache back: the log's last lines, the RKE
    // debug log and the other files written last would be lost.
    keylog::stopOutput();
    sync();
    keyroot::systemReboot(kRebootPowerOff);
    // Still running (no privilege to power off): the lifecycle starts again.
    keylog::startOutputFromEnvironment();
}
