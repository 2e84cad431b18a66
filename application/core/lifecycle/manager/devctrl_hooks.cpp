/*
 * Translates lifecycle transitions into device control calls. The hooks for leaving the charging
 * screen, preparing a suspend and powering off share one switch-off sequence, and the run and
 * start-up hooks set the devices up again.
 */
#include "dev_ctrl_ops.h"
#include "devctrl.h"
#include "lifecycle_hooks.h"

namespace {

// Display, touch, LED and USB storage off: leaving the charging screen,
// preparing a suspend, powering off.
void switchOffPeripherals()
{
    devctrl_unload_file_storage_module();
    devctrl_control_led(0);
    devctrl_enable_backlight(false);
    devctrl_enable_display(false);
    devctrl_enable_tp(false);
}

}  // namespace

void devCtrlOnExitPowerOff() { initdev(); }

void devCtrlOnExitStartUpMain()
{
    devctrl_setup();
    devctrl_enable_backlight(true);
}

void devCtrlOnEnterRunMain()
{
    // The setup is repeated here because RunMain is also entered after a suspend, without passing
    // StartUpMain.
    devctrl_setup();
    devctrl_enable_backlight(true);
}

void devCtrlOnEnterRunCharging() { devctrl_setup(); }

void devCtrlOnExitRunCharging() { switchOffPeripherals(); }

void devCtrlOnEnterPrepareForSuspend() { switchOffPeripherals(); }

void devCtrlOnEnterPowerOff() { switchOffPeripherals(); }

void devCtrlOnEnterSuspendMain()
{
    // The lock has to precede the suspend call, which may block.
    devctrl_lock_pswitch();
    devctrl_do_suspend();
}

void devCtrlOnEnterSuspendCharging() { devctrl_do_suspend(); }
