// Starting a program from a test, sure that it reaches its exec.
//
// Under user-mode emulation a fork from a process with threads now and then
// leaves a child that hangs before its exec for good. Every start therefore
// watches a close-on-exec pipe: the child closes it by reaching its exec, or
// writes exec's errno into it. A child that has done neither after a
// generous wait is killed, reaped and started anew, a few times, with one
// line on stderr each time.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace keytest {

struct ProgramSpec {
    // The file executed.
    std::string program;
    // argv[0] onwards; empty: the program's path alone.
    std::vector<std::string> argv;
    // "NAME=value" entries over the test's own environment (an entry
    // replaces the variable of that name).
    std::vector<std::string> env;
    // Descriptors the child gets as its standard input, output and error;
    // -1 leaves the test's own.
    int stdinFd = -1;
    int stdoutFd = -1;
    int stderrFd = -1;
    // Standard output into a pipe that Program::output reads (stdoutFd is
    // then unused).
    bool captureOutput = false;
};

// One started program, killed and reaped when it goes.
class Program {
public:
    Program() = default;
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Starts the program (a running one is killed first). 0 once it reached
    // its exec; exec's errno when that failed; ETIMEDOUT when no try reached
    // it; fork's or pipe's errno.
    int start(const ProgramSpec& spec);
    pid_t pid() const { return pid_; }
    // True while it runs; once it has ended, status() holds its wait status.
    bool running();
    int status() const { return status_; }
    // Waits up to timeoutMs (-1: for good) for its end; its wait status, or
    // -1 on time-out or when nothing runs.
    int wait(int timeoutMs = -1);
    // Sends sig, then waits up to graceMs, then SIGKILL; the wait status.
    int stop(int sig = SIGTERM, int graceMs = 2000);
    // SIGKILL and reap.
    void kill();
    // The captured standard output up to its end (the program closed it or
    // ended). 0 or read's errno.
    int output(std::string& out);

private:
    void closeOutput();

    pid_t pid_ = -1;
    int status_ = -1;
    int out_ = -1;
};

// Runs a program to its end, its standard output into out when given. Its
// exit code, 128 + the signal that ended it, or -1 when it did not start.
int runProgram(const ProgramSpec& spec, std::string* out = nullptr);

// The exit code of a wait status as runProgram counts it (-1 stays -1).
int exitCode(int waitStatus);

// Test seams of the start itself: the next `children` children stall before
// their exec, and the wait for an exec lasts ms (0: the usual 20 s).
void stallBeforeExecForTests(int children);
void setExecWaitForTests(int ms);

}  // namespace keytest
