// A page's worker thread (an animation, a wait, a periodic report): one
// discipline for all of them, so none is ever cancelled in the middle of a
// toolkit call and none outlives the toolkit.
//
// The body runs on its own named thread and paces itself with sleepMs,
// which waits on a condition of the monotonic clock (a change of the key's
// clock neither stretches nor shortens a pause) and returns false at once
// when a stop is asked. A stop sets the flag under the mutex and wakes the
// sleep; stop() then joins. Every running thread is on a list that the
// exit hook stops and joins. Exit hooks and the toolkit's clean-up run in
// the reverse order of their making, so the hook is registered at the first
// start and again by each page that calls hookExit() once the widgets (and
// the fonts) its thread draws with exist.
//
//     PageThread spinner{"spinner"};
//     spinner.start(turn, nullptr);    // turn(PageThread*, void*)
//     ...  while (self->sleepMs(61)) { ... }   // in turn
//     spinner.stop();                  // wakes, joins; at once when none runs
//
// A body that ends by itself leaves a thread to join: the next start, stop
// or the destructor joins it.
#pragma once

#include <pthread.h>

class PageThread {
public:
    using Body = void (*)(PageThread* self, void* arg);

    // name: the thread's name (at most 15 characters show).
    explicit PageThread(const char* name);
    ~PageThread();
    PageThread(const PageThread&) = delete;
    PageThread& operator=(const PageThread&) = delete;

    // Joins an earlier thread of this record (stop it first when it loops),
    // then runs body(this, arg) on a new thread. 0, ECANCELED once the
    // process is exiting, or the pthread_create error.
    int start(Body body, void* arg);
    // Asks the thread to stop and wakes its sleep; true when this call asked
    // a thread that runs and was not asked before.
    bool requestStop();
    // requestStop, then the thread's end; at once when none was started.
    // From the thread itself it only asks.
    void stop();
    // Until the thread has ended by itself or on a stop (at once when none
    // runs); from the thread itself it returns at once.
    void join();
    // For the thread itself: sleeps ms on the monotonic clock, less when a
    // stop is asked; false once a stop is asked.
    bool sleepMs(long ms);
    // For the thread itself: waits until ready(arg) holds, checked under the
    // record's mutex at each wake, or a stop; false once a stop is asked.
    // Whoever makes ready hold calls wake() after it.
    bool waitUntil(bool (*ready)(void* arg), void* arg);
    // Wakes the thread's wait (and its sleep, which then goes on sleeping).
    void wake();
    // For a body already stopping (its clean-up): sleeps ms, less when a
    // further stop is asked meanwhile; false when one was.
    bool lingerMs(long ms);
    bool stopRequested();
    // Started and its body not yet returned.
    bool running();
    // Started and not yet joined: its body may have returned.
    bool started();
    const char* name() const { return name_; }
    // The thread's handle for the log, zero when none was started.
    pthread_t handle();

    // The exit hook's work: stops and joins every page thread that runs; no
    // thread starts after it.
    static void stopAll();
    // Registers the exit hook anew, to run before whatever the toolkit set
    // up so far is cleaned up; the first call for this record only.
    void hookExit();
    // A thread that ends by itself once its work is done and is never
    // started again (the start animation): its end lets it go at once, so
    // that it does not wait for a join until the program ends.
    void releaseWhenDone();

private:
    static void* trampoline(void* self);
    // Under mutex_: until ms passed, or a stop (linger: a request after
    // since); true when the time passed.
    bool waitMs(long ms, bool linger, unsigned since);
    // The exit hook's list. The list's lock is taken under mutex_, never
    // the other way round. link: false once the exit hook ran, when no
    // thread starts any more.
    bool link();
    void unlink();

    const char* name_;
    pthread_mutex_t mutex_;
    pthread_cond_t wake_;  // on the monotonic clock
    pthread_cond_t ended_;
    pthread_t thread_{};
    Body body_ = nullptr;
    void* arg_ = nullptr;
    bool started_ = false;  // a thread to join
    bool running_ = false;  // its body has not returned
    bool stopping_ = false;
    // Stop requests of this run: a linger ends on a new one.
    unsigned requests_ = 0;
    // Another caller is joining: a second join waits for it on ended_.
    bool joining_ = false;
    // On the exit hook's list while started.
    bool listed_ = false;
    bool exitHooked_ = false;
    bool releaseWhenDone_ = false;
    PageThread* next_ = nullptr;
    PageThread* prev_ = nullptr;
};
