#include "thread_alive.h"

#include <signal.h>

// Signal 0 only checks the thread; nothing is delivered to it.
bool isThreadAlive(pthread_t thread)
{
    if (thread == pthread_t{}) {
        return false;
    }
    return pthread_kill(thread, 0) == 0;
}
