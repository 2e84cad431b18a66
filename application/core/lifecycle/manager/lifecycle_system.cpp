/*
 * Starts the process's services one after another and then leaves the work to a cyclic thread,
 * whose id goes back to the caller. It also gives the thread runner a hook that acts on an open
 * parking move when a thread hangs.
 */
#include "lifecycle_system.h"

#include "lifecycle_manager.h"
#include "logging.h"
#include "qas_message.h"
#include "thread_handler_api.h"

lifecycle_manager::LifecycleManagerSystem lifecycleManagerSystem;

namespace lifecycle_manager {

namespace {
constexpr unsigned kLifecycleBudgetSec = 10;
constexpr unsigned kLifecycleCycleUs = 10000;

// A hung thread may be the UI thread, the only one that ends a parking move.
void stopParkingMoveOnHang()
{
    if (rcp_safety_stop() != 0) {
        log_error(LOG_MODULE_LIFECYCLE_MANAGER, "parking move stopped for a hung thread");
    }
}
}  // namespace

unsigned long LifecycleManagerSystem::startUpSystem(int argc, char** argv)
{
    (void)argc;
    (void)argv;
    initLoggerFramework();
    initCrashHandler();
    log_debug(LOG_MODULE_LIFECYCLE_MANAGER, "initThreadHandlerSystem");
    initThreadHandlerSystem();
    // Set before the lifecycle thread starts, so a hang in its first cycle already finds the hook.
    set_thread_hang_hook(stopParkingMoveOnHang);
    return start_thread(lifecycleManagerCyclicFunc, nullptr, kLifecycleBudgetSec, kLifecycleCycleUs);
}

void LifecycleManagerSystem::initLoggerFramework() { log_config_setup(LOGGER_CONFIG_FILE); }

}  // namespace lifecycle_manager
