#include "SpiSender.h"

#include "logging.h"

#include <errno.h>

namespace spi {

namespace {

// Drives the wake-up line high again when the hand-shake ends, unless it was
// released earlier.
class MasterReleaseGuard {
public:
    explicit MasterReleaseGuard(os_api::OsApi& osApi) : _osApi(osApi), _released(false) {}
    ~MasterReleaseGuard() { release(); }
    MasterReleaseGuard(const MasterReleaseGuard&) = delete;
    MasterReleaseGuard& operator=(const MasterReleaseGuard&) = delete;

    void release()
    {
        if (_released) {
            return;
        }
        _released = true;
        os_api::OsApi* pOsApi = &_osApi;
        const int rc = pOsApi->releaseMaster();
        if (rc != 0) {
            log_error(LOG_MODULE_SPI, "%s:%d:%s(): pOsApi->releaseMaster() failed with result %d", __FILE__,
                      __LINE__, __func__, rc);
        }
    }

private:
    os_api::OsApi& _osApi;
    bool _released;
};

}  // namespace

SpiSender::SpiSender(os_api::OsApi& osApi, IReceivingEvents& receivingEvents,
                     IReceivingDispatcher::IMessageProvider& messageProvider)
    : _osApi(osApi), _receivingEvents(receivingEvents), _messageProvider(messageProvider)
{
}

void SpiSender::cancelTransfer()
{
    const int rc = _osApi.cancelOperations();
    if (rc != 0) {
        log_error(LOG_MODULE_SPI, "%s:%d:%s(): _osApi.cancelOperations() failed with result %d", __FILE__, __LINE__,
                  __func__, rc);
    }
}

int SpiSender::awaitSentResult(int& sentResult)
{
    const int result = _receivingEvents.waitForSentResult(TimeoutBlockingWriteMs, sentResult);
    if (result != 0) {
        log_error(LOG_MODULE_SPI,
                  "%s:%d:%s(): result = _receivingEvents.waitForSentResult(TimeoutBlockingWriteMs, sentResult) "
                  "failed with result %d",
                  __FILE__, __LINE__, __func__, result);
    }
    return result;
}

void SpiSender::cancelAndCollect(int& sentResult)
{
    cancelTransfer();
    const int result = _receivingEvents.waitForSentResult(TimeoutBlockingWriteMs, sentResult);
    if (result != 0) {
        log_error(LOG_MODULE_SPI,
                  "%s:%d:%s(): _receivingEvents.waitForSentResult(TimeoutBlockingWriteMs, sentResult) failed "
                  "with result %d",
                  __FILE__, __LINE__, __func__, result);
    }
}

int SpiSender::ownResult(const Message& message, int sentResult)
{
    // The receive thread writes one frame at a time and reports each write
    // before it takes the next frame, so a result that comes while this frame
    // still waits in the mailbox is an earlier frame's. Counting it as this
    // frame's would report a frame sent that never went out.
    if (_messageProvider.withdrawMessage(message) == 0) {
        log_warn(LOG_MODULE_SPI, "%s(): sent result %d is an earlier frame's, frame withdrawn", __func__,
                 sentResult);
        return ETIMEDOUT;
    }
    return sentResult;
}

int SpiSender::sendMessage(const Message* message)
{
    if (message == nullptr) {
        return EINVAL;
    }
    return handshake(*message);
}

void SpiSender::withdrawMessage(const Message* message)
{
    if (message != nullptr) {
        _messageProvider.withdrawMessage(*message);
    }
}

int SpiSender::handshake(const Message& message)
{
    // A poll that answered an earlier hand-shake after it gave up leaves its
    // notice and result behind; this frame must wait for its own.
    _receivingEvents.discardStaleResults();
    _messageProvider.messageToSend(message);

    int result = _osApi.waitForRxDmaIrqReady(IrqReadyTimeout);
    if (result != 0) {
        log_error(LOG_MODULE_SPI, "%s:%d:%s(): _osApi.waitForRxDmaIrqReady(IrqReadyTimeout) failed, returning %d",
                  __FILE__, __LINE__, __func__, result);
        return result;
    }
    MasterReleaseGuard guard(_osApi);

    int requestResult = 0;
    int sentResult = 0;
    if (_receivingEvents.waitForSendingRequest(PollTimeoutMs, requestResult) != 0) {
        if (_receivingEvents.waitForSentResult(LateSentResultMs, sentResult) != 0) {
            log_warn(LOG_MODULE_SPI, "%s(): Message request timedout", __func__);
            return ETIMEDOUT;
        }
        return ownResult(message, sentResult);
    }

    switch (_receivingEvents.waitForWriteStatusUpdate(WriteStatusTimeoutMs)) {
    case 1:
        guard.release();
        if (awaitSentResult(sentResult) != 0) {
            log_warn(LOG_MODULE_SPI, "%s(): Write timeout ... Canceling...", __func__);
            cancelAndCollect(sentResult);
            return ETIMEDOUT;
        }
        return ownResult(message, sentResult);
    case 2:
        awaitSentResult(sentResult);
        log_warn(LOG_MODULE_SPI, "%s(): Already sent: %d ", __func__, sentResult);
        return ownResult(message, sentResult);
    default:
        log_warn(LOG_MODULE_SPI, "%s(): General timeout ... Canceling...", __func__);
        cancelAndCollect(sentResult);
        return ETIMEDOUT;
    }
}

}  // namespace spi
