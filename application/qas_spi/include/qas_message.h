// The plain entry points of the MCU link for the key's programs.
#pragma once

#include <stdint.h>

// Creates (once) the process-wide OS adaptation on "/dev/spidev1.0" and
// registers it as the one in use. Must run before qas_spi_init.
void install_linux_api(void);

// Releases the device and the wake-up line of the registered OS adaptation.
int imx_spi_uninit(int channel);

// One raw transfer of len bytes, guarded against a master that never clocks
// it: the count transferred, or a negative error number.
int imx_spi_rx(int channel, uint8_t* buf, unsigned len);
int imx_spi_tx(int channel, uint8_t* buf, unsigned len);
int do_imx_spi_trx_timeout(int channel, uint8_t* buf, unsigned len, char direction);

// 0 gives count; a failure is returned negative.
int make_qas_io_error(int result, unsigned count);
