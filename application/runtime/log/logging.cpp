// Placeholder: accepts and discards every message until the ring-buffered
// output lands.
#include "logging.h"

namespace {
volatile unsigned char g_loggingEnabled = 0;
}

void log_debug(int, const char*, ...) {}
void log_info(int, const char*, ...) {}
void log_warn(int, const char*, ...) {}
void log_error(int, const char*, ...) {}
void log_config_setup(const char*) {}
void enableLogging(void) { g_loggingEnabled = 1; }
