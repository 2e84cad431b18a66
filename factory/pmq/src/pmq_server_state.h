// The server's one process-wide record: the link to the test station.
#pragma once

#include <atomic>
#include <stdint.h>

struct pmq_server_state {
    // Descriptor of the open serial port, -1 while the port is closed. For
    // diagnostics only: I/O goes through pmq_serial_* so that a reply never
    // lands on a descriptor number that was closed and reused.
    std::atomic<int> port_fd{-1};
    // 1 once the station answered the announcement; 0 again on a cable pull.
    std::atomic<uint32_t> alive{0};
    // 1 when the MCU link started; the MCU commands look at it.
    std::atomic<uint32_t> spi_ready{0};
    // 1 after the handshake replied; 0 on a cable pull.
    std::atomic<uint8_t> connected{0};
    // 1 when the debug UART was opened instead of the USB gadget port.
    std::atomic<uint8_t> uart_mode{0};
};

extern pmq_server_state g_pmq_state;

// Set while the wireless-charging command drives its own exchange with the
// station; the read loop and the handshake's closing reply stand aside.
extern std::atomic<uint8_t> wl_charging_busy;

int pmq_wl_busy(void);
