// The file helpers of the run-in items, with their messages on standard
// output.
#pragma once

#include <stddef.h>

// Reads up to n bytes of the file at the product path into buf (n + 1 bytes
// of room: the text is terminated). The bytes read, or -1 after "open %s for
// read failed\n" when it cannot be opened.
int runin_read_file(const char* path, char* buf, size_t n);

// Writes n bytes at the start of the existing file (a block device or an
// attribute), in place. The bytes written, or -1 after "open %s for write
// failed\n" when it cannot be opened.
int runin_write_file(const char* path, const void* buf, size_t n);

// Writes a text to an attribute (the existing file, replaced whole); -1
// silently when it cannot be opened.
int runin_write_sysfs(const char* path, const char* text);

// The decimal value of a text read by the helpers.
int runin_number(const char* text);

// A read text without its line end, for the log lines.
const char* runin_trim(char* text);

// "[YUR]***** %s *****\n" with the test's own name.
void runin_item_frame(const char* name);
