// Whether a line would be written, for callers whose arguments cost to build
// (a frame's hexadecimal dump): they build them only then.
#pragma once

// Non-zero when an info line of this module would be written.
int log_info_on(int module);
