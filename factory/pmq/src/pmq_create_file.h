// Creating the files the server owns ("/factory/bootflag", a station's
// control-bit record, "/tmp/pmq_fqc.log"), unlike the data files that must
// exist already.
#pragma once

// Creates the file (mode 0644) or empties it, then writes the text. Returns
// the count written, or -1 when it cannot be opened or written whole.
int pmq_create_file(const char* path, const char* text);
