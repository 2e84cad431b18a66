/*
 * Forwards plain functions to the single ThreadHandlerSystem and creates the supervisor and
 * handler factory it works with. initThreadHandlerSystem has to come first, as it hands both
 * objects over; until then start_thread returns 0. The hang hook goes straight to the supervisor,
 * so it can be set before or after the init.
 */
#include "thread_handler_api.h"

#include "device_node.h"
#include "thread_handler_factory.h"
#include "thread_handler_system.h"
#include "watchdog_handler.h"

namespace {

// Process lifetime: supervised threads may use it until the very end.
threads::WatchdogHandler* supervisor()
{
    // Built on first use by either the init or the hook setter, so both reach the same object.
    static threads::WatchdogHandler* watchdog = new threads::WatchdogHandler;
    return watchdog;
}

}  // namespace

void initThreadHandlerSystem(void)
{
    threads::WatchdogHandler* watchdog = supervisor();
    static threads::ThreadHandlerFactory* factory = new threads::ThreadHandlerFactory;
    // Set before init marks the system running, so that the first check already has a feed to
    // call.
    watchdog->setKickDogFunc(watchdogFunc);
    threads::ThreadHandlerSystem::getInstance().init(factory, watchdog);
}

void set_thread_hang_hook(void (*onHang)(void))
{
    supervisor()->setHangFunc(onHang);
}

void deinitThreadHandlerSystem(void)
{
    threads::ThreadHandlerSystem::getInstance().deinit();
}

unsigned long start_thread(void* (*fn)(void*), void* arg, unsigned maxDurationSec, unsigned cyclicTimeUs)
{
    return threads::ThreadHandlerSystem::getInstance().startThread(fn, arg, maxDurationSec, cyclicTimeUs);
}

void stop_thread(unsigned long threadId)
{
    threads::ThreadHandlerSystem::getInstance().stopThread(threadId);
}

int stop_thread_blocking(unsigned long threadId)
{
    return threads::ThreadHandlerSystem::getInstance().stopThreadBlocking(threadId);
}

void check_threads(void)
{
    threads::ThreadHandlerSystem::getInstance().runMonitoringFunc();
}

void watchdogFunc(void)
{
    // A failed feed shows as the hardware watchdog's reset; nothing to do here.
    (void)write_device_node("/dev/watchdog", "1");
}
