/*
 * Parks a worker thread and wakes it through flags checked under one mutex. The flags start as
 * stopped and not running, and startThread changes neither, so until a caller clears _stopped,
 * parkIfSuspended returns false at once. Shutting down takes signalStop first, then joinThread
 * only if that returned true.
 */
#include "SuspendableWorker.h"

#include "logging.h"
#include "utility/ScopedLocker.h"
#include "utility/timespec_utils.h"

namespace spi {

SuspendableWorker::SuspendableWorker()
    : _thread(), _threadRunning(false), _stopped(true), _suspendRequested(false)
{
    pthread_mutex_init(&_mutex, nullptr);
    utility::init_monotonic_cond(_cond);
}

SuspendableWorker::~SuspendableWorker()
{
    pthread_cond_destroy(&_cond);
    pthread_mutex_destroy(&_mutex);
}

bool SuspendableWorker::startThread()
{
    return pthread_create(&_thread, nullptr, threadEntry, this) == 0;
}

void* SuspendableWorker::threadEntry(void* self)
{
    static_cast<SuspendableWorker*>(self)->threadWorker();
    return nullptr;
}

bool SuspendableWorker::parkIfSuspended()
{
    threads::ScopedLocker lock(_mutex);
    if (_suspendRequested && !_stopped) {
        log_info(LOG_MODULE_SPI, "%s(): sending suspend ready", __func__);
        _suspendReady.setResult(0);
        while (_suspendRequested && !_stopped) {
            pthread_cond_wait(&_cond, &_mutex);
        }
    }
    return !_stopped;
}

void SuspendableWorker::liftSuspend()
{
    threads::ScopedLocker lock(_mutex);
    _suspendReady.reset();
    _suspendRequested = false;
    pthread_cond_broadcast(&_cond);
}

bool SuspendableWorker::signalStop()
{
    threads::ScopedLocker lock(_mutex);
    // A second stop gets false here, so the same thread is not joined twice, which pthreads leaves
    // undefined.
    if (_stopped || !_threadRunning) {
        _stopped = true;
        return false;
    }
    _stopped = true;
    // A parked thread waits for a resume that would never come.
    pthread_cond_broadcast(&_cond);
    return true;
}

void SuspendableWorker::joinThread()
{
    // Joined without the mutex: the worker needs it in parkIfSuspended to see the stop, so holding
    // it here would deadlock.
    pthread_join(_thread, nullptr);
    threads::ScopedLocker lock(_mutex);
    _threadRunning = false;
}

}  // namespace spi
