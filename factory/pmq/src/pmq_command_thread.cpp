/*
 * Runs each command on two threads: a supervisor that owns the job and keeps the deadline, and a
 * worker that calls the row's handler. A launch function packs line and row into a job for the
 * supervisor, which shares a context with the worker. The worker reports its end through the done
 * flag, guarded by the mutex. When the deadline passes first, the supervisor either raises
 * timedOut for the handler to notice or cancels the thread, then answers the station and joins the
 * worker.
 */
#include "pmq_cmd_table.h"
#include "pmq_command.h"
#include "pmq_log.h"
#include "pmq_reply.h"
#include "pmq_thread.h"
#include "pmq_worker_holdings.h"

#include <chrono>
#include <condition_variable>
#include <errno.h>
#include <memory>
#include <mutex>
#include <signal.h>

namespace {

constexpr const char kTimeoutText[] = "cmd_main_function(Error): timeout";
constexpr const char kStartFailedText[] = "cmd_main_function(Error): thread create failed";

// What the supervisor shares with its worker; it lives on the supervisor's
// stack, which outlives the worker since the supervisor always joins it.
struct WorkerContext {
    const pmq_cmd_t* row = nullptr;
    const char* line = nullptr;
    std::mutex mutex;
    std::condition_variable doneSignal;
    bool done = false;
    // Becomes 1 at the time-out of a THREAD_FLAG row. The handler gets its address and has to look
    // at it, since such a worker is not cancelled then.
    std::atomic<int> timedOut{0};
    PmqWorkerHoldings holdings;
};

int launchJob(std::unique_ptr<pmq_cmd_job> job)
{
    const int rc = pmq_start_detached(cmd_main_function, job.get());
    if (rc != 0) {
        pmq_log("pmq_launch_cmd(%s): cannot start, ret = %d\n", job->line.c_str(), rc);
        send_response(kStartFailedText, PMQ_STATUS_ERROR);
        return rc;
    }
    // The supervisor owns the job from a successful start on and may have freed it already, so the
    // job must not be touched here. After a failed start the unique_ptr still owns it and frees
    // it.
    job.release();
    return 0;
}

void logCancel(const char* line, int rc)
{
    if (rc == 0) {
        pmq_log("cmd_main_function:thread(%s) done.\n", line);
    } else if (rc == ESRCH) {
        pmq_log("cmd_main_function:thread(%s) could not be found.\n", line);
    } else {
        pmq_log("cmd_main_function: cancel cmd_process_function, ret = %d\n", rc);
    }
}

}  // namespace

int pmq_launch_cmd(int index, const char* line)
{
    if (index < 0 || index >= g_pmq_cmds_num || line == nullptr) {
        return EINVAL;
    }
    auto job = std::make_unique<pmq_cmd_job>();
    job->line = line;
    job->index = index;
    job->row = &g_pmq_cmds[index];
    return launchJob(std::move(job));
}

int pmq_launch_row(const pmq_cmd_t* row, const char* line)
{
    if (row == nullptr || line == nullptr) {
        return EINVAL;
    }
    auto job = std::make_unique<pmq_cmd_job>();
    job->line = line;
    // The index stays -1, which makes the supervisor take timeout_ms from this row instead of
    // asking pmq_cmd_timeout.
    job->row = row;
    return launchJob(std::move(job));
}

void* cmd_process_function(void* context)
{
    WorkerContext& ctx = *static_cast<WorkerContext*>(context);
    pmq_set_worker_holdings(&ctx.holdings);
    pmq_log("cmd_process_function(%s): start\n", ctx.line);
    if (ctx.row->handler != nullptr) {
        // The handler may split its line in place; the supervisor's copy
        // stays whole for its own log lines.
        std::string line(ctx.line);
        ctx.row->handler(&line[0], &ctx.timedOut);
    }
    pmq_log("cmd_process_function(%s): end\n", ctx.line);
    pmq_set_worker_holdings(nullptr);
    {
        std::lock_guard<std::mutex> lock(ctx.mutex);
        ctx.done = true;
    }
    // The supervisor may see done and go on before this call, but the context still exists: it
    // joins this thread before its stack frame ends.
    ctx.doneSignal.notify_one();
    return nullptr;
}

void* cmd_main_function(void* arg)
{
    std::unique_ptr<pmq_cmd_job> job(static_cast<pmq_cmd_job*>(arg));
    const char* line = job->line.c_str();
    const uint32_t type = job->row->thread_type;
    const uint32_t timeoutMs = job->index >= 0 ? pmq_cmd_timeout(job->index) : job->row->timeout_ms;
    pmq_log("cmd_main_function(%s): start, type:%d\n", line, static_cast<int>(type));

    WorkerContext ctx;
    ctx.row = job->row;
    ctx.line = line;
    // A monotonic deadline in milliseconds: a clock step or the current
    // second's fraction must not end a command early or late.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);

    PmqThread worker;
    const int rc = worker.start(cmd_process_function, &ctx);
    if (rc != 0) {
        pmq_log("cmd_main_function(%s): cannot start the worker, ret = %d\n", line, rc);
        send_response(kStartFailedText, PMQ_STATUS_ERROR);
        return nullptr;
    }

    bool timedOut = false;
    bool cancelled = false;
    {
        std::unique_lock<std::mutex> lock(ctx.mutex);
        if (type == THREAD_NO_TIMEOUT) {
            ctx.doneSignal.wait(lock, [&ctx] { return ctx.done; });
        } else {
            // The predicate covers a worker that finished before the wait began, as well as
            // spurious wake-ups. Its last value is the result, so a worker that is done right at
            // the deadline does not count as timed out.
            timedOut = !ctx.doneSignal.wait_until(lock, deadline, [&ctx] { return ctx.done; });
        }
    }

    if (!timedOut) {
        // The handler has returned by now, because done is set after it; the cancel can only meet
        // the worker's last steps.
        pmq_log("cmd_main_function: no timeout occur, ret = %d\n", worker.cancel());
    } else {
        if (type == THREAD_FLAG) {
            ctx.timedOut = 1;
        } else {
            logCancel(line, worker.cancel());
            cancelled = true;
        }
        // Sent before the join, so the station need not wait for a flagged handler that takes a
        // while to stop.
        send_response(kTimeoutText, PMQ_STATUS_TIMEOUT);
    }
    worker.join();
    if (cancelled) {
        // Only after the join, when the worker can no longer use or change its holdings.
        pmq_give_back(ctx.holdings);
    }
    pmq_log("cmd_main_function(%s): work thread join\n", line);
    return nullptr;
}
