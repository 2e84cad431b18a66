/*
 * Decodes received frames on a thread of its own and hands vehicle data to the registered
 * callbacks. messageReceived only queues a frame and signals; the worker takes it, logs it,
 * updates the transport mode and parking state, acknowledges it and distributes the record. _mutex
 * guards the queue, the flags and the callback list, and is released before callbacks run. suspend
 * waits for the worker's answer, and stop joins it.
 */
#include "QasLayer.h"

#include "logging.h"
#include "qas_message.h"
#include "spi_message_debug.h"
#include "transport/message_ids.h"
#include "transport/parking_frames.h"
#include "transport_mode.h"
#include "utility/ScopedLocker.h"
#include "vehicle_sections.h"

#include <errno.h>
#include <string.h>

#include <algorithm>

namespace spi {
namespace qas {

namespace {
// Payload byte 2 of the closures message: the vehicle is in transport mode.
constexpr uint8_t kTransportModeBit = 0x10;
}  // namespace

// True as soon as one payload byte is below 0xFF: FF FF 10 is forwarded, while FF FF FF and an
// empty payload are not.
bool shouldForward(const Message& message)
{
    const uint8_t* payload = message.getPayload();
    const uint8_t n = message.getPayloadLength();
    for (uint8_t i = 0; i < n; ++i) {
        if (payload[i] < 0xFF) {
            return true;
        }
    }
    return false;
}

QasLayer::QasLayer() : _sender(nullptr) {}

QasLayer::~QasLayer()
{
    // The SPI system stops the layer first; a layer dropped while running
    // must not leave its thread on freed memory.
    stop();
}

void QasLayer::setRkeCallback(rke_callback_t callback)
{
    threads::ScopedLocker lock(_mutex);
    // Null and repeated callbacks are ignored, so a callback runs once per update however often it
    // is registered.
    if (callback != nullptr && std::find(_callbacks.begin(), _callbacks.end(), callback) == _callbacks.end()) {
        _callbacks.push_back(callback);
    }
}

void QasLayer::setSender(ISendingDispatcher* sender)
{
    // Stored without the lock, although the worker reads it, so it has to be set before start.
    _sender = sender;
}

int QasLayer::messageReceived(const Message& message)
{
    threads::ScopedLocker lock(_mutex);
    // Frames arriving once a suspend is requested are dropped, yet the caller still gets 0.
    if (_suspendRequested) {
        return 0;
    }
    _incoming.push_back(message);
    pthread_cond_signal(&_cond);
    return 0;
}

int QasLayer::start()
{
    log_debug(LOG_MODULE_SPI, "%s(): Starting qas layer", __func__);
    threads::ScopedLocker lock(_mutex);
    if (_threadRunning) {
        return 0;
    }
    // Cleared before the thread exists, as takeMessage would otherwise return false at once.
    _stopped = false;
    if (!startThread()) {
        _stopped = true;
        return 1;
    }
    _threadRunning = true;
    return 0;
}

int QasLayer::suspend()
{
    log_debug(LOG_MODULE_SPI, "%s(): Preparing for suspend", __func__);
    {
        threads::ScopedLocker lock(_mutex);
        if (!_threadRunning || _stopped) {
            // No thread to park.
            return ECANCELED;
        }
        _suspendRequested = true;
        pthread_cond_signal(&_cond);
    }
    passSeam(SeamPoint::SuspendSignalled);
    int result = 0;
    // Waits without _mutex, which the worker needs to see the request. The result is the worker's
    // own, ECANCELED if it ended instead of parking.
    _suspendReady.waitForResult(result);
    log_debug(LOG_MODULE_SPI, "%s(): event received, ready for suspend", __func__);
    return result;
}

int QasLayer::resume()
{
    log_debug(LOG_MODULE_SPI, "%s(): resuming qas layer", __func__);
    liftSuspend();
    return 0;
}

int QasLayer::stop()
{
    log_debug(LOG_MODULE_SPI, "%s(): entering ", __func__);
    // Must tolerate repeated calls, because the destructor calls stop again after the SPI system
    // has done so.
    if (!signalStop()) {
        return 0;
    }
    log_debug(LOG_MODULE_SPI, "%s(): signaling ", __func__);
    passSeam(SeamPoint::StopSignalled);
    joinThread();
    return 0;
}

void QasLayer::setTestSeam(std::function<void(SeamPoint)> seam)
{
    threads::ScopedLocker lock(_mutex);
    _seam = std::move(seam);
}

void QasLayer::passSeam(SeamPoint point)
{
    std::function<void(SeamPoint)> seam;
    {
        threads::ScopedLocker lock(_mutex);
        // The copy lets the seam run unlocked, so it may call back into the layer.
        seam = _seam;
    }
    if (seam) {
        seam(point);
    }
}

bool QasLayer::takeMessage(Message& message)
{
    passSeam(SeamPoint::BeforeWait);
    threads::ScopedLocker lock(_mutex);
    // The flags are tested before every wait, so a stop or suspend signalled
    // just before it is never missed.
    while (_incoming.empty() && !_stopped && !_suspendRequested) {
        pthread_cond_wait(&_cond, &_mutex);
    }
    // A stop leaves queued frames untaken, whereas a suspend still lets a frame already queued
    // through.
    if (_incoming.empty() || _stopped) {
        return false;
    }
    message = _incoming.front();
    _incoming.pop_front();
    return true;
}

void QasLayer::threadWorker()
{
    while (parkIfSuspended()) {
        Message message;
        if (!takeMessage(message)) {
            log_debug(LOG_MODULE_SPI, "%s(): No message", __func__);
            // No message does not end the thread; parkIfSuspended decides whether it parks, goes
            // on or finishes.
            continue;
        }
        debug::logFrame('R', message);
        forwardMessage(message);
    }
    // A suspend still waiting for this thread learns that it is gone.
    _suspendReady.setResult(ECANCELED);
}

void QasLayer::forwardMessage(const Message& message)
{
    up_all_t_tag record;
    memset(&record, 0, sizeof record);
    const uint16_t id = message.getId();
    const uint8_t length = message.getPayloadLength();
    const uint8_t* payload = message.getPayload();

    // The MCU's "no data" (all 0xFF) says nothing of the transport mode.
    if (id == MSG_ID_CL && length > 2 && shouldForward(message)) {
        // Byte 0x12 gives 1 and 0x02 gives 0. The mode is set before the callbacks below see the
        // same frame.
        setTransportModeActive((payload[2] & kTransportModeBit) != 0 ? 1 : 0);
    }

    // Checked ahead of the section lookup, whose branch returns early.
    if (_sender != nullptr && endsParkingRun(message)) {
        _sender->parkingRunEnded();
    }

    if (const VehicleSection* section = findVehicleSection(id)) {
        // A short payload fills only what it holds; the rest stays zero.
        const uint8_t copied = std::min(section->length, length);
        // The section's offset is in bytes from the record's start. With a section of 8 bytes and
        // a payload of 3, three are copied.
        memcpy(reinterpret_cast<uint8_t*>(&record) + section->offset, payload, copied);
        // A negative ackLength means no acknowledgement. One is sent even for a "no data" payload,
        // and before the callbacks, so they cannot delay it.
        if (section->ackLength >= 0) {
            sendAck(static_cast<uint8_t>(section->ackLength));
        }
        if (shouldForward(message)) {
            distributeUpdate(section->action, record);
        }
        return;
    }
    if (id == MSG_ID_ACK) {
        // An acknowledgement is passed on with an all-zero record and is not acknowledged itself.
        distributeUpdate(UR_ACK, record);
        return;
    }
    // An id with no section is acknowledged with its own payload length but reaches no callback.
    sendAck(length);
}

void QasLayer::sendAck(uint8_t length)
{
    if (_sender == nullptr) {
        return;
    }
    // The payload is the single length byte: for length 8 the frame is seven bytes long with 08 at
    // offset 5.
    const Message ack(MSG_ID_ACK, 1, &length, 1, 0);
    _sender->enqueMessage(ack, 1, false);
}

void QasLayer::distributeUpdate(update_request_action_t action, const up_all_t_tag& record)
{
    std::vector<rke_callback_t> callbacks;
    {
        threads::ScopedLocker lock(_mutex);
        // Callbacks run from a copy without the lock, so one may register another callback and new
        // frames can still be queued. A callback added meanwhile is first called on the next
        // update.
        callbacks = _callbacks;
    }
    for (rke_callback_t callback : callbacks) {
        callback(action, record);
    }
}

}  // namespace qas
}  // namespace spi
