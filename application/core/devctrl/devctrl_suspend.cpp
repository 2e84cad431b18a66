// Suspend to RAM.
#include "devctrl.h"
#include "devctrl_nodes.h"

#include "key_root.h"
#include "logging.h"
#include "scoped_fd.h"

#include <fcntl.h>
#include <unistd.h>

void devctrl_do_suspend()
{
    log_info(LOG_MODULE_DEV_CTRL, "do suspend");
    usleep(1);
    const core::ScopedFd fd(open(keyroot::resolve(devctrl::kPowerState).c_str(), O_RDWR | O_TRUNC | O_CLOEXEC));
    if (!fd.valid()) {
        log_error(LOG_MODULE_DEV_CTRL, "failed to open file %s", devctrl::kPowerState);
        return;
    }
    // The write returns only after the system has woken up again.
    const ssize_t n = write(fd.get(), "mem", 3);
    (void)n;
}
