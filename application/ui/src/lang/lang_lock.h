// The process-wide read-write lock of the text table: lookups hold it for
// reading for one lookup, a language load holds it for writing during the
// parse and the swap. Writers are preferred, so a load is not starved by a
// steady stream of lookups.
#pragma once

#include <pthread.h>

extern pthread_rwlock_t rwlock;
