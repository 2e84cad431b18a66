#include "ISpiSystem.h"
#include "SpiSystem.h"

#include <pthread.h>

#include <memory>

namespace spi {
namespace lifecycle {

namespace {

std::unique_ptr<SpiSystem> g_ownedSystem;
ISpiSystem* g_currentSystem = nullptr;
// Readers are the requests of any thread; the writer replaces or destroys
// the link. Reader-preferring, so a request made from a vehicle-data
// callback never waits behind a writer that waits for that callback.
pthread_rwlock_t g_systemLock = PTHREAD_RWLOCK_INITIALIZER;

}  // namespace

ISpiSystem* getSpiSystem()
{
    pthread_rwlock_rdlock(&g_systemLock);
    ISpiSystem* current = g_currentSystem;
    pthread_rwlock_unlock(&g_systemLock);
    return current;
}

ISpiSystem* resetSpiSystem()
{
    pthread_rwlock_wrlock(&g_systemLock);
    if (!g_ownedSystem) {
        if (os_api::OsApi* api = os_api::OsApiProvider::getOsApi()) {
            g_ownedSystem.reset(new SpiSystem(*api));
        }
    }
    g_currentSystem = g_ownedSystem.get();
    ISpiSystem* current = g_currentSystem;
    pthread_rwlock_unlock(&g_systemLock);
    return current;
}

void disposeSpiSystem()
{
    std::unique_ptr<SpiSystem> doomed;
    pthread_rwlock_wrlock(&g_systemLock);
    doomed.swap(g_ownedSystem);
    g_currentSystem = nullptr;
    pthread_rwlock_unlock(&g_systemLock);
    // Destroyed outside the lock: its stop joins threads that may be in a
    // request right now.
}

void setSpiSystem(ISpiSystem* system)
{
    pthread_rwlock_wrlock(&g_systemLock);
    g_currentSystem = system;
    pthread_rwlock_unlock(&g_systemLock);
}

SpiSystemUse::SpiSystemUse()
{
    pthread_rwlock_rdlock(&g_systemLock);
    _system = g_currentSystem;
}

SpiSystemUse::~SpiSystemUse()
{
    pthread_rwlock_unlock(&g_systemLock);
}

}  // namespace lifecycle
}  // namespace spi
