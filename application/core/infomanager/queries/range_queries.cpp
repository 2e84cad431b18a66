// Range, fuel, high-voltage charge and the climate status.
#include "vehicle_queries.h"

#include "rke_assistor.h"
#include "vehicle_image_layout.h"
#include "vehicle_query_state.h"

#include "logging.h"

namespace {

const uint8_t* range()
{
    return vq::image() + vq::kRangeOffset;
}

const uint8_t* clima()
{
    return vq::image() + vq::kClimaOffset;
}

}  // namespace

uint32_t rke_get_max_fuel_level()
{
    return g_rke_assistor.get_max_fule_level(get_current_vehicle_type(), range());
}

// The cast to int turns a decoder result of RKE_NONE (0xFFFFFFFF) into -1, which convert_mileage
// hands back as -1.0 without scaling. Other figures are taken as kilometres: 250 stays 250.0, or
// becomes about 155.34 when the coding selects miles.
float rke_get_range()
{
    const float r = convert_mileage(static_cast<int>(g_rke_assistor.rke_decode_range(range())));
    log_debug(LOG_MODULE_INFO_MANAGER, "[%s]return %f", __func__, static_cast<double>(r));
    return r;
}

// Takes the same path as rke_get_range, including the -1 case; only the decoder differs.
float rke_get_range_electric()
{
    const float r = convert_mileage(static_cast<int>(g_rke_assistor.rke_decode_range_electric(range())));
    log_debug(LOG_MODULE_INFO_MANAGER, "[%s]return %f", __func__, static_cast<double>(r));
    return r;
}

uint32_t rke_get_fuel_level()
{
    return g_rke_assistor.rke_decode_fuel_level(range());
}

// Passed on without convert_mileage, so the display unit has no effect on it.
uint32_t rke_get_range_word()
{
    return g_rke_assistor.rke_decode_range_word(range());
}

double rke_get_soc_hvs()
{
    const double soc = g_rke_assistor.rke_decode_soc_hvs(range());
    log_debug(LOG_MODULE_INFO_MANAGER, "[%s]return %f", __func__, soc);
    return soc;
}

uint32_t rke_get_clima_status()
{
    return g_rke_assistor.rke_decode_clima_status(clima());
}

uint32_t rke_get_clima_status_flag()
{
    return g_rke_assistor.rke_decode_clima_status_flag(clima());
}
