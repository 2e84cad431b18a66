#include "station_process.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace simstation {

namespace {

constexpr int kGraceMs = 2000;

void sleepMs(int ms)
{
    struct timespec ts = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&ts, nullptr);
}

}  // namespace

StationProcess::~StationProcess()
{
    stop();
}

int StationProcess::start(const std::string& boardDir, const std::string& program,
                          const std::vector<std::string>& args, const std::string& outputFile)
{
    if (boardDir.empty() || boardDir[0] != '/' || program.empty()) {
        return EINVAL;
    }
    stop();
    // Everything the child needs is prepared here: after fork only
    // async-signal-safe calls are allowed in a threaded process.
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        if (strncmp(*e, "KEY_ROOT=", 9) != 0) {
            env.emplace_back(*e);
        }
    }
    env.insert(env.end(), extraEnv_.begin(), extraEnv_.end());
    env.push_back("KEY_ROOT=" + boardDir);
    std::vector<char*> envp;
    for (std::string& s : env) {
        envp.push_back(&s[0]);
    }
    envp.push_back(nullptr);
    std::vector<std::string> argStore;
    argStore.push_back(program);
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& s : argStore) {
        argv.push_back(&s[0]);
    }
    argv.push_back(nullptr);
    const int out = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (out < 0) {
        return errno;
    }
    const pid_t pid = fork();
    if (pid < 0) {
        const int e = errno;
        close(out);
        return e;
    }
    if (pid == 0) {
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        const int null = open("/dev/null", O_RDONLY);
        if (null >= 0) {
            dup2(null, STDIN_FILENO);
        }
        signal(SIGPIPE, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(out);
    pid_ = pid;
    status_ = -1;
    return 0;
}

bool StationProcess::running()
{
    if (pid_ <= 0) {
        return false;
    }
    int status = 0;
    const pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
        status_ = status;
        pid_ = -1;
        return false;
    }
    return r == 0;
}

void StationProcess::stop()
{
    if (!running()) {
        return;
    }
    kill(pid_, SIGTERM);
    for (int waited = 0; waited < kGraceMs; waited += 10) {
        if (!running()) {
            return;
        }
        sleepMs(10);
    }
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    status_ = status;
    pid_ = -1;
}

}  // namespace simstation
