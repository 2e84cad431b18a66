// keyapp's start-up: logging, the crash handler, the thread runner and the
// lifecycle thread, in that order. The main thread then supervises.
#pragma once

namespace lifecycle_manager {

class LifecycleManagerSystem {
public:
    static constexpr const char* LOGGER_CONFIG_FILE = "/usr/local/share/log4cpp/config/log4cpp.properties";

    // Returns the lifecycle thread's id at once; never waits for it.
    static unsigned long startUpSystem(int argc, char** argv);
    static void initLoggerFramework();
    static void initCrashHandler();
};

}  // namespace lifecycle_manager

extern lifecycle_manager::LifecycleManagerSystem lifecycleManagerSystem;
