// The crash handler turns a fatal signal on any thread into a logged stack
// and a self-reset of the key; a parking move still open is stopped first,
// since no other thread may send the stop any more. An abort from a library
// and a request from outside to end (SIGTERM, SIGINT) stop an open move the
// same way and then end the program as they would have without a handler.
// It may run with any lock of the process held
// by the faulting thread (the allocator's, the loader's), so it allocates
// nothing and loads nothing: the stack walker is loaded and the self-reset
// path resolved once at start-up, and the frames are logged as addresses
// beside the program's load address, so that they can be resolved against
// the position-independent binary.

#include "key_root.h"
#include "lifecycle_system.h"
#include "log_output.h"
#include "logging.h"
#include "qas_message.h"

#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

namespace lifecycle_manager {

namespace {

constexpr int kMaxFrames = 100;
// The handler itself and the signal frame.
constexpr int kSkippedFrames = 2;
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE};

struct EndingSignal {
    int sig;
    const char* name;
};
constexpr EndingSignal kEndingSignals[] = {{SIGABRT, "SIGABRT"}, {SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}};

char g_selfResetPath[512] = "/sys/zol/self_reset";
void* g_frames[kMaxFrames];
ElfW(Addr) g_loadAddress = 0;

// The loader lists the program itself first.
int recordProgramLoadAddress(struct dl_phdr_info* info, size_t, void*)
{
    g_loadAddress = info->dlpi_addr;
    return 1;
}

void crashSignalHandler(int sig, siginfo_t* info, void* context)
{
    (void)context;
    (void)rcp_safety_stop();
    log_error(LOG_MODULE_LIFECYCLE_MANAGER, "Signal %d code %d addr %p, stack:", sig, info->si_code, info->si_addr);
    const int count = backtrace(g_frames, kMaxFrames);
    if (count > kSkippedFrames) {
        for (int i = kSkippedFrames; i < count; ++i) {
            log_error(LOG_MODULE_LIFECYCLE_MANAGER, "%p", g_frames[i]);
        }
    } else {
        log_error(LOG_MODULE_LIFECYCLE_MANAGER, "(unavailable)");
    }
    log_error(LOG_MODULE_LIFECYCLE_MANAGER, "Load address %p", reinterpret_cast<void*>(g_loadAddress));
    keylog::drainNow();
    const int fd = open(g_selfResetPath, O_RDWR);
    if (fd >= 0) {
        const ssize_t written = write(fd, "2", 1);
        (void)written;
        close(fd);
    }
    _exit(1);
}

// Ends the program by the signal itself once the handler returns: the
// default action restored, the signal raised again stays pending while the
// handler runs (it blocks it) and takes the program down on return.
void endingSignalHandler(int sig)
{
    (void)rcp_safety_stop();
    const char* name = "";
    for (const EndingSignal& ending : kEndingSignals) {
        if (ending.sig == sig) {
            name = ending.name;
        }
    }
    log_error(LOG_MODULE_LIFECYCLE_MANAGER, "Signal %d (%s): ending", sig, name);
    keylog::drainNow();
    struct sigaction fallback;
    memset(&fallback, 0, sizeof fallback);
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    (void)sigaction(sig, &fallback, nullptr);
    (void)raise(sig);
}

void installEndingHandler()
{
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = endingSignalHandler;
    // One ending at a time: a second ending signal waits until the first
    // handler has stopped the move.
    sigemptyset(&action.sa_mask);
    for (const EndingSignal& ending : kEndingSignals) {
        sigaddset(&action.sa_mask, ending.sig);
    }
    for (const EndingSignal& ending : kEndingSignals) {
        if (sigaction(ending.sig, &action, nullptr) != 0) {
            log_error(LOG_MODULE_LIFECYCLE_MANAGER, "initCrashHandler: cannot setup signals");
            break;
        }
    }
}

}  // namespace

void LifecycleManagerSystem::initCrashHandler()
{
    // The first backtrace loads the unwinder; do it here, not in the handler.
    void* frame[1];
    (void)backtrace(frame, 1);
    dl_iterate_phdr(recordProgramLoadAddress, nullptr);
    if (keyroot::resolveInto("/sys/zol/self_reset", g_selfResetPath, sizeof g_selfResetPath) == nullptr) {
        // Too long a board path: no self-reset, the watchdog resets the key.
        g_selfResetPath[0] = '\0';
    }

    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_sigaction = crashSignalHandler;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    for (int sig : kFatalSignals) {
        if (sigaction(sig, &action, nullptr) != 0) {
            log_error(LOG_MODULE_LIFECYCLE_MANAGER, "initCrashHandler: cannot setup signals");
            break;
        }
    }
    installEndingHandler();
}

}  // namespace lifecycle_manager
