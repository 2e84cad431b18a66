/*
 * Holds the process-wide OS adaptation as an atomic, unowned pointer, null until one is
 * registered.
 */
#include "os_api.h"

#include <atomic>

namespace os_api {

namespace {
std::atomic<OsApi*> g_osApi{nullptr};
}

void OsApiProvider::registerOsApi(OsApi* api)
{
    g_osApi.store(api);
}

OsApi* OsApiProvider::getOsApi()
{
    return g_osApi.load();
}

}  // namespace os_api
