// The application protocol on top of the transport: every frame the receive
// path passes on is queued here and decoded on a thread of its own. Data
// messages are acknowledged, copied into their section of a fresh update
// record and handed, with the section's bit, to every vehicle-data callback.
#pragma once

#include "IQasLayer.h"
#include "lifecycle/ILifecycleComponent.h"
#include "spi_message.h"
#include "transport/IReceivingDispatcher.h"
#include "transport/ISendingDispatcher.h"
#include "transport/SuspendableWorker.h"

#include <deque>
#include <functional>
#include <vector>

namespace spi {
namespace qas {

class QasLayer : public IQasLayer,
                 public lifecycle::ILifecycleComponent,
                 public IReceivingDispatcher::IMessageListener,
                 private SuspendableWorker {
public:
    QasLayer();
    // Stops the layer if it still runs.
    ~QasLayer();
    QasLayer(const QasLayer&) = delete;
    QasLayer& operator=(const QasLayer&) = delete;

    void setRkeCallback(rke_callback_t callback) override;
    void setSender(ISendingDispatcher* sender);
    int messageReceived(const Message& message) override;

    int start() override;
    int suspend() override;
    int resume() override;
    int stop() override;

    // Decodes one frame on the caller's thread.
    void forwardMessage(const Message& message);

    // Test seam, unset in the product: called on the decode thread after it
    // looked at its flags and just before it waits for a frame (no lock
    // held), and on the caller's thread once stop or suspend has raised its
    // flag and signalled the thread. A test holds the decode thread in that
    // window to signal exactly there.
    enum class SeamPoint { BeforeWait, StopSignalled, SuspendSignalled };
    void setTestSeam(std::function<void(SeamPoint)> seam);

private:
    void threadWorker() override;
    bool takeMessage(Message& message);
    void sendAck(uint8_t length);
    void distributeUpdate(update_request_action_t action, const up_all_t_tag& record);
    void passSeam(SeamPoint point);

    ISendingDispatcher* _sender;
    std::deque<Message> _incoming;
    std::vector<rke_callback_t> _callbacks;
    std::function<void(SeamPoint)> _seam;
};

// True when one payload byte is below 0xFF: an all-0xFF payload carries no
// data worth delivering.
bool shouldForward(const Message& message);

}  // namespace qas
}  // namespace spi
