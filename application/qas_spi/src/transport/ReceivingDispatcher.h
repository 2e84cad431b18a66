// The receive thread of the link. The MCU is the SPI master, so the key sits
// in a blocking read of the device; every transfer is checked, repeats are
// dropped, the master's poll is answered from the mailbox, acknowledgements
// release the send thread, and every other frame goes to the message
// listener (the vehicle-data layer).
#pragma once

#include "IReceivingDispatcher.h"
#include "lifecycle/ILifecycleComponent.h"
#include "os_api.h"
#include "SuspendableWorker.h"
#include "spi_message.h"
#include "utility/OperationResult.h"

namespace spi {

class ReceivingDispatcher : public IReceivingDispatcher,
                            public lifecycle::ILifecycleComponent,
                            private SuspendableWorker {
public:
    // A transfer is read into this many bytes.
    static constexpr unsigned kReceiveBufferSize = 156;

    explicit ReceivingDispatcher(os_api::OsApi& osApi);
    ~ReceivingDispatcher();
    ReceivingDispatcher(const ReceivingDispatcher&) = delete;
    ReceivingDispatcher& operator=(const ReceivingDispatcher&) = delete;

    void subscribeListener(IAckListener* listener) override;
    void subscribeListener(IMessageRequestListener* listener) override;
    void subscribeListener(IMessageListener* listener) override;
    void setMessageProvider(IMessageProvider* provider) override;

    int start() override;
    int suspend() override;
    int resume() override;
    int stop() override;

private:
    void threadWorker() override;
    bool isStoppingOrSuspending();
    void cancelTransfer();
    void handleMessage(const Message& message);
    void answerMessageRequest(const Message& poll);

    os_api::OsApi& _osApi;
    threads::async::OperationResult<int> _threadEnded;
    IAckListener* _pAckListener;
    IMessageRequestListener* _pRequestListener;
    IMessageListener* _pMessageListener;
    IMessageProvider* _pMessageProvider;
    Message _lastMessage;
};

}  // namespace spi
