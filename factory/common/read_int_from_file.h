// Reads a decimal number kept as text in a file or attribute.
#pragma once

// The decimal value of the first 512 bytes of the file, or -1 when the file
// cannot be read. Values beyond the range of int are clamped to it.
int read_int_from_file(const char* path);
