// Whether a worker thread of the UI still runs.
#pragma once

#include <pthread.h>

// False for a zero handle; else whether the thread can still be signalled.
// Only for a zero handle or a thread not yet joined: callers clear their
// handle when they join it.
bool isThreadAlive(pthread_t thread);
