// Reading the run-in program's text files (lists, state files, attributes)
// the way its line readers take them: whole, then in lines of a bounded
// length, as a fixed line buffer would hand them out.
#pragma once

#include <stddef.h>

#include <string>

// Reads the file at the product path. 0; -2 when it does not exist; -1 with
// errno when it cannot be read (a folder of that name included).
int runin_read_text(const char* path, std::string& out);

// Takes the next line from text at pos: up to and with its "\n", but at most
// size - 1 bytes (the rest of a longer line comes as the next line). False
// at the end of the text.
bool runin_next_line(const std::string& text, size_t& pos, size_t size, std::string& line);

// Reads at most size - 1 bytes of the file at the product path into buf,
// terminated; the bytes read, or -1 (buf then holds "").
int runin_read_bytes(const char* path, char* buf, size_t size);
