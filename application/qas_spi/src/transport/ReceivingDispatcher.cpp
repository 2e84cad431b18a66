/*
 * Runs one thread that reads frames from the device and handles them in that same thread. A poll
 * makes it take the frame waiting at the message provider, write it to the device and report the
 * outcome to the request listener; other frames go on to the acknowledgement and message
 * listeners. The read blocks, so suspend() and stop() repeat a cancel until the thread answers
 * through _suspendReady or _threadEnded, suspend() for a limited time only. The destructor calls
 * stop(), so the object outlives its thread.
 */
#include "ReceivingDispatcher.h"

#include "logging.h"
#include "message_ids.h"
#include "spi_message_debug.h"
#include "utility/ScopedLocker.h"

#include <errno.h>
#include <string.h>

namespace spi {

namespace {

constexpr unsigned kSuspendTimeoutMs = 500;
// A cancel request can reach the device just before the thread enters its
// read; it is repeated at this pace until the thread has let go.
constexpr unsigned kRecancelPeriodMs = 50;

}  // namespace

ReceivingDispatcher::ReceivingDispatcher(os_api::OsApi& osApi)
    : _osApi(osApi),
      _pAckListener(nullptr),
      _pRequestListener(nullptr),
      _pMessageListener(nullptr),
      _pMessageProvider(nullptr),
      _lastMessage(Message::makeDefaultMessage())
{
}

ReceivingDispatcher::~ReceivingDispatcher()
{
    stop();
}

// One listener of each kind, not owned; a later call replaces it. The receive thread reads these
// pointers without the mutex, so set them before start().
void ReceivingDispatcher::subscribeListener(IAckListener* listener)
{
    _pAckListener = listener;
}

void ReceivingDispatcher::subscribeListener(IMessageRequestListener* listener)
{
    _pRequestListener = listener;
}

void ReceivingDispatcher::subscribeListener(IMessageListener* listener)
{
    _pMessageListener = listener;
}

void ReceivingDispatcher::setMessageProvider(IMessageProvider* provider)
{
    _pMessageProvider = provider;
}

int ReceivingDispatcher::start()
{
    threads::ScopedLocker lock(_mutex);
    if (_threadRunning) {
        return 0;
    }
    _stopped = false;
    // Without the reset, the end of an earlier run would let stop() cease cancelling before this
    // thread has left its read.
    _threadEnded.reset();
    if (!startThread()) {
        _stopped = true;
        return 1;
    }
    _threadRunning = true;
    return 0;
}

void ReceivingDispatcher::cancelTransfer()
{
    const int rc = _osApi.cancelOperations();
    if (rc != 0) {
        log_error(LOG_MODULE_SPI, "%s:%d:%s(): _osApi.cancelOperations() failed with result %d", __FILE__, __LINE__,
                  __func__, rc);
    }
}

// Asks for the pause first, then cancels up to ten times (500 ms in steps of 50 ms) until the
// thread reports. Returns 0 even on time-out or when the thread has ended; the result is only
// logged.
int ReceivingDispatcher::suspend()
{
    log_info(LOG_MODULE_SPI, "%s(): suspending ReceivingDispatcher", __func__);
    bool running = false;
    {
        threads::ScopedLocker lock(_mutex);
        log_info(LOG_MODULE_SPI, "%s(): suspending ReceivingDispatcher started", __func__);
        _suspendRequested = true;
        running = _threadRunning && !_stopped;
    }
    int result = 0;
    if (running) {
        int rc = ETIMEDOUT;
        for (unsigned waited = 0; waited < kSuspendTimeoutMs && rc != 0; waited += kRecancelPeriodMs) {
            cancelTransfer();
            rc = _suspendReady.waitForResult(kRecancelPeriodMs, result);
        }
        if (rc != 0) {
            log_warn(LOG_MODULE_SPI, "%s(): Timeout for thread unblock expired, will be unblocked by device-suspend",
                     __func__);
            result = 0;
        }
    }
    log_info(LOG_MODULE_SPI, "%s(): ReceivingDispatcher is ready for suspend with result %d", __func__, result);
    return 0;
}

int ReceivingDispatcher::resume()
{
    log_info(LOG_MODULE_SPI, "%s(): resuming ReceivingDispatcher", __func__);
    liftSuspend();
    return 0;
}

// Unlike suspend(), this has no time limit: the thread must have ended before the object may go.
int ReceivingDispatcher::stop()
{
    log_debug(LOG_MODULE_SPI, "%s(): entering ", __func__);
    if (!signalStop()) {
        return 0;
    }
    // The device gives a blocked read back on cancel; repeat it in case the
    // thread entered its read just after the first request.
    do {
        cancelTransfer();
    } while (_threadEnded.waitForResultAvailable(kRecancelPeriodMs) != 0);
    joinThread();
    return 0;
}

bool ReceivingDispatcher::isStoppingOrSuspending()
{
    threads::ScopedLocker lock(_mutex);
    return _stopped || _suspendRequested;
}

void ReceivingDispatcher::threadWorker()
{
    uint8_t buffer[kReceiveBufferSize];
    while (parkIfSuspended()) {
        memset(buffer, 0, sizeof buffer);
        unsigned count = 0;
        const int rc = _osApi.receiveData(buffer, sizeof buffer, count);
        if (rc != 0) {
            // A cancel makes the read return with an error, so during a stop or suspend that is
            // expected and not logged.
            if (!isStoppingOrSuspending()) {
                log_warn(LOG_MODULE_SPI, "%s(): error on read %d", __func__, rc);
            }
            continue;
        }
        // The cast loses nothing: a count within the 156-byte buffer fits into 8 bits.
        const Message message = Message::makeMessage(buffer, static_cast<uint8_t>(count));
        if (!message.isMessageValid()) {
            cancelTransfer();
            log_warn(LOG_MODULE_SPI, "%s(): CRC error", __func__);
            continue;
        }
        handleMessage(message);
    }
    // Anyone still waiting for this thread to park learns that it is gone.
    _suspendReady.setResult(ECANCELED);
    _threadEnded.setResult(0);
}

void ReceivingDispatcher::handleMessage(const Message& message)
{
    // Only a repeat directly after its original is dropped: of A, A, B, A the second is skipped
    // and the last is handled.
    if (message == _lastMessage) {
        return;
    }
    _lastMessage = message;
    if (message.getId() == MSG_ID_MESSAGE_REQUEST) {
        answerMessageRequest(message);
        return;
    }
    // An acknowledgement releases the waiting sender first and then still goes to the message
    // listener. One whose payload is not exactly one byte skips the first step.
    if (message.getId() == MSG_ID_ACK && message.getPayloadLength() == 1 && _pAckListener != nullptr) {
        const int rc = _pAckListener->ackReceived(message.getPayload()[0]);
        if (rc != 0) {
            log_error(LOG_MODULE_SPI,
                      "%s:%d:%s(): _pAckListener->ackReceived(message.getPayload()[0]) failed with result %d",
                      __FILE__, __LINE__, __func__, rc);
        }
    }
    if (_pMessageListener != nullptr) {
        _pMessageListener->messageReceived(message);
    }
}

void ReceivingDispatcher::answerMessageRequest(const Message& poll)
{
    if (_pRequestListener == nullptr) {
        return;
    }
    // Announced before the write, so the send side learns of the poll before it gets the result.
    _pRequestListener->handleMessageRequest(1000, 0);
    debug::logFrame('R', poll);
    if (_pMessageProvider == nullptr) {
        return;
    }
    Message message;
    const int handlingResult = _pMessageProvider->tryGetMessageToSend(message);
    if (handlingResult != 0) {
        log_error(LOG_MODULE_SPI,
                  "%s:%d:%s(): handlingResult = _pMessageProvider->tryGetMessageToSend(message) failed with result %d",
                  __FILE__, __LINE__, __func__, handlingResult);
        // Nothing was written, but the sender still gets a result and need not wait for its
        // time-out.
        _pRequestListener->messageSentResult(EINVAL);
        return;
    }
    unsigned length = 0;
    const int result =
        _osApi.sendData(message.getMessage(), static_cast<unsigned>(message.getMessageLength()), length);
    if (result != 0) {
        log_error(LOG_MODULE_SPI,
                  "%s:%d:%s(): result = _osApi.sendData(message.getMessage(), message.getMessageLength(), length) "
                  "failed with result %d",
                  __FILE__, __LINE__, __func__, result);
    }
    _pRequestListener->messageSentResult(result);
}

}  // namespace spi
