// Which lines the facade keeps: a lowest level per module, from
// KEY_LOG_LEVEL, a comma-separated list of "level" (every module) or
// "module=level" entries (debug, info, warn, error), later entries winning.
// Unset or empty: everything from debug. Checked before a line is formatted.
#pragma once

#include "log_ring.h"

namespace keylog {

// Parses text (null for the default). Unknown modules or levels are
// skipped; returns the number of entries skipped.
int setLevels(const char* text);

// True when a line of this level for this module is kept.
bool levelEnabled(Level level, int module);

}  // namespace keylog
