/*
 * Holds the pointers through which the queries reach the info manager's data, and gives each a
 * static empty object to point at until something is bound. Binding swaps the pointers and the
 * accessors load them at every call, so readers need no null check.
 */
#include "vehicle_query_source.h"
#include "vehicle_query_state.h"


#include <atomic>

namespace {

const up_all_t_tag kNoVehicleData = {};
const ClimaTimerStoreEntry kNoTimers[CLIMA_TIMER_STORE_ENTRIES] = {};
const int32_t kNoConnectionState = -1;
// Not const like the other defaults, because cancel_settime writes through this pointer; before
// binding, the write lands here.
uint8_t g_unboundCancelSettime = 0;

std::atomic<const up_all_t_tag*> g_image{&kNoVehicleData};
std::atomic<uint8_t*> g_cancelSettime{&g_unboundCancelSettime};
std::atomic<const int32_t*> g_connectionStatus{&kNoConnectionState};
std::atomic<const ClimaTimerStoreEntry*> g_climaStore{kNoTimers};

}  // namespace

// Only addresses are kept, so the bound objects must outlive later queries. The pointers are
// stored one after another: each switch is atomic, the set of four is not.
void vehicle_queries_bind(const VehicleQuerySource& source)
{
    g_image = source.image != nullptr ? source.image : &kNoVehicleData;
    g_cancelSettime = source.cancel_settime != nullptr ? source.cancel_settime : &g_unboundCancelSettime;
    g_connectionStatus = source.connection_status != nullptr ? source.connection_status : &kNoConnectionState;
    g_climaStore = source.clima_store != nullptr ? source.clima_store : kNoTimers;
}

namespace vq {

const uint8_t* image()
{
    return reinterpret_cast<const uint8_t*>(g_image.load(std::memory_order_acquire));
}

uint8_t* cancelSettimeFlag()
{
    return g_cancelSettime.load(std::memory_order_acquire);
}

int32_t connectionStatus()
{
    // Written on the decode thread and the lifecycle thread, read here on
    // any thread: a relaxed atomic word.
    return __atomic_load_n(g_connectionStatus.load(std::memory_order_acquire), __ATOMIC_RELAXED);
}

const ClimaTimerStoreEntry& climaTimer(int entry)
{
    return g_climaStore.load(std::memory_order_acquire)[entry];
}

}  // namespace vq
