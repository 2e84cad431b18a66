#include "key_root.h"
#include "lifecycle_hooks.h"

#include <unistd.h>

namespace {
constexpr int kRebootPowerOff = 0x4321FEDC;
}

void lifecyclePowerOff()
{
    // reboot(2) does not write the page cache back: the RKE debug log and the
    // other files written last would be lost.
    sync();
    keyroot::systemReboot(kRebootPowerOff);
}
