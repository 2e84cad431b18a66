#include "log_modules.h"

#include "logging.h"

namespace keylog {

namespace {

// Constant data: valid from before static initialisation until after exit.
constexpr const char* kModuleNames[kModuleCount] = {
    "vek_ui", "infoManager", "spi", "keyManager", "threadHandler", "devCtrl", "lifecycleManager",
};

static_assert(LOG_MODULE_LIFECYCLE_MANAGER + 1 == kModuleCount, "one name per module");

}  // namespace

const char* moduleName(int module)
{
    return (module >= 0 && module < kModuleCount) ? kModuleNames[module] : nullptr;
}

}  // namespace keylog
