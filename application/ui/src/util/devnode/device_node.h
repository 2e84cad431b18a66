// Reading and writing device nodes and sysfs attributes as text. Paths are
// the device's ("/sys/zol/self_reset", "/dev/watchdog"); on a simulated board
// they name the board's files.
#pragma once

// Writes strlen(text) bytes (no terminator) to an existing node. Attributes
// are replaced, device nodes receive the bytes. Returns the count written, or
// -1 (logged) when the node cannot be opened; a missing node is never created.
int write_device_node(const char* path, const char* text);

// Reads up to length bytes; adds no terminator and leaves the rest of the
// buffer untouched. Returns the count read, or -1 when the node cannot be
// opened or read.
int read_device_node(const char* path, char* buffer, int length);
