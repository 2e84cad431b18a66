// The logging facade shared by keyapp, pmq and burnin.
//
// Nothing is written unless KEY_LOG names an output ("stderr" or a file).
// KEY_LOG_LEVEL picks the lowest level kept, overall or per module
// ("debug,threadHandler=info").
// The level functions never block, allocate or do I/O in the caller: a line
// is formatted into a preallocated ring and a background thread writes it.
#pragma once

#include <stdarg.h>

typedef int log_module_t;

enum {
    LOG_MODULE_VEK_UI = 0,
    LOG_MODULE_INFO_MANAGER = 1,
    LOG_MODULE_SPI = 2,
    LOG_MODULE_KEY_MANAGER = 3,
    LOG_MODULE_THREAD_HANDLER = 4,
    LOG_MODULE_DEV_CTRL = 5,
    LOG_MODULE_LIFECYCLE_MANAGER = 6,
};

#if defined(__GNUC__)
#define KEY_LOG_PRINTF(a, b) __attribute__((format(printf, a, b)))
#else
#define KEY_LOG_PRINTF(a, b)
#endif

void log_debug(int module, const char* fmt, ...) KEY_LOG_PRINTF(2, 3);
void log_info(int module, const char* fmt, ...) KEY_LOG_PRINTF(2, 3);
void log_warn(int module, const char* fmt, ...) KEY_LOG_PRINTF(2, 3);
void log_error(int module, const char* fmt, ...) KEY_LOG_PRINTF(2, 3);

// Receives the path of the logging configuration file; it is not opened.
void log_config_setup(const char* path);

// Sets the logging-enabled flag (kept for the callers; output is gated by KEY_LOG).
void enableLogging(void);
