// Queries over the key's local state and the vehicle type.
#include "vehicle_queries.h"

#include "rke_assistor.h"
#include "rke_bits.h"
#include "vehicle_image_layout.h"
#include "vehicle_query_state.h"

#include "logging.h"

namespace {

constexpr uint32_t kElectricOnlyVehicle = 55;
constexpr uint32_t kElectricMotor = 8;
constexpr uint32_t kNoMotorType = 15;

// Motor types the vehicle defines; the others are not shown.
constexpr bool kKnownMotorType[16] = {
    true, false, false, false, true, true, true, true, true, true, false, false, false, false, false, false,
};

constexpr uint32_t kMiles = 2;
// Kept as a double and the product rounded once: a float factor is off by
// enough to turn 100 km into 62.13709 instead of 62.1371 miles.
constexpr double kKmToMiles = 0.621371;

}  // namespace

void cancel_settime()
{
    __atomic_store_n(vq::cancelSettimeFlag(), static_cast<uint8_t>(1), __ATOMIC_RELAXED);
}

const RkeVehicleType* get_current_vehicle_type()
{
    const uint8_t* cfg = vq::image() + vq::kConfigOffset;
    log_info(LOG_MODULE_INFO_MANAGER, "[%s]RKE vehicle config %d %d %d %d %d %d %d %d ", __func__, cfg[0], cfg[1],
             cfg[2], cfg[3], cfg[4], cfg[5], cfg[6], cfg[7]);
    return g_rke_assistor.get_vehicle_type_record(cfg);
}

int get_connection_status()
{
    return vq::connectionStatus();
}

uint32_t get_motor_type()
{
    const uint32_t m = rke::bits(vq::image()[vq::kConfigOffset + 1], 0, 4);
    if (m == kNoMotorType) {
        log_debug(LOG_MODULE_INFO_MANAGER, "[%s]No return", __func__);
        return kNoMotorType;
    }
    if (!kKnownMotorType[m]) {
        return kNoMotorType;
    }
    log_debug(LOG_MODULE_INFO_MANAGER, "[%s]return %d", __func__, static_cast<int>(m));
    return m;
}

bool is_electric_only()
{
    return get_current_vehicle_type()->code == kElectricOnlyVehicle && get_motor_type() == kElectricMotor;
}

float convert_mileage(int km)
{
    if (km == -1) {
        return -1.0f;
    }
    if (rke::bits(vq::image()[vq::kDistanceUnitByte], 6, 2) == kMiles) {
        const float miles = static_cast<float>(km * kKmToMiles);
        log_debug(LOG_MODULE_INFO_MANAGER, "[%s]return %f", __func__, static_cast<double>(miles));
        return miles;
    }
    return static_cast<float>(km);
}
