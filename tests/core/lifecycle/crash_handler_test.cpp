// The crash handler in a forked child on a board: the signal line and the
// stack in the log (the faulting function among its frames, the program's
// load address after them), "2" in the self-reset attribute, status 1, and
// no call of the allocator inside the handler.
#include "board_display.h"
#include "lifecycle_system.h"
#include "log_output.h"
#include "temp_board.h"

#include <gtest/gtest.h>

#include <lite/core.h>

#include <atomic>
#include <fcntl.h>
#include <link.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/auxv.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

// The sanitizers bring their own allocator; the count is taken without them.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KEY_COUNT_ALLOCATIONS 0
#else
#define KEY_COUNT_ALLOCATIONS 1
extern "C" void* __libc_malloc(size_t size);
#endif

#ifndef SA_RESTORER
// Set by the C library on every installation; not part of the caller's flags.
#define SA_RESTORER 0x04000000
#endif

namespace {

// Armed just before the fault; any allocation afterwards writes a byte.
std::atomic<int> g_reportFd{-1};

#if KEY_COUNT_ALLOCATIONS
void reportAllocation()
{
    const int fd = g_reportFd.load();
    if (fd >= 0) {
        const ssize_t n = write(fd, "m", 1);
        (void)n;
    }
}
#endif

}  // namespace

#if KEY_COUNT_ALLOCATIONS
// The allocator as the process sees it, counting calls while armed.
extern "C" void* malloc(size_t size)
{
    reportAllocation();
    return __libc_malloc(size);
}
#endif

namespace {

// The fault must reach the crash handler as the signal it is, not as the
// undefined-behaviour checker's report of it.
__attribute__((no_sanitize("undefined"))) void* faultingThread(void*)
{
    volatile int* nowhere = nullptr;
    *nowhere = 1;
    return nullptr;
}

// The program's load address as the kernel gives it: where its program
// headers lie, less where the file places them.
uintptr_t programLoadAddress()
{
    const auto* headers = reinterpret_cast<const ElfW(Phdr)*>(getauxval(AT_PHDR));
    const unsigned long count = getauxval(AT_PHNUM);
    for (unsigned long i = 0; i < count; ++i) {
        if (headers[i].p_type == PT_PHDR) {
            return reinterpret_cast<uintptr_t>(headers) - headers[i].p_vaddr;
        }
    }
    return 0;
}

// The addresses the handler logged, one a line after the given prefix.
std::vector<uintptr_t> loggedAddresses(const std::string& text, const std::string& prefix)
{
    std::vector<uintptr_t> found;
    for (size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at + 1)) {
        found.push_back(static_cast<uintptr_t>(strtoull(text.c_str() + at + prefix.size(), nullptr, 16)));
    }
    return found;
}

struct ChildResult {
    int status = -1;
    std::string allocations;
};

// Whether the toolkit is opened first, as keyapp opens it before its UI
// thread and the pages' animation threads start.
enum class Toolkit { Closed, OpenedFirst };

// Runs the crash handler's set-up and a null write on a second thread in a
// child; reports how the child ended and what it allocated after arming.
ChildResult crashInChild(const std::string& logFile, Toolkit toolkit = Toolkit::Closed)
{
    int fds[2];
    EXPECT_EQ(0, pipe(fds));
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        keylog::startOutput(logFile.c_str());
        lifecycle_manager::LifecycleManagerSystem::initCrashHandler();
        if (toolkit == Toolkit::OpenedFirst) {
            keyroot::useHeadlessDisplayOnBoard();
            setenv("LITE_NO_THEME", "1", 1);
            if (lite_open(nullptr, nullptr) != DFB_OK) {
                _exit(4);
            }
        }
        pthread_t thread;
        g_reportFd.store(fds[1]);
        pthread_create(&thread, nullptr, faultingThread, nullptr);
        pthread_join(thread, nullptr);
        _exit(3);
    }
    close(fds[1]);
    ChildResult r;
    int status = 0;
    waitpid(pid, &status, 0);
    r.status = status;
    char buf[64];
    ssize_t n = 0;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) {
        r.allocations.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    return r;
}

TEST(CrashHandler, NullWriteOnASecondThreadLogsResetsAndEndsWithStatus1WithoutAllocating)
{
    keytest::TempBoard board;
    board.write("/sys/zol/self_reset", "");
    const std::string log = board.path("/tmp/key.log");
    const ChildResult r = crashInChild(log);
    ASSERT_TRUE(WIFEXITED(r.status)) << "status " << r.status;
    EXPECT_EQ(1, WEXITSTATUS(r.status));
    EXPECT_EQ("2", board.read("/sys/zol/self_reset"));
    // pthread_create's own allocations come before the fault; none after.
    EXPECT_EQ(std::string::npos, r.allocations.find('m')) << r.allocations.size() << " allocations";
    const std::string text = board.read("/tmp/key.log");
    EXPECT_NE(std::string::npos, text.find("ERROR lifecycleManager: Signal 11 code 1 addr (nil), stack:")) << text;
    // The unwinder walks past the signal frame into the function that wrote.
    const auto fault = reinterpret_cast<uintptr_t>(&faultingThread);
    bool faultingFrame = false;
    for (uintptr_t frame : loggedAddresses(text, "ERROR lifecycleManager: 0x")) {
        faultingFrame = faultingFrame || (frame >= fault && frame < fault + 256);
    }
    EXPECT_TRUE(faultingFrame) << text;
    const std::vector<uintptr_t> load = loggedAddresses(text, "ERROR lifecycleManager: Load address ");
    ASSERT_EQ(1u, load.size()) << text;
    EXPECT_EQ(programLoadAddress(), load[0]) << text;
}

TEST(CrashHandler, AThreadStartedAfterTheToolkitOpenedReachesTheHandler)
{
    keytest::TempBoard board;
    board.write("/sys/zol/self_reset", "");
    const ChildResult r = crashInChild(board.path("/tmp/key.log"), Toolkit::OpenedFirst);
    ASSERT_TRUE(WIFEXITED(r.status)) << "killed by signal " << (WIFSIGNALED(r.status) ? WTERMSIG(r.status) : 0);
    EXPECT_EQ(1, WEXITSTATUS(r.status));
    EXPECT_EQ("2", board.read("/sys/zol/self_reset"));
    EXPECT_NE(std::string::npos,
              board.read("/tmp/key.log").find("ERROR lifecycleManager: Signal 11 code 1 addr (nil), stack:"));
}

TEST(CrashHandler, WithoutTheSelfResetAttributeTheChildStillEndsWithStatus1)
{
    keytest::TempBoard board;
    unlink(board.path("/sys/zol/self_reset").c_str());
    const ChildResult r = crashInChild(board.path("/tmp/key.log"));
    ASSERT_TRUE(WIFEXITED(r.status));
    EXPECT_EQ(1, WEXITSTATUS(r.status));
    EXPECT_NE(0, access(board.path("/sys/zol/self_reset").c_str(), F_OK)) << "no file is made";
}

TEST(CrashHandler, FourSignalsWithSigInfoOnlyAndAnEmptyMask)
{
    keytest::TempBoard board;
    const pid_t pid = fork();
    if (pid == 0) {
        lifecycle_manager::LifecycleManagerSystem::initCrashHandler();
        int bad = 0;
        const int sigs[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE};
        for (int i = 0; i < 4; ++i) {
            struct sigaction a;
            sigaction(sigs[i], nullptr, &a);
            const bool maskEmpty = sigisemptyset(&a.sa_mask) != 0;
            if ((a.sa_flags & ~SA_RESTORER) != SA_SIGINFO || !maskEmpty || a.sa_sigaction == nullptr) {
                bad |= 1 << i;
            }
        }
        _exit(bad);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status)) << "bit per signal whose installation differs";
}

}  // namespace
