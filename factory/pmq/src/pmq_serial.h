// The serial port to the test station: the USB gadget port when the cable is
// in at start, the debug UART otherwise.
//
// Every read and write takes its own reference to the port that is open at
// that moment, so a port closed for a re-plug is really released only when
// its last user is done, and its descriptor number can never be reused under
// a reply that is still on its way: a reply written while no port is open is
// dropped.
#pragma once

#include <stddef.h>

constexpr size_t PMQ_SERIAL_READ_MAX = 256;

// The first character of "/sys/class/power_supply/usb/online" ('1' cable in,
// '0' out), or '?' when the attribute cannot be read.
char pmq_usb_online(void);

// Picks and opens the port as the cable state says and makes it the port in
// use. Returns its descriptor; when it cannot be opened the process exits
// with status 1.
int pmq_serial_open(void);

// Closes the port in use; replies written from now on are dropped.
void pmq_serial_close(void);

// True when the port in use is not the line the USB port's node now names:
// the node is gone or is another device (a pull and re-plug quicker than the
// cable monitor's poll), or the line hung up. False while no port is open.
bool pmq_serial_port_stale(void);

// True when the USB port's node is there to be opened.
bool pmq_serial_usb_node_present(void);

// One read of up to size bytes (at most PMQ_SERIAL_READ_MAX). Waits a
// moment for data and returns -1 with errno EAGAIN when none came, so a
// reader always goes back to look at the link state. -1 with EBADF while
// no port is open; 0 or -1 when the port is gone (cable out).
int pmq_serial_read(char* buffer, size_t size);

// One write of the whole text (or of len bytes) to the port in use.
// Returns the count written, or -1 (also when no port is open).
int pmq_serial_write(const char* text);
int pmq_serial_write_bytes(const void* data, size_t len);
