/*
 * Builds the MCU link and drives three of its parts through one shared step runner. The
 * constructor wires both directions: received frames reach the decoding layer as a message
 * listener, and that layer's acknowledgements leave through the sending dispatcher. Start and
 * resume run from the receiver up to the decoding layer, suspend and stop run the reverse, and the
 * first error ends the operation.
 */
#include "SpiSystem.h"

#include "logging.h"

namespace spi {
namespace lifecycle {

namespace {

// One step of a lifecycle operation: the part and the message logged when it
// fails.
struct Step {
    ILifecycleComponent* component;
    // A format string that must take file, line, function and error number in that order, because
    // runSteps passes exactly these four.
    const char* failure;
};

// Calls the same operation on the parts in array order. A non-zero result is logged under the
// caller's function name and returned, and the parts after it are not called.
int runSteps(const Step* steps, size_t count, int (ILifecycleComponent::*operation)(), const char* function)
{
    for (size_t i = 0; i < count; ++i) {
        const int rc = (steps[i].component->*operation)();
        if (rc != 0) {
            log_error(LOG_MODULE_SPI, steps[i].failure, __FILE__, __LINE__, function, rc);
            return rc;
        }
    }
    return 0;
}

}  // namespace

SpiSystem::SpiSystem(os_api::OsApi& osApi)
    : _osApi(osApi),
      _receivingEvents(osApi),
      _messageProvider(),
      _spiSender(osApi, _receivingEvents, _messageProvider),
      _receivingDispatcher(osApi),
      _sendingDispatcher(_spiSender, _receivingEvents),
      _qasLayer()
{
    // The same object is subscribed in two roles, and the cast selects which listener interface
    // each call registers.
    _receivingDispatcher.subscribeListener(static_cast<IReceivingDispatcher::IMessageRequestListener*>(&_receivingEvents));
    _receivingDispatcher.subscribeListener(static_cast<IReceivingDispatcher::IAckListener*>(&_receivingEvents));
    _receivingDispatcher.setMessageProvider(&_messageProvider);
    _qasLayer.setSender(&_sendingDispatcher);
    _receivingDispatcher.subscribeListener(static_cast<IReceivingDispatcher::IMessageListener*>(&_qasLayer));
}

SpiSystem::~SpiSystem()
{
    // Runs while the members still exist, since the dispatchers hold pointers to each other's
    // neighbours that member destruction would leave dangling.
    stop();
}

int SpiSystem::start()
{
    const Step steps[] = {
        {&_receivingDispatcher, "%s:%d:%s(): _receivingDispatcher.start() failed, returning %d"},
        {&_sendingDispatcher, "%s:%d:%s(): _sendingDispatcher.start() failed, returning %d"},
        {&_qasLayer, "%s:%d:%s(): _qasLayer.start() failed, returning %d"},
    };
    return runSteps(steps, 3, &ILifecycleComponent::start, __func__);
}

int SpiSystem::suspend()
{
    // A decoding layer without a running thread returns ECANCELED here, so neither dispatcher is
    // suspended in that case.
    const Step steps[] = {
        {&_qasLayer, "%s:%d:%s(): _qasLayer.suspend() failed, returning %d"},
        {&_sendingDispatcher, "%s:%d:%s(): _sendingDispatcher.suspend() failed, returning %d"},
        {&_receivingDispatcher, "%s:%d:%s(): _receivingDispatcher.suspend() failed, returning %d"},
    };
    return runSteps(steps, 3, &ILifecycleComponent::suspend, __func__);
}

int SpiSystem::resume()
{
    const Step steps[] = {
        {&_receivingDispatcher, "%s:%d:%s(): _receivingDispatcher.resume() failed, returning %d"},
        {&_sendingDispatcher, "%s:%d:%s(): _sendingDispatcher.resume() failed, returning %d"},
        {&_qasLayer, "%s:%d:%s(): _qasLayer.resume() failed, returning %d"},
    };
    return runSteps(steps, 3, &ILifecycleComponent::resume, __func__);
}

int SpiSystem::stop()
{
    const Step steps[] = {
        {&_qasLayer, "%s:%d:%s(): _qasLayer.stop() failed, returning %d"},
        {&_sendingDispatcher, "%s:%d:%s(): _sendingDispatcher.stop() failed, returning %d"},
        {&_receivingDispatcher, "%s:%d:%s(): _receivingDispatcher.stop() failed, returning %d"},
    };
    return runSteps(steps, 3, &ILifecycleComponent::stop, __func__);
}

}  // namespace lifecycle
}  // namespace spi
