#include "transport_mode.h"

#include "qas_message.h"

#include <atomic>

namespace {
// Written by the decode thread, read by the lifecycle thread.
std::atomic<uint8_t> g_transportMode{0};
}  // namespace

namespace spi {
namespace qas {

void setTransportModeActive(uint8_t active)
{
    g_transportMode.store(active, std::memory_order_relaxed);
}

}  // namespace qas
}  // namespace spi

uint8_t isTransportModeActive(void)
{
    return g_transportMode.load(std::memory_order_relaxed);
}
