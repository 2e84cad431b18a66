#include "log_output.h"

#include "log_levels.h"
#include "log_line.h"
#include "log_ring.h"

#include <atomic>
#include <errno.h>
#include <fcntl.h>
#include <linux/futex.h>
#include <mutex>
#include <sched.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <thread>
#include <time.h>
#include <unistd.h>

namespace keylog {

namespace {

constexpr long kIdleWaitNs = 200 * 1000 * 1000;
constexpr size_t kBatchSize = 64 * 1024;

// Plain atomics in static storage, valid before and after every constructor
// and destructor of the program, so a late or early level call sees a sane
// "off".
std::atomic<bool> g_accepting{false};
std::atomic<int> g_fd{-1};
std::atomic<bool> g_ownsFd{false};
std::atomic<bool> g_stopping{false};
std::atomic<int> g_wakeWord{0};
std::atomic<bool> g_writerSleeping{false};

// One consumer at a time takes lines from the ring and writes them: the
// writer thread for each batch, drainNow for the crash path. The word holds
// the consumer's thread id, so a drain from a signal handler that
// interrupted the consumer on its own thread goes on instead of waiting for
// itself.
std::atomic<long> g_consumer{0};
// How long a drain waits for the writer to finish the batch it holds before
// it writes past it: a stalled output must not hold up a crashing process.
constexpr int kDrainWaitMs = 1000;
// Drains waiting for their turn; the writer lets them go first.
std::atomic<int> g_drainsWaiting{0};

long threadId()
{
    return syscall(SYS_gettid);
}

// Claims the consumer's place; false when another thread holds it.
bool tryConsume(long self)
{
    long none = 0;
    return g_consumer.compare_exchange_strong(none, self, std::memory_order_acquire);
}

void endConsume()
{
    g_consumer.store(0, std::memory_order_release);
}

static_assert(sizeof(std::atomic<int>) == sizeof(int), "futex on an atomic int");

int* futexAddress(std::atomic<int>& word)
{
    return reinterpret_cast<int*>(&word);
}

void writeAll(int fd, const char* data, size_t len)
{
    while (len > 0) {
        const ssize_t n = write(fd, data, len);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        data += n;
        len -= static_cast<size_t>(n);
    }
}

// The writer thread; started and stopped under the mutex.
struct Control {
    std::mutex mutex;
    std::thread writer;
};

Control& control()
{
    // Never destroyed: stopOutput may run from the exit path after other
    // statics are gone.
    static Control* c = new Control;
    return *c;
}

// Formats the lines in the ring in batches and writes them. Returns false
// when nothing was ready.
bool writeReady(int fd, char* batch, size_t batchSize)
{
    LogRecord record;
    size_t used = 0;
    bool any = false;
    unsigned long reportedDrops = 0;
    static std::atomic<unsigned long> lastReportedDrops{0};
    while (ringPop(record)) {
        any = true;
        if (batchSize - used < kLineSize) {
            writeAll(fd, batch, used);
            used = 0;
        }
        used += formatLine(record, batch + used, batchSize - used);
    }
    const unsigned long dropped = ringDropped();
    reportedDrops = lastReportedDrops.load(std::memory_order_relaxed);
    if (dropped != reportedDrops && lastReportedDrops.compare_exchange_strong(reportedDrops, dropped)) {
        if (batchSize - used < 96) {
            writeAll(fd, batch, used);
            used = 0;
        }
        const int n = snprintf(batch + used, batchSize - used, "log: %lu lines dropped, ring full\n",
                               dropped - reportedDrops);
        if (n > 0) {
            used += static_cast<size_t>(n);
        }
    }
    if (used > 0) {
        writeAll(fd, batch, used);
    }
    return any;
}

// writeReady as the one consumer; a drain in progress finishes first.
bool writeReadyInOrder(int fd, char* batch, size_t batchSize)
{
    const long self = threadId();
    while (g_drainsWaiting.load() > 0 || !tryConsume(self)) {
        sched_yield();
    }
    const bool any = writeReady(fd, batch, batchSize);
    endConsume();
    return any;
}

void writerMain(int fd)
{
    static char batch[kBatchSize];
    for (;;) {
        const int word = g_wakeWord.load();
        if (writeReadyInOrder(fd, batch, sizeof batch)) {
            continue;
        }
        if (g_stopping.load()) {
            break;
        }
        g_writerSleeping.store(true);
        if (!writeReadyInOrder(fd, batch, sizeof batch) && !g_stopping.load()) {
            struct timespec wait = {0, kIdleWaitNs};
            syscall(SYS_futex, futexAddress(g_wakeWord), FUTEX_WAIT_PRIVATE, word, &wait, nullptr, 0);
        }
        g_writerSleeping.store(false);
    }
    writeReadyInOrder(fd, batch, sizeof batch);
}

void closeOutput()
{
    const int fd = g_fd.exchange(-1);
    if (fd >= 0 && g_ownsFd.exchange(false)) {
        close(fd);
    }
}

// Every program of the product gets its output before main, from KEY_LOG,
// and writes the rest of the ring when it ends normally.
struct OutputFromEnvironment {
    OutputFromEnvironment() { startOutputFromEnvironment(); }
    ~OutputFromEnvironment() { stopOutput(); }
};
OutputFromEnvironment g_outputFromEnvironment;

}  // namespace

bool acceptingLines()
{
    return g_accepting.load(std::memory_order_acquire);
}

void notifyWriter()
{
    g_wakeWord.fetch_add(1);
    // Only the first caller to find the writer asleep pays for the wake-up.
    if (g_writerSleeping.exchange(false)) {
        syscall(SYS_futex, futexAddress(g_wakeWord), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
    }
}

int startOutput(const char* target)
{
    stopOutput();
    if (target == nullptr || target[0] == '\0') {
        return 0;
    }
    int fd = -1;
    bool owns = false;
    if (strcmp(target, "stderr") == 0) {
        fd = STDERR_FILENO;
    } else {
        fd = open(target, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd < 0) {
            return errno;
        }
        owns = true;
    }
    ringPrefault();
    Control& c = control();
    std::lock_guard<std::mutex> lock(c.mutex);
    g_fd.store(fd);
    g_ownsFd.store(owns);
    g_stopping.store(false);
    c.writer = std::thread(writerMain, fd);
    g_accepting.store(true, std::memory_order_release);
    return 0;
}

int startOutputFromEnvironment()
{
    setLevels(getenv("KEY_LOG_LEVEL"));
    return startOutput(getenv("KEY_LOG"));
}

void stopOutput()
{
    Control& c = control();
    std::lock_guard<std::mutex> lock(c.mutex);
    g_accepting.store(false, std::memory_order_release);
    if (c.writer.joinable()) {
        g_stopping.store(true);
        g_wakeWord.fetch_add(1);
        syscall(SYS_futex, futexAddress(g_wakeWord), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
        c.writer.join();
    }
    closeOutput();
}

bool outputActive()
{
    return acceptingLines();
}

void drainNow()
{
    const int fd = g_fd.load();
    if (fd < 0) {
        return;
    }
    const long self = threadId();
    g_drainsWaiting.fetch_add(1);
    bool claimed = tryConsume(self);
    for (int waited = 0; !claimed && g_consumer.load() != self && waited < kDrainWaitMs; ++waited) {
        const struct timespec ms = {0, 1000 * 1000};
        nanosleep(&ms, nullptr);
        claimed = tryConsume(self);
    }
    g_drainsWaiting.fetch_sub(1);
    LogRecord record;
    char line[kLineSize];
    while (ringPop(record)) {
        writeAll(fd, line, formatLine(record, line, sizeof line));
    }
    if (claimed) {
        endConsume();
    }
}

unsigned long droppedCount()
{
    return ringDropped();
}

unsigned long pendingCount()
{
    return static_cast<unsigned long>(ringPending());
}

}  // namespace keylog
