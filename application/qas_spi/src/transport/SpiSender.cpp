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
        return sentResult;
    }

    switch (_receivingEvents.waitForWriteStatusUpdate(WriteStatusTimeoutMs)) {
    case 1:
        guard.release();
        if (awaitSentResult(sentResult) != 0) {
            log_warn(LOG_MODULE_SPI, "%s(): Write timeout ... Canceling...", __func__);
            cancelAndCollect(sentResult);
            return ETIMEDOUT;
        }
        return sentResult != 0 ? sentResult : 0;
    case 2:
        awaitSentResult(sentResult);
        log_warn(LOG_MODULE_SPI, "%s(): Already sent: %d ", __func__, sentResult);
        return sentResult;
    default:
        log_warn(LOG_MODULE_SPI, "%s(): General timeout ... Canceling...", __func__);
        cancelAndCollect(sentResult);
        return ETIMEDOUT;
    }
}

}  // namespace spi
