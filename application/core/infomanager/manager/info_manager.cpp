/*
 * Owns the single InfoManager record and hands out access to it, its climate-timer entries and its
 * connection status.
 */
#include "info_manager.h"

#include "vehicle_query_source.h"

namespace {

InfoManager& record()
{
    // Built before anyone can use it; the queries read its parts from here on.
    static InfoManager instance;
    // Initialised once, after the instance exists, so the queries are bound before the first
    // caller gets the record.
    static const bool bound = [] {
        vehicle_queries_bind(VehicleQuerySource{&instance.image, &instance.cancel_settime_flag,
                                                &instance.connection_status, instance.clima_store});
        return true;
    }();
    (void)bound;
    return instance;
}

constexpr int kFirstClimaTimerId = 4;

}  // namespace

InfoManager* getInfoManager()
{
    return &record();
}

ClimaTimerStoreEntry* im_clima_timer_by_id(int timerId)
{
    // Id 4 gives entry 0 and id 7 entry 3; id 3 gives -1 and is rejected.
    const int entry = timerId - kFirstClimaTimerId;
    if (entry < 0 || entry >= CLIMA_TIMER_STORE_ENTRIES) {
        return nullptr;
    }
    return &record().clima_store[entry];
}

int32_t im_connection_status()
{
    return __atomic_load_n(&record().connection_status, __ATOMIC_RELAXED);
}

void im_set_connection_status(int32_t status)
{
    __atomic_store_n(&record().connection_status, status, __ATOMIC_RELAXED);
}
