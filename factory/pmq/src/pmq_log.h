// The server's own diagnostics, one line at a time into "/tmp/pmq.log".
#pragma once

#if defined(__GNUC__)
#define PMQ_PRINTF(a, b) __attribute__((format(printf, a, b)))
#else
#define PMQ_PRINTF(a, b)
#endif

// Appends one formatted line (1024 bytes at most) to the log, opening and
// closing the file for it. Returns the bytes written, or -1 when the file
// cannot be opened ("open %s for write failed\n" goes to standard output).
int pmq_log(const char* fmt, ...) PMQ_PRINTF(1, 2);
