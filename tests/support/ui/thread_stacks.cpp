// Each thread is asked in turn, by a real-time signal, to write its own
// stack; the asking thread waits for the answer before it asks the next, so
// that the lines of two threads never mix. A thread that does not answer in
// a second (blocked with the signal masked) is named as such; the handler
// stays, so that its late answer cannot end the program.
#include "thread_stacks.h"

#include <dirent.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace keytest {

namespace {

std::atomic<int> answered{0};

void writeText(const std::string& text)
{
    const ssize_t ignored = write(STDERR_FILENO, text.data(), text.size());
    (void)ignored;
}

void writeOwnStack(int)
{
    void* frames[48];
    const int n = backtrace(frames, 48);
    backtrace_symbols_fd(frames, n, STDERR_FILENO);
    answered.store(static_cast<int>(syscall(SYS_gettid)), std::memory_order_release);
}

std::string threadName(const char* tid)
{
    char path[320];
    snprintf(path, sizeof path, "/proc/self/task/%s/comm", tid);
    char name[32] = {};
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        const ssize_t n = read(fd, name, sizeof name - 1);
        close(fd);
        if (n > 0 && name[n - 1] == '\n') {
            name[n - 1] = '\0';
        }
    }
    return name;
}

}  // namespace

void printThreadStacks(const char* why)
{
    // backtrace loads its unwinder on first use, which must not happen in a
    // signal handler.
    void* warm[2];
    backtrace(warm, 2);
    const int signal = SIGRTMIN + 7;
    struct sigaction ask {};
    ask.sa_handler = writeOwnStack;
    sigemptyset(&ask.sa_mask);
    sigaction(signal, &ask, nullptr);
    writeText(std::string("=== thread stacks: ") + why + "\n");
    const pid_t self = static_cast<pid_t>(syscall(SYS_gettid));
    DIR* tasks = opendir("/proc/self/task");
    while (tasks != nullptr) {
        const dirent* entry = readdir(tasks);
        if (entry == nullptr) {
            break;
        }
        if (entry->d_name[0] == '.') {
            continue;
        }
        const pid_t tid = static_cast<pid_t>(atoi(entry->d_name));
        writeText("--- thread " + std::string(entry->d_name) + " \"" + threadName(entry->d_name) + "\"" +
                  (tid == self ? " (the one asking)\n" : "\n"));
        if (tid == self) {
            continue;
        }
        answered.store(0, std::memory_order_release);
        if (syscall(SYS_tgkill, getpid(), tid, signal) != 0) {
            writeText("(gone)\n");
            continue;
        }
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (answered.load(std::memory_order_acquire) != tid && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (answered.load(std::memory_order_acquire) != tid) {
            writeText("(no answer within a second)\n");
        }
    }
    if (tasks != nullptr) {
        closedir(tasks);
    }
    writeText("=== end of thread stacks\n");
}

}  // namespace keytest
