#include "thread_handler_factory.h"

#include "thread_handler.h"

#include <new>

namespace threads {

IThreadHandler* ThreadHandlerFactory::createThreadHandlerInstance(IWatchdogHandler& watchdog)
{
    return new (std::nothrow) ThreadHandler(watchdog);
}

void ThreadHandlerFactory::deleteThreadHandlerInstance(IThreadHandler* handler)
{
    // Every handler this factory hands out is a ThreadHandler.
    delete static_cast<ThreadHandler*>(handler);
}

}  // namespace threads
