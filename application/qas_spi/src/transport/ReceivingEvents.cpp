/*
 * Passes poll notices, write results and acknowledgements from the receive thread's callbacks to
 * the waits of the send thread, one slot for each kind.
 */
#include "ReceivingEvents.h"

#include <errno.h>

namespace spi {

namespace {
constexpr unsigned kWriteStatusSliceMs = 5;
// Outside 0 to 255, so no acknowledged byte can be taken for a cut.
constexpr int kAckWaitCut = -1;
}

ReceivingEvents::ReceivingEvents(os_api::OsApi& osApi) : _osApi(osApi) {}

int ReceivingEvents::handleMessageRequest(unsigned, int result)
{
    _sendingRequest.setResult(result);
    return 0;
}

int ReceivingEvents::messageSentResult(int result)
{
    _sentResult.setResult(result);
    return 0;
}

int ReceivingEvents::ackReceived(uint8_t value)
{
    _ack.setResult(value);
    return 0;
}

int ReceivingEvents::waitForSendingRequest(unsigned ms, int& result)
{
    const int rc = _sendingRequest.waitForResult(ms, result);
    _sendingRequest.reset();
    return rc;
}

int ReceivingEvents::waitForSentResult(unsigned ms, int& result)
{
    const int rc = _sentResult.waitForResult(ms, result);
    _sentResult.reset();
    return rc;
}

int ReceivingEvents::waitForAck(unsigned ms, uint8_t& value)
{
    int got = 0;
    const int rc = _ack.waitForResult(ms, got);
    _ack.reset();
    if (rc != 0) {
        return rc;
    }
    if (got == kAckWaitCut) {
        return ECANCELED;
    }
    value = static_cast<uint8_t>(got);
    return 0;
}

void ReceivingEvents::cutAckWait()
{
    _ack.setResult(kAckWaitCut);
}

void ReceivingEvents::forgetAckWaitCut()
{
    _ack.resetIf(kAckWaitCut);
}

// Leaves _ack alone, so a cut made ahead of the wait still ends it.
void ReceivingEvents::discardStaleResults()
{
    _sendingRequest.reset();
    _sentResult.reset();
}

// Looks at both sources in turn, ms / 5 times: 20 gives four rounds, a value below 5 gives none
// and returns 0 at once. The sent result is not reset here; waitForSentResult does that.
int ReceivingEvents::waitForWriteStatusUpdate(unsigned ms)
{
    const unsigned slices = ms / kWriteStatusSliceMs;
    for (unsigned i = 0; i < slices; ++i) {
        if (_sentResult.waitForResultAvailable(kWriteStatusSliceMs) == 0) {
            return 2;
        }
        if (_osApi.waitForTxDmaIrqReady(1) == 0) {
            return 1;
        }
    }
    return 0;
}

}  // namespace spi
