// A page's worker thread, never cancelled inside a toolkit call and never outliving the toolkit.
#include "page_thread.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

namespace {

// Linux takes thread names of at most 15 characters plus the terminator; pthread_setname_np
// refuses longer ones.
constexpr size_t kNameMax = 15;

// The started page threads, for the exit hook; after it no thread starts.
pthread_mutex_t listMutex = PTHREAD_MUTEX_INITIALIZER;
PageThread* listHead;
bool exiting;

void stopAllAtExit()
{
    PageThread::stopAll();
}

// The deadline is absolute. 2500 ms adds 2 s and 500000000 ns; if the clock's nanoseconds stood at
// 700000000, the sum 1200000000 becomes one more second and 200000000, since a timed wait refuses
// a nanosecond part of a full second.
struct timespec monotonicAfter(long ms)
{
    struct timespec until {};
    clock_gettime(CLOCK_MONOTONIC, &until);
    until.tv_sec += ms / 1000;
    until.tv_nsec += (ms % 1000) * 1000000L;
    if (until.tv_nsec >= 1000000000L) {
        until.tv_sec += 1;
        until.tv_nsec -= 1000000000L;
    }
    return until;
}

}  // namespace

PageThread::PageThread(const char* name) : name_(name)
{
    pthread_mutex_init(&mutex_, nullptr);
    pthread_condattr_t attr;
    pthread_condattr_init(&attr);
    // Must be the clock monotonicAfter reads, or the deadlines would mean nothing to wake_. ended_
    // is only waited on without a timeout and needs no clock.
    pthread_condattr_setclock(&attr, CLOCK_MONOTONIC);
    pthread_cond_init(&wake_, &attr);
    pthread_condattr_destroy(&attr);
    pthread_cond_init(&ended_, nullptr);
}

PageThread::~PageThread()
{
    stop();
    pthread_cond_destroy(&ended_);
    pthread_cond_destroy(&wake_);
    pthread_mutex_destroy(&mutex_);
}

void* PageThread::trampoline(void* self)
{
    PageThread* thread = static_cast<PageThread*>(self);
    char name[kNameMax + 1];
    strncpy(name, thread->name_, kNameMax);
    // strncpy leaves no terminator when the name has 15 characters or more.
    name[kNameMax] = '\0';
    pthread_setname_np(pthread_self(), name);
    thread->body_(thread, thread->arg_);
    pthread_mutex_lock(&thread->mutex_);
    thread->running_ = false;
    // A thread nobody waits for detaches itself and leaves the list. With a join under way it must
    // not: the joiner has already copied the handle, and a detached thread can't be joined.
    if (thread->releaseWhenDone_ && !thread->stopping_ && !thread->joining_) {
        pthread_detach(pthread_self());
        thread->started_ = false;
        thread->thread_ = pthread_t{};
        thread->unlink();
    }
    pthread_cond_broadcast(&thread->ended_);
    pthread_mutex_unlock(&thread->mutex_);
    return nullptr;
}

int PageThread::start(Body body, void* arg)
{
    // Waits for the previous run to end but does not ask it to stop; a body that loops until told
    // needs stop first.
    join();
    if (!link()) {
        return ECANCELED;
    }
    // Held across pthread_create, so the new thread can't get through its first locked call, or
    // its closing steps, before thread_ and started_ are set.
    pthread_mutex_lock(&mutex_);
    body_ = body;
    arg_ = arg;
    running_ = true;
    stopping_ = false;
    requests_ = 0;
    const int rc = pthread_create(&thread_, nullptr, trampoline, this);
    started_ = rc == 0;
    running_ = started_;
    if (rc != 0) {
        thread_ = pthread_t{};
        unlink();
    }
    pthread_mutex_unlock(&mutex_);
    return rc;
}

bool PageThread::requestStop()
{
    pthread_mutex_lock(&mutex_);
    // True only for the request that first asks a running body to stop. Later ones still count in
    // requests_ and so cut short a lingerMs.
    const bool asked = running_ && !stopping_;
    if (running_) {
        stopping_ = true;
        ++requests_;
        pthread_cond_broadcast(&wake_);
    }
    pthread_mutex_unlock(&mutex_);
    return asked;
}

void PageThread::stop()
{
    requestStop();
    join();
}

void PageThread::join()
{
    pthread_mutex_lock(&mutex_);
    // One caller joins and the others wait here; afterwards they find started_ false and return.
    while (joining_) {
        pthread_cond_wait(&ended_, &mutex_);
    }
    // A thread can't join itself, so a call from the body returns at once and the thread stays
    // started.
    if (!started_ || pthread_equal(thread_, pthread_self())) {
        pthread_mutex_unlock(&mutex_);
        return;
    }
    joining_ = true;
    const pthread_t thread = thread_;
    // Released for the join because the ending thread needs mutex_ for its last steps; holding it
    // would block both.
    pthread_mutex_unlock(&mutex_);
    pthread_join(thread, nullptr);
    pthread_mutex_lock(&mutex_);
    // Off the list before a start that waits for this join can link it.
    unlink();
    started_ = false;
    joining_ = false;
    thread_ = pthread_t{};
    pthread_cond_broadcast(&ended_);
    pthread_mutex_unlock(&mutex_);
}

// The caller holds mutex_. True means the time ran out undisturbed. With linger only requests
// newer than since count, so a body already asked to stop can still pause: entered at requests_ 1,
// it ends early when a second request makes it 2.
bool PageThread::waitMs(long ms, bool linger, unsigned since)
{
    const struct timespec until = monotonicAfter(ms);
    const auto done = [&] { return linger ? requests_ != since : stopping_; };
    // The loop absorbs stray wakeups and wake() calls; the fixed deadline keeps them from
    // lengthening the wait.
    while (!done()) {
        if (pthread_cond_timedwait(&wake_, &mutex_, &until) == ETIMEDOUT) {
            break;
        }
    }
    // Asked again after a timeout, so a stop that came in at the last moment is still reported.
    return !done();
}

bool PageThread::sleepMs(long ms)
{
    pthread_mutex_lock(&mutex_);
    const bool goOn = waitMs(ms, false, 0);
    pthread_mutex_unlock(&mutex_);
    return goOn;
}

// ready runs with mutex_ held and must not call this object's locking methods. Change what it
// reads first and call wake after: the lock keeps that wake from falling between the test and the
// wait. A stop wins over a ready condition.
bool PageThread::waitUntil(bool (*ready)(void*), void* arg)
{
    pthread_mutex_lock(&mutex_);
    while (!stopping_ && !ready(arg)) {
        pthread_cond_wait(&wake_, &mutex_);
    }
    const bool goOn = !stopping_;
    pthread_mutex_unlock(&mutex_);
    return goOn;
}

void PageThread::wake()
{
    pthread_mutex_lock(&mutex_);
    pthread_cond_broadcast(&wake_);
    pthread_mutex_unlock(&mutex_);
}

bool PageThread::lingerMs(long ms)
{
    pthread_mutex_lock(&mutex_);
    const bool whole = waitMs(ms, true, requests_);
    pthread_mutex_unlock(&mutex_);
    return whole;
}

bool PageThread::stopRequested()
{
    pthread_mutex_lock(&mutex_);
    const bool stopping = stopping_;
    pthread_mutex_unlock(&mutex_);
    return stopping;
}

bool PageThread::running()
{
    pthread_mutex_lock(&mutex_);
    const bool running = running_;
    pthread_mutex_unlock(&mutex_);
    return running;
}

pthread_t PageThread::handle()
{
    pthread_mutex_lock(&mutex_);
    const pthread_t thread = thread_;
    pthread_mutex_unlock(&mutex_);
    return thread;
}

bool PageThread::started()
{
    pthread_mutex_lock(&mutex_);
    const bool started = started_;
    pthread_mutex_unlock(&mutex_);
    return started;
}

bool PageThread::link()
{
    pthread_mutex_lock(&listMutex);
    // Runs once, on the first link, under listMutex.
    static const bool hooked = atexit(stopAllAtExit) == 0;
    (void)hooked;
    if (exiting) {
        pthread_mutex_unlock(&listMutex);
        return false;
    }
    // A thread still listed from an earlier start is not inserted twice, which would bend the list
    // into a loop.
    if (!listed_) {
        listed_ = true;
        prev_ = nullptr;
        next_ = listHead;
        if (listHead != nullptr) {
            listHead->prev_ = this;
        }
        listHead = this;
    }
    pthread_mutex_unlock(&listMutex);
    return true;
}

// Harmless to repeat, as listed_ guards it. Callers may hold mutex_, so the lock order is mutex_
// before listMutex; never lock a thread's mutex_ while holding listMutex.
void PageThread::unlink()
{
    pthread_mutex_lock(&listMutex);
    if (listed_) {
        listed_ = false;
        if (prev_ != nullptr) {
            prev_->next_ = next_;
        } else {
            listHead = next_;
        }
        if (next_ != nullptr) {
            next_->prev_ = prev_;
        }
        next_ = prev_ = nullptr;
    }
    pthread_mutex_unlock(&listMutex);
}

void PageThread::hookExit()
{
    pthread_mutex_lock(&listMutex);
    if (!exitHooked_) {
        // Exit hooks run in reverse order of registration, so the moment of this call decides
        // which other hooks stopAll precedes. A further run of stopAll finds the list empty and
        // returns.
        exitHooked_ = atexit(stopAllAtExit) == 0;
    }
    pthread_mutex_unlock(&listMutex);
}

void PageThread::releaseWhenDone()
{
    pthread_mutex_lock(&mutex_);
    // Read once, when the body has returned; set later, it has no effect on that run.
    releaseWhenDone_ = true;
    pthread_mutex_unlock(&mutex_);
}

void PageThread::stopAll()
{
    pthread_mutex_lock(&listMutex);
    // Set before the loop and never cleared: link refuses from here on, so the list can only
    // shrink.
    exiting = true;
    pthread_mutex_unlock(&listMutex);
    for (;;) {
        pthread_mutex_lock(&listMutex);
        PageThread* thread = listHead;
        // Released before stop, whose join takes listMutex again in unlink.
        pthread_mutex_unlock(&listMutex);
        if (thread == nullptr) {
            return;
        }
        thread->stop();
        // A body that stops itself (stop from its own thread) stays listed:
        // it is taken off so that the loop goes on.
        thread->unlink();
    }
}
