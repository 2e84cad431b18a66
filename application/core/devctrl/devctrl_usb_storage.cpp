// The USB mass-storage gadget that exposes the key's storage while it charges
// from a computer.
#include "devctrl.h"

#include "key_root.h"
#include "logging.h"

#include <sys/wait.h>

namespace {

constexpr const char* kUnloadFileStorage = "rmmod g_file_storage";

}  // namespace

void devctrl_unload_file_storage_module()
{
    log_debug(LOG_MODULE_DEV_CTRL, "unload file storage module");
    const int status = keyroot::runCommand(kUnloadFileStorage);
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        // Not loaded is the usual reason; the key goes on either way.
        log_error(LOG_MODULE_DEV_CTRL, "%s failed with status %d", kUnloadFileStorage, status);
    }
}
