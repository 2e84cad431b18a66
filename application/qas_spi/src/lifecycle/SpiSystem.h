// The MCU link assembled from its parts, started, suspended, resumed and
// stopped in an order that loses no frame half-way: the decoding layer is
// quieted first and woken last, the send queue drains while the receive
// thread still answers the master's polls, and the receive thread goes last.
#pragma once

#include "ISpiSystem.h"
#include "os_api.h"
#include "qas/QasLayer.h"
#include "transport/MessageProvider.h"
#include "transport/ReceivingDispatcher.h"
#include "transport/ReceivingEvents.h"
#include "transport/SendingDispatcher.h"
#include "transport/SpiSender.h"

namespace spi {
namespace lifecycle {

class SpiSystem : public ISpiSystem {
public:
    explicit SpiSystem(os_api::OsApi& osApi);
    // Stops every part first.
    ~SpiSystem();
    SpiSystem(const SpiSystem&) = delete;
    SpiSystem& operator=(const SpiSystem&) = delete;

    int start() override;
    int suspend() override;
    int resume() override;
    int stop() override;

    IReceivingDispatcher& getReceiver() override { return _receivingDispatcher; }
    ISendingDispatcher& getSender() override { return _sendingDispatcher; }
    qas::IQasLayer& getQasLayer() override { return _qasLayer; }

    SendingDispatcher& sendingDispatcher() { return _sendingDispatcher; }
    qas::QasLayer& qasLayer() { return _qasLayer; }

private:
    os_api::OsApi& _osApi;
    ReceivingEvents _receivingEvents;
    MessageProvider _messageProvider;
    SpiSender _spiSender;
    ReceivingDispatcher _receivingDispatcher;
    SendingDispatcher _sendingDispatcher;
    qas::QasLayer _qasLayer;
};

}  // namespace lifecycle
}  // namespace spi
