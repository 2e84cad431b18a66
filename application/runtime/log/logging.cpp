#include "logging.h"

#include "log_enabled.h"
#include "log_levels.h"
#include "log_modules.h"
#include "log_output.h"
#include "log_ring.h"

#include <atomic>

namespace {

// Written by the lifecycle thread only; kept for the callers, output is
// gated by KEY_LOG.
std::atomic<unsigned char> g_loggingEnabled{0};

void logAt(keylog::Level level, int module, const char* fmt, va_list args)
{
    if (fmt == nullptr || keylog::moduleName(module) == nullptr || !keylog::acceptingLines() ||
        !keylog::levelEnabled(level, module)) {
        return;
    }
    if (keylog::ringPush(level, module, fmt, args)) {
        keylog::notifyWriter();
    }
}

}  // namespace

void log_debug(int module, const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    logAt(keylog::Level::Debug, module, fmt, args);
    va_end(args);
}

void log_info(int module, const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    logAt(keylog::Level::Info, module, fmt, args);
    va_end(args);
}

void log_warn(int module, const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    logAt(keylog::Level::Warn, module, fmt, args);
    va_end(args);
}

void log_error(int module, const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    logAt(keylog::Level::Error, module, fmt, args);
    va_end(args);
}

int log_info_on(int module)
{
    return keylog::moduleName(module) != nullptr && keylog::acceptingLines() &&
           keylog::levelEnabled(keylog::Level::Info, module);
}

void log_config_setup(const char* path)
{
    // The configuration file names the device's appenders; the host's output
    // comes from KEY_LOG, so the file is never opened.
    (void)path;
}

void enableLogging(void)
{
    g_loggingEnabled.store(1, std::memory_order_relaxed);
}
