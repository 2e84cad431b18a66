// Names of the logging modules, indexed by the LOG_MODULE_* identifiers.
#pragma once

namespace keylog {

constexpr int kModuleCount = 7;

// The module's name, or nullptr for an identifier outside the table.
const char* moduleName(int module);

}  // namespace keylog
