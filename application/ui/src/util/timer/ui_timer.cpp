#include "ui_timer.h"

#include "logging.h"
#include "time_stamp.h"

#include <unistd.h>

#include <limits>

namespace {

constexpr useconds_t kPollUs = 1000;
// The period while resetTimeout writes a new start and period: the worker
// reads the period before and after the start and decides only on a pair
// written together, never on the old start with the new period.
constexpr int32_t kPeriodChanging = std::numeric_limits<int32_t>::min();

int32_t storablePeriod(int32_t ms)
{
    return ms == kPeriodChanging ? ms + 1 : ms;
}

// The timer whose worker runs on this thread, so that stop and start can
// tell a call from the timer's own callback; and whether that callback
// started the timer again.
thread_local const ui_timer_t* tlTimer = nullptr;
thread_local bool tlRestarted = false;

int64_t monotonicNs()
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

bool isOwnWorker(const ui_timer_t* t)
{
    return tlTimer == t;
}

void clearRecord(ui_timer_t* t, bool keepThread)
{
    t->running.store(0);
    t->repeat.store(0);
    if (!keepThread) {
        t->thread = pthread_t{};
    }
    t->argument.store(nullptr);
    t->startTime.store(0);
}

void* worker(void* v)
{
    ui_timer_t* t = static_cast<ui_timer_t*>(v);
    if (t == nullptr) {
        log_error(LOG_MODULE_VEK_UI, "[%s][%d]:v is NULL", __FILE_NAME__, __LINE__);
        return nullptr;
    }
    tlTimer = t;
    for (;;) {
        t->startTime.store(monotonicNs());
        bool fired = false;
        while (t->running.load() == 1) {
            struct timespec now;
            clock_gettime(CLOCK_MONOTONIC, &now);
            const int32_t period = t->timeout.load();
            const struct timespec start = timer_start_time(t);
            const bool samePeriod = period != kPeriodChanging && t->timeout.load() == period;
            if (samePeriod && diff_ms(now, start) >= period) {
                const ui_timer_callback_t cb = t->callback.load();
                tlRestarted = false;
                if (cb != nullptr) {
                    cb(t->argument.load());
                }
                fired = true;
                break;
            }
            usleep(kPollUs);
        }
        // Stopped from its own callback: the record may already be reused
        // or gone, so it is not touched again.
        if (tlTimer != t) {
            return nullptr;
        }
        if (!fired) {
            break;
        }
        // Started again from its own callback: a new period with the new
        // settings, on this same thread.
        if (tlRestarted) {
            continue;
        }
        // The next period starts when the callback has returned.
        if (t->repeat.load() == 0 || t->running.load() != 1) {
            break;
        }
    }
    tlTimer = nullptr;
    return nullptr;
}

int timerStop(ui_timer_t* t)
{
    if (t == nullptr) {
        log_error(LOG_MODULE_VEK_UI, "[%s][%d]:current is NULL", __FILE_NAME__, __LINE__);
        return -1;
    }
    if (t->running.load() != 1) {
        return -1;
    }
    t->running.store(0);
    // From its own callback the worker cannot wait for itself: it lets go of
    // its thread and ends as soon as the callback returns.
    const bool own = isOwnWorker(t);
    if (own) {
        pthread_detach(pthread_self());
        tlTimer = nullptr;
    } else {
        pthread_join(t->thread, nullptr);
    }
    clearRecord(t, own);
    return 0;
}

int timerStart(ui_timer_t* t, int32_t ms, uint8_t repeat, ui_timer_callback_t callback, void* argument)
{
    if (t == nullptr) {
        log_error(LOG_MODULE_VEK_UI, "[%s][%d]:current is NULL", __FILE_NAME__, __LINE__);
        return -1;
    }
    const bool restartFromCallback = t->running.load() == 1 && isOwnWorker(t);
    if (t->running.load() == 1 && !restartFromCallback) {
        timerStop(t);
    }
    t->timeout.store(storablePeriod(ms));
    t->repeat.store(repeat);
    t->callback.store(callback);
    t->argument.store(argument);
    if (restartFromCallback) {
        tlRestarted = true;
        return 0;
    }
    t->running.store(1);
    const int err = pthread_create(&t->thread, nullptr, worker, t);
    if (err != 0) {
        t->running.store(0);
        t->thread = pthread_t{};
        log_error(LOG_MODULE_VEK_UI, "[%s][%d]:cannot create timer thread (%d)", __FILE_NAME__, __LINE__, err);
        return -1;
    }
    return 0;
}

int timerRefresh(ui_timer_t* t)
{
    if (t == nullptr) {
        log_error(LOG_MODULE_VEK_UI, "[%s][%d]:current is NULL", __FILE_NAME__, __LINE__);
        return -1;
    }
    if (t->running.load() != 1) {
        return -1;
    }
    t->startTime.store(monotonicNs());
    return 0;
}

int timerResetTimeout(ui_timer_t* t, int32_t ms)
{
    if (t == nullptr) {
        log_error(LOG_MODULE_VEK_UI, "[%s][%d]:current is NULL", __FILE_NAME__, __LINE__);
        return -1;
    }
    if (t->running.load() != 1) {
        return -1;
    }
    t->timeout.store(kPeriodChanging);
    t->startTime.store(monotonicNs());
    t->timeout.store(storablePeriod(ms));
    return 0;
}

}  // namespace

int timer_setup(ui_timer_t* timer)
{
    if (timer == nullptr) {
        log_error(LOG_MODULE_VEK_UI, "[%s][%d]:current is NULL", __FILE_NAME__, __LINE__);
        return -1;
    }
    // Setting up a running timer again must not orphan its worker: callers
    // set their timer up before every start.
    if (timer->stop == timerStop && timer->running.load() == 1) {
        timerStop(timer);
    } else {
        clearRecord(timer, false);
    }
    // Written only when they differ, so a set-up from the timer's own
    // callback does not race the owner reading them.
    if (timer->start != timerStart) {
        timer->start = timerStart;
    }
    if (timer->resetTimeout != timerResetTimeout) {
        timer->resetTimeout = timerResetTimeout;
    }
    if (timer->refresh != timerRefresh) {
        timer->refresh = timerRefresh;
    }
    if (timer->stop != timerStop) {
        timer->stop = timerStop;
    }
    return 0;
}

struct timespec timer_start_time(const ui_timer_t* timer)
{
    struct timespec ts{};
    if (timer == nullptr) {
        return ts;
    }
    const int64_t ns = timer->startTime.load();
    ts.tv_sec = static_cast<time_t>(ns / 1000000000LL);
    ts.tv_nsec = static_cast<long>(ns % 1000000000LL);
    return ts;
}
