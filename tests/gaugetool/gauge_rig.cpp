#include "gauge_rig.h"

#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace gaugetest {

namespace {

constexpr const char* kOutput = "/tmp/gaugetool.out";

}  // namespace

std::string toolPath()
{
    return keytest::binDir() + "/gaugetool";
}

GaugeRig::GaugeRig(bool serve)
{
    if (serve) {
        EXPECT_EQ(0, server.start(board.path("/dev/i2c-1")));
    }
}

GaugeRig::~GaugeRig()
{
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        finish();
    }
    server.stop();
}

pid_t spawnOnBoard(const std::string& boardDir, const std::string& program, const std::vector<std::string>& args,
                   const std::string& outPath)
{
    if (boardDir.empty()) {
        ADD_FAILURE() << "no board";
        return -1;
    }
    std::vector<std::string> argStore;
    argStore.push_back(program);
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argStore) {
        argv.push_back(&a[0]);
    }
    argv.push_back(nullptr);

    // The child's board, never the host: KEY_ROOT is replaced, not inherited.
    std::vector<std::string> envStore;
    for (char** e = environ; *e != nullptr; ++e) {
        if (strncmp(*e, "KEY_ROOT=", 9) != 0) {
            envStore.push_back(*e);
        }
    }
    envStore.push_back("KEY_ROOT=" + boardDir);
    std::vector<char*> envp;
    for (std::string& e : envStore) {
        envp.push_back(&e[0]);
    }
    envp.push_back(nullptr);

    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) {
        ADD_FAILURE() << outPath << ": " << strerror(errno);
        return -1;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out, STDOUT_FILENO);
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    close(out);
    if (pid < 0) {
        ADD_FAILURE() << "fork: " << strerror(errno);
    }
    return pid;
}

int waitExit(pid_t pid)
{
    int ws = 0;
    while (waitpid(pid, &ws, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + WTERMSIG(ws);
}

void GaugeRig::start(const std::vector<std::string>& args)
{
    ASSERT_EQ(-1, pid_) << "tool already running";
    pid_ = spawnOnBoard(board.dir(), toolPath(), args, board.path(kOutput));
}

ToolRun GaugeRig::finish()
{
    ToolRun r;
    if (pid_ <= 0) {
        ADD_FAILURE() << "tool not started";
        return r;
    }
    r.status = waitExit(pid_);
    pid_ = -1;
    r.out = board.read(kOutput);
    return r;
}

ToolRun GaugeRig::run(const std::vector<std::string>& args)
{
    start(args);
    return finish();
}

RigSet::~RigSet()
{
    while (!rigs_.empty()) {
        rigs_.pop_back();
    }
}

GaugeRig& RigSet::add(bool serve)
{
    rigs_.push_back(std::make_unique<GaugeRig>(serve));
    return *rigs_.back();
}

std::vector<unsigned> controlWords(const std::vector<std::string>& transfers)
{
    std::vector<unsigned> words;
    for (const std::string& t : transfers) {
        // "w 55 00 0f00 0": a word has four digits, a byte two.
        if (t.compare(0, 8, "w 55 00 ") == 0 && t.size() > 13 && t[12] == ' ') {
            words.push_back(static_cast<unsigned>(strtoul(t.substr(8, 4).c_str(), nullptr, 16)));
        }
    }
    return words;
}

std::vector<std::string> between(const std::vector<std::string>& transfers, const std::string& from,
                                 const std::string& to)
{
    std::vector<std::string> out;
    bool inside = false;
    for (const std::string& t : transfers) {
        if (!inside) {
            inside = t == from;
            continue;
        }
        if (t == to) {
            break;
        }
        out.push_back(t);
    }
    return out;
}

}  // namespace gaugetest
