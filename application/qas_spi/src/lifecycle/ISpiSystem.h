// The whole MCU link as one component, and the process-wide current link.
#pragma once

#include "ILifecycleComponent.h"
#include "qas/IQasLayer.h"
#include "transport/IReceivingDispatcher.h"
#include "transport/ISendingDispatcher.h"

namespace spi {
namespace lifecycle {

class ISpiSystem : public ILifecycleComponent {
public:
    virtual IReceivingDispatcher& getReceiver() = 0;
    virtual ISendingDispatcher& getSender() = 0;
    virtual qas::IQasLayer& getQasLayer() = 0;

protected:
    ~ISpiSystem() = default;
};

// The current link, or nullptr.
ISpiSystem* getSpiSystem();
// Creates the owned link on the registered OS adaptation when there is none
// and makes it current. nullptr when no OS adaptation is registered.
ISpiSystem* resetSpiSystem();
// Destroys the owned link; there is no current one afterwards.
void disposeSpiSystem();
// Makes another implementation current; the owned link is left alone.
void setSpiSystem(ISpiSystem* system);

// Requests hold this while they use the current link, so that it is never
// destroyed under them.
class SpiSystemUse {
public:
    SpiSystemUse();
    ~SpiSystemUse();
    SpiSystemUse(const SpiSystemUse&) = delete;
    SpiSystemUse& operator=(const SpiSystemUse&) = delete;
    ISpiSystem* get() const { return _system; }

private:
    ISpiSystem* _system;
};

}  // namespace lifecycle
}  // namespace spi
