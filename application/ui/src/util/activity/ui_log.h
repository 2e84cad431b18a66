// Log lines of the UI: module vek_ui, and formats that start with
// "[%s][%d]:" for the source file's base name and the line.
#pragma once

#include "logging.h"

#include <string.h>

inline const char* uiLogFileName(const char* path)
{
    const char* slash = strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

#define UI_LOG_DEBUG(fmt, ...) log_debug(LOG_MODULE_VEK_UI, fmt, uiLogFileName(__FILE__), __LINE__, ##__VA_ARGS__)
#define UI_LOG_INFO(fmt, ...) log_info(LOG_MODULE_VEK_UI, fmt, uiLogFileName(__FILE__), __LINE__, ##__VA_ARGS__)
#define UI_LOG_WARN(fmt, ...) log_warn(LOG_MODULE_VEK_UI, fmt, uiLogFileName(__FILE__), __LINE__, ##__VA_ARGS__)
