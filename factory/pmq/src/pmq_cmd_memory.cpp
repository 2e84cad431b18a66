// "Ram Selftest Full" runs the memory tester over 7/8 of the free memory;
// "Ram Selftest Quick" reads the result of the boot loader's memory test.
#include "cancel_guard.h"
#include "key_root.h"
#include "pmq_child.h"
#include "pmq_file.h"
#include "pmq_handlers.h"
#include "pmq_log.h"
#include "pmq_reply.h"
#include "unique_fd.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr size_t kMeminfoBytes = 512;
constexpr size_t kEnvOutputBytes = 100;
constexpr const char kEnvTool[] = "/usr/sbin/fw_printenv";

// "7000k" for "MemFree:  8000 kB": 7/8 of the free memory with the unit's
// first letter. False when the text has no "MemFree:" with a number.
bool testSize(const char* meminfo, char* out, size_t size)
{
    const char* at = strstr(meminfo, "MemFree:");
    if (at == nullptr) {
        return false;
    }
    at += strlen("MemFree:");
    char* end = nullptr;
    errno = 0;
    const long long value = strtoll(at, &end, 10);
    if (end == at || errno != 0 || value < 0) {
        return false;
    }
    const char* unit = end + strspn(end, " \t");
    if (*unit != '\0' && *unit != '\n') {
        snprintf(out, size, "%lld%c", value / 8 * 7, *unit);
    } else {
        snprintf(out, size, "%lld", value / 8 * 7);
    }
    return true;
}

// Reaps the child when the command ends early (a time-out cancels it while
// it waits), so that no tool is left running behind it.
class ChildGuard {
public:
    explicit ChildGuard(pid_t pid) : pid_(pid) {}
    ~ChildGuard()
    {
        if (pid_ > 0) {
            CancelGuard guard;
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    ChildGuard(const ChildGuard&) = delete;
    ChildGuard& operator=(const ChildGuard&) = delete;

    // The child's wait status, or -1.
    int wait()
    {
        int status = 0;
        pid_t r;
        do {
            r = waitpid(pid_, &status, 0);
        } while (r < 0 && errno == EINTR);
        pid_ = -1;
        return r < 0 ? -1 : status;
    }

private:
    pid_t pid_;
};

}  // namespace

int pmq_ram_full_self_test(char*, std::atomic<int>*)
{
    char meminfo[kMeminfoBytes + 1];
    char size[32];
    if (pmq_read_file("/proc/meminfo", meminfo, kMeminfoBytes) < 0 || !testSize(meminfo, size, sizeof size)) {
        send_response("pmq_ram_full_self_test: read meminfo failed", PMQ_STATUS_ERROR);
        return 0;
    }
    char command[64];
    snprintf(command, sizeof command, "memtester %s 1", size);
    printf("%s\n", command);
    const int status = keyroot::runCommand(command);
    if (status == -1) {
        send_response("pmq_ram_full_self_test: system error", PMQ_STATUS_ERROR);
    } else if (status != 0) {
        send_response("pmq_ram_full_self_test: memory test error", PMQ_STATUS_ERROR);
    } else {
        send_response(nullptr, PMQ_STATUS_OK);
    }
    return 0;
}

int pmq_ram_self_test(char*, std::atomic<int>*)
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        send_response("pmq_ram_self_test: create pipe error", PMQ_STATUS_ERROR);
        return 0;
    }
    UniqueFd readEnd(ends[0]);
    UniqueFd writeEnd(ends[1]);
    // Everything the child needs is made before the fork: after it, the
    // child only redirects and executes.
    const std::string tool = keyroot::resolve(kEnvTool);
    char* const argv[] = {const_cast<char*>("fw_printenv"), const_cast<char*>("memory_test_result"), nullptr};
    const pid_t pid = pmq_fork();
    if (pid < 0) {
        pmq_log("pmq_ram_self_test: fork error\n");
        send_response("pmq_ram_self_test: fork error", PMQ_STATUS_ERROR);
        return 0;
    }
    if (pid == 0) {
        if (dup2(ends[1], STDOUT_FILENO) >= 0) {
            execv(tool.c_str(), argv);
        }
        _exit(126);
    }
    ChildGuard child(pid);
    writeEnd.reset();
    const int status = child.wait();
    char output[kEnvOutputBytes + 1];
    const ssize_t n = read(readEnd.get(), output, kEnvOutputBytes);
    if (n < 0) {
        send_response("pmq_ram_self_test: cmd error", PMQ_STATUS_ERROR);
        return 0;
    }
    output[n] = '\0';
    pmq_log("pmq_ram_self_test: status %d [%s]\n", status, output);
    if (strstr(output, "success") == nullptr) {
        send_response("pmq_ram_self_test: ram test failed", PMQ_STATUS_ERROR);
        return 0;
    }
    send_response(nullptr, PMQ_STATUS_OK);
    return 0;
}
