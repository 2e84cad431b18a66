// The SPI slave driver's DMA readiness nodes: each reads the character '1'
// while its DMA is ready (receive armed, transmit completed).
#pragma once

namespace os_api {

constexpr const char* kDmaIrqRxNode = "/sys/spi/dmairq_rx";
constexpr const char* kDmaIrqTxNode = "/sys/spi/dmairq_tx";

// One read of node: 0 with irqReady set, or 1 when the node cannot be read.
int get_dmairq_ready_flag(const char* node, bool& irqReady);

// Reads node every 200 us, timeoutUs / 200 + 1 times; 0 once it reads ready,
// else 110.
int waitForDmaIrqReady(const char* node, unsigned timeoutUs);

}  // namespace os_api
