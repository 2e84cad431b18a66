// The vehicle-data layer as the request interface sees it.
#pragma once

#include "vehicle_update_record.h"

namespace spi {
namespace qas {

class IQasLayer {
public:
    virtual void setRkeCallback(rke_callback_t callback) = 0;

protected:
    ~IQasLayer() = default;
};

}  // namespace qas
}  // namespace spi
