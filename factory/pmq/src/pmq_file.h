// File and attribute access for the command handlers. Paths are the device's
// own ("/factory/ProductID"); they are resolved under the board's root here.
#pragma once

#include <stddef.h>

// One read of up to n bytes; the buffer must hold n + 1 bytes, the text read
// is always ended. Returns the count, or -1 ("open %s for read failed\n" in
// the log).
int pmq_read_file(const char* path, char* buffer, size_t n);

// Writes the text to a sysfs attribute or device node: opened write-only,
// never created; an attribute's old value is replaced whole, a node under
// /dev gets the text after what it already took. Returns the count written,
// or -1.
int pmq_write_node(const char* path, const char* text);

// Replaces the contents of an existing data file (never creates it).
// Returns the count written, or -1.
int pmq_write_file(const char* path, const char* text);

// As pmq_write_file; a short or failed write logs "write %s  failed\n" and
// returns -1.
int pmq_write_file_checked(const char* path, const char* text);

// 0 when the path opens for reading, else -1.
int pmq_file_exists(const char* path);

// Copies the file to the port raw, in chunks of up to 1023 bytes, until its
// end. 0, or -1 when it cannot be opened.
int pmq_stream_file(const char* path);
