// A part of the MCU link that the SPI system starts, suspends, resumes and
// stops in a fixed order. Each operation returns 0 or an error number.
#pragma once

namespace spi {
namespace lifecycle {

class ILifecycleComponent {
public:
    virtual int start() = 0;
    virtual int suspend() = 0;
    virtual int resume() = 0;
    virtual int stop() = 0;

protected:
    ~ILifecycleComponent() = default;
};

}  // namespace lifecycle
}  // namespace spi
