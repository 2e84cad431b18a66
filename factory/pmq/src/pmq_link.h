// The link to the test station: the announcement handshake, the cable
// monitor that repeats it after a re-plug, and the read loop.
#pragma once

#include <stddef.h>

// Announces "PMQ Ready" every second (on its own thread) until the station
// answers with a line that begins with "PMQ Alive", then acknowledges it.
void pmq_wait_alive(void);
void* send_ready_func(void* unused);

// Follows the USB cable (USB mode only): closes the port when it is pulled
// and re-opens it with a fresh handshake when it is back.
void* Monitoring_USB_status(void* unused);

// Reads and dispatches one command line per read, for ever.
void pmq_read_loop(void);

// Turns what one read delivered (n bytes in a buffer of n + 1) into the
// command text: up to the first CR or LF, at most 255 characters, ended.
// Returns false when the read carries no command: the rest of a line that
// was longer than one read. skipping keeps that state between reads.
bool pmq_line_from_read(char* buffer, size_t n, bool& skipping);

// Sleeps ms milliseconds, or less when the station has answered meanwhile.
void pmq_sleep_unless_alive(unsigned ms);
