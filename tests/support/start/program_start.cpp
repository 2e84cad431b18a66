/*
 * Starts programs by fork and execve and tells a child that reached its exec from one that hangs
 * before it. Program::start builds the argument and environment arrays, forks, then waits on a
 * close-on-exec report pipe: end of file means success, an int is the child's errno, silence until
 * the deadline means kill, reap and try again. A started Program owns the pid and, when capturing,
 * the read end of the output pipe. Noticing the program's end also closes that pipe, so captured
 * output has to be read before running, wait or stop.
 */
#include "program_start.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>

extern char** environ;

namespace keytest {

namespace {

constexpr int kExecWaitMs = 20000;
// With the default wait, a program that hangs on each try costs about 60 s before start returns
// ETIMEDOUT.
constexpr int kTries = 3;

// Counted down by the parent, one for each fork, so a retry uses up a stall of its own.
std::atomic<int> gStalls{0};
std::atomic<int> gExecWaitMs{0};

using Clock = std::chrono::steady_clock;

// A descriptor closed when it goes.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // Hands the descriptor to the caller, who must close it; the destructor then finds -1 and does
    // nothing.
    int release()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void reset(int fd = -1)
    {
        if (fd_ >= 0) {
            close(fd_);
        }
        fd_ = fd;
    }

private:
    int fd_ = -1;
};

int makePipe(Fd& readEnd, Fd& writeEnd)
{
    int fds[2];
    // Close-on-exec on both ends makes the exec itself close the child's report end. The captured
    // output survives because dup2's copy does not carry the flag.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        return errno;
    }
    readEnd.reset(fds[0]);
    writeEnd.reset(fds[1]);
    return 0;
}

void sleepMs(int ms)
{
    // 1500 ms becomes 1 s and 500000000 ns. A signal may end the sleep early, which the polling
    // loop in wait tolerates.
    struct timespec ts = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&ts, nullptr);
}

int reap(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    return status;
}

// Everything the child needs, built before the fork: after it only
// async-signal-safe calls are allowed in a process with threads.
struct Prepared {
    // argv and envp point into these strings, so the stores must be complete before the pointers
    // are taken and must not change afterwards.
    std::vector<std::string> argStore;
    std::vector<std::string> envStore;
    std::vector<char*> argv;
    std::vector<char*> envp;

    explicit Prepared(const ProgramSpec& spec)
    {
        argStore = spec.argv.empty() ? std::vector<std::string>{spec.program} : spec.argv;
        for (char** e = environ; *e != nullptr; ++e) {
            const char* eq = strchr(*e, '=');
            // The length includes the '=', so an entry "PATH=x" replaces PATH but leaves PATHEXT
            // alone.
            const size_t nameLength = eq != nullptr ? static_cast<size_t>(eq - *e) + 1 : strlen(*e);
            bool replaced = false;
            for (const std::string& mine : spec.env) {
                replaced = replaced || mine.compare(0, nameLength, *e, nameLength) == 0;
            }
            if (!replaced) {
                envStore.emplace_back(*e);
            }
        }
        envStore.insert(envStore.end(), spec.env.begin(), spec.env.end());
        for (std::string& s : argStore) {
            argv.push_back(&s[0]);
        }
        argv.push_back(nullptr);
        for (std::string& s : envStore) {
            envp.push_back(&s[0]);
        }
        envp.push_back(nullptr);
    }
};

// Makes fd the child's descriptor target, inherited through the exec.
void give(int fd, int target)
{
    if (fd < 0) {
        return;
    }
    // dup2 of a descriptor onto itself does nothing and would leave close-on-exec set, so here the
    // flag is cleared directly.
    if (fd == target) {
        fcntl(fd, F_SETFD, 0);
    } else {
        dup2(fd, target);
    }
}

[[noreturn]] void runChild(const ProgramSpec& spec, const Prepared& p, int report, int output, bool stall)
{
    give(spec.stdinFd, STDIN_FILENO);
    give(output >= 0 ? output : spec.stdoutFd, STDOUT_FILENO);
    give(spec.stderrFd, STDERR_FILENO);
    // An ignored signal and the signal mask both outlast an exec. Without these resets the program
    // would inherit whatever the test had ignored or blocked.
    signal(SIGPIPE, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // Holds the report pipe open without reaching the exec, which the parent sees as a hang until
    // its SIGKILL.
    while (stall) {
        pause();
    }
    execve(spec.program.c_str(), p.argv.data(), p.envp.data());
    // Reached only when execve failed; errno is saved before another call can change it.
    const int e = errno;
    (void)!write(report, &e, sizeof e);
    // Unlike exit, this runs no atexit handlers and does not flush the stdio buffers copied from
    // the parent.
    _exit(127);
}

// Waits for the child's report: 0 once it reached its exec, exec's errno,
// or ETIMEDOUT when the pipe stayed open for waitMs.
int awaitExec(int report, int waitMs)
{
    // A fixed deadline on the steady clock: an interrupted poll resumes with the time left, not
    // with the full wait.
    const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            return ETIMEDOUT;
        }
        struct pollfd p = {report, POLLIN, 0};
        const int r = poll(&p, 1, static_cast<int>(left));
        if (r < 0 && errno != EINTR) {
            return errno;
        }
        if (r <= 0) {
            continue;
        }
        int e = 0;
        const ssize_t n = read(report, &e, sizeof e);
        // End of file: the last write end is closed, as a successful exec does.
        if (n == 0) {
            return 0;
        }
        if (n == static_cast<ssize_t>(sizeof e)) {
            // Zero would read as success to the caller, so it is turned into EIO.
            return e != 0 ? e : EIO;
        }
        if (n < 0 && errno != EINTR) {
            return errno;
        }
    }
}

}  // namespace

void stallBeforeExecForTests(int children)
{
    gStalls = children;
}

void setExecWaitForTests(int ms)
{
    gExecWaitMs = ms;
}

Program::~Program()
{
    kill();
}

int Program::start(const ProgramSpec& spec)
{
    // Ends the earlier program and closes its output, so pid_ and out_ can be overwritten below
    // without a leak.
    kill();
    const Prepared prepared(spec);
    const int waitMs = gExecWaitMs > 0 ? gExecWaitMs.load() : kExecWaitMs;
    for (int attempt = 1; attempt <= kTries; ++attempt) {
        Fd reportRead;
        Fd reportWrite;
        Fd outRead;
        Fd outWrite;
        if (const int rc = makePipe(reportRead, reportWrite)) {
            return rc;
        }
        if (spec.captureOutput) {
            if (const int rc = makePipe(outRead, outWrite)) {
                return rc;
            }
        }
        int stalls = gStalls.load();
        // Takes one stall if there is any. A failed exchange reloads stalls, so the loop ends
        // either with one taken or with the counter at zero.
        while (stalls > 0 && !gStalls.compare_exchange_weak(stalls, stalls - 1)) {
        }
        const bool stall = stalls > 0;
        const pid_t pid = fork();
        if (pid < 0) {
            return errno;
        }
        if (pid == 0) {
            runChild(spec, prepared, reportWrite.get(), outWrite.get(), stall);
        }
        // The parent's copies must go before the wait: with its own write end open, the report
        // pipe would not reach end of file, nor would the captured output later.
        reportWrite.reset();
        outWrite.reset();
        const int rc = awaitExec(reportRead.get(), waitMs);
        if (rc == 0) {
            pid_ = pid;
            status_ = -1;
            // Stays -1 when nothing is captured, and output then returns an empty string at once.
            out_ = outRead.release();
            return 0;
        }
        ::kill(pid, SIGKILL);
        reap(pid);
        // Only a hang is worth another try; an exec error such as a missing file is returned at
        // once.
        if (rc != ETIMEDOUT) {
            return rc;
        }
        fprintf(stderr, "keytest: %s did not reach its exec in %d ms; killed%s (try %d of %d)\n",
                spec.program.c_str(), waitMs, attempt < kTries ? ", started anew" : "", attempt, kTries);
    }
    return ETIMEDOUT;
}

bool Program::running()
{
    if (pid_ <= 0) {
        return false;
    }
    int status = 0;
    // WNOHANG returns 0 while the child lives. Once it returns the pid, the child is reaped and
    // the number may be reused, so pid_ is cleared to keep later signals off it.
    const pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
        status_ = status;
        pid_ = -1;
        closeOutput();
        return false;
    }
    return r == 0;
}

int Program::wait(int timeoutMs)
{
    if (pid_ <= 0) {
        return -1;
    }
    if (timeoutMs < 0) {
        status_ = reap(pid_);
        pid_ = -1;
        closeOutput();
        return status_;
    }
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // running does the reaping and stores the status; this loop asks it about every 10 ms.
    while (running()) {
        if (Clock::now() >= deadline) {
            return -1;
        }
        sleepMs(10);
    }
    return status_;
}

int Program::stop(int sig, int graceMs)
{
    if (!running()) {
        return status_;
    }
    ::kill(pid_, sig);
    // -1 means the grace time ran out, and only then does SIGKILL follow.
    if (wait(graceMs) != -1) {
        return status_;
    }
    ::kill(pid_, SIGKILL);
    return wait();
}

void Program::kill()
{
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        status_ = reap(pid_);
        pid_ = -1;
    }
    closeOutput();
}

int Program::output(std::string& out)
{
    out.clear();
    char buf[4096];
    // Blocks until each holder of the write end has closed it, including processes that inherited
    // it from the program.
    while (out_ >= 0) {
        const ssize_t n = read(out_, buf, sizeof buf);
        if (n > 0) {
            out.append(buf, static_cast<size_t>(n));
        } else if (n == 0) {
            closeOutput();
        } else if (errno != EINTR) {
            const int e = errno;
            closeOutput();
            return e;
        }
    }
    return 0;
}

void Program::closeOutput()
{
    if (out_ >= 0) {
        close(out_);
        out_ = -1;
    }
}

int exitCode(int waitStatus)
{
    if (waitStatus == -1) {
        return -1;
    }
    // A program ended by SIGKILL (9) gives 137.
    return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
}

int runProgram(const ProgramSpec& spec, std::string* out)
{
    ProgramSpec run = spec;
    run.captureOutput = out != nullptr;
    Program program;
    if (const int rc = program.start(run)) {
        fprintf(stderr, "keytest: %s: %s\n", spec.program.c_str(), strerror(rc));
        return -1;
    }
    // Read before waiting: a program that fills the pipe would block and not end, and wait closes
    // the pipe with anything unread in it.
    if (out != nullptr && program.output(*out) != 0) {
        program.kill();
        return -1;
    }
    return exitCode(program.wait());
}

}  // namespace keytest
