#include "keyapp_inproc.h"

#include "test_alone.h"

#include "im_events.h"
#include "keyapp_process.h"
#include "lifecycle_system.h"
#include "log_levels.h"
#include "log_output.h"
#include "mcu_script.h"
#include "statehandler.h"
#include "thread_handler_api.h"
#include "ui_bringup.h"
#include "ui_core_rig.h"
#include "ui_harness.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <memory>
#include <thread>

namespace keytest {
namespace keyapp {

namespace {

constexpr const char* kLogLevels = "debug,threadHandler=info";
constexpr const char* kChange = "changing lifecycle state: ";
constexpr int kRunMain = 6;
constexpr const char* kFrameLog = "/var/log/mcusim.log";
constexpr int kAwakeSeconds = 3600;
constexpr uint16_t kConnectionRequest = 0x85;
constexpr uint16_t kInRange = 0x8A;

// What start() set going; it runs until the process ends.
struct Running {
    std::unique_ptr<mcusim::McuSimulator> mcu;
    unsigned long lifecycleThread = 0;
    std::thread supervisor;
    bool ok = false;
};

Running* running = nullptr;

// One bring-up per process: a program of these tests run whole runs each
// test in a process of its own.
[[maybe_unused]] const bool registered = (runEachTestAlone(), true);

}  // namespace
}  // namespace keyapp
}  // namespace keytest

// The leak check of an AddressSanitizer build, which the early end would skip.
extern "C" void __lsan_do_leak_check() __attribute__((weak));

namespace keytest {
namespace keyapp {
namespace {

// Runs first at exit, once test_main has removed its board and returned the
// tests' result.
void endBeforeTheStaticsGo()
{
    const int status = ::testing::UnitTest::GetInstance()->Passed() ? 0 : 1;
    keylog::stopOutput();
    if (__lsan_do_leak_check != nullptr) {
        __lsan_do_leak_check();
    }
    fflush(stdout);
    fflush(stderr);
    _exit(status);
}

// keyapp never returns from main: its threads run to the end. After the
// last test only what a test may have left held is let go; the process then
// ends on its first exit handler, before the statics that the threads still
// use (the toolkit's queue, the info manager) are destroyed.
void takeDown()
{
    if (running == nullptr) {
        return;
    }
    releaseHeldPages();
    uicore::waitCreatorDone();
    atexit(endBeforeTheStaticsGo);
}

class TakeDownAfterTheLastTest : public ::testing::Environment {
public:
    void TearDown() override { takeDown(); }
};

::testing::Environment* const takeDownEnvironment =
    ::testing::AddGlobalTestEnvironment(new TakeDownAfterTheLastTest);

std::string logPath()
{
    return boardPath("/tmp/keyapp.log");
}

}  // namespace

std::string board()
{
    const char* r = getenv("KEY_ROOT");
    return r != nullptr ? r : "";
}

std::string boardPath(const std::string& devicePath)
{
    return board() + devicePath;
}

bool started()
{
    return running != nullptr;
}

void keepAwake()
{
    get_statehandler()->setTimeout(kAwakeSeconds);
}

bool start(const Start& how, int timeoutMs)
{
    if (running != nullptr) {
        return running->ok;
    }
    running = new Running;
    if (board().empty()) {
        return false;
    }
    keylog::setLevels(kLogLevels);
    if (keylog::startOutput(logPath().c_str()) != 0) {
        return false;
    }
    // Opened here first, headless on the board, so that the harness has its
    // event buffer; the lifecycle's own opening only counts up.
    if (!ui::openToolkit()) {
        return false;
    }
    running->mcu.reset(new mcusim::McuSimulator(board()));
    if (how.inRange) {
        running->mcu->setReplyRule(mcusim::ReplyRule{kConnectionRequest, {}, kInRange, 1, {0x00, 0x05}});
    }
    for (const mcusim::ReplyRule& rule : how.replies) {
        running->mcu->setReplyRule(rule);
    }
    // Logged as the mcusim program logs them, so that keyFrames() reads
    // them, also after a child ended.
    FILE* frames = fopen(boardPath(kFrameLog).c_str(), "a");
    if (frames == nullptr) {
        return false;
    }
    const int64_t startNs = mcusim::monotonicNs();
    running->mcu->setFrameObserver([frames, startNs](const mcusim::KeyFrame& f) {
        fprintf(frames, "rx %lld %s\n", static_cast<long long>((f.atNs - startNs) / 1000000),
                mcusim::toHex(f.bytes).c_str());
        fflush(frames);
    });
    if (running->mcu->start() != 0) {
        return false;
    }
    resetPages();
    running->lifecycleThread = lifecycle_manager::LifecycleManagerSystem::startUpSystem(0, nullptr);
    if (running->lifecycleThread == 0) {
        return false;
    }
    running->supervisor = std::thread(check_threads);
    if (waitLifecycle(kRunMain, 0, timeoutMs) == std::string::npos || waitLog("build time: ", 0, timeoutMs) == std::string::npos) {
        return false;
    }
    if (how.keepAwake) {
        keepAwake();
    }
    if (how.waitAllBuilt && !uicore::waitCreatorDone(timeoutMs)) {
        return false;
    }
    running->ok = true;
    return true;
}

namespace {

// The change events delivered so far, by update bit: a listener of the
// test's own, registered after the pages, sees an event once the pages
// before it have.
struct Delivered {
    std::mutex mutex;
    std::map<uint32_t, unsigned> count;
};

Delivered& delivered()
{
    // Never destroyed: the UI thread may still deliver while the process ends.
    static Delivered* d = new Delivered;
    return *d;
}

int noteDelivered(void*, uint32_t, uint32_t action, intptr_t)
{
    std::lock_guard<std::mutex> lock(delivered().mutex);
    ++delivered().count[action];
    return 0;
}

unsigned deliveredCount(uint32_t action)
{
    std::lock_guard<std::mutex> lock(delivered().mutex);
    return delivered().count[action];
}

}  // namespace

bool sendSection(const vehicle::Frame& frame, int timeoutMs)
{
    static const bool listening = uicore::onUi([] { register_event_notify(&delivered(), EC_RKE, 0, noteDelivered); });
    if (!listening || frame.action() == 0) {
        return false;
    }
    const unsigned before = deliveredCount(frame.action());
    const size_t from = log().size();
    if (mcu().sendFrame(frame.id, 1, frame.payload) != 0) {
        return false;
    }
    size_t after = 0;
    if (waitSectionVerdict(logPath(), frame.action(), from, after, timeoutMs) != 1) {
        return false;
    }
    // Once the test's listener has the event, the dispatcher's run ends
    // before the work posted next: every page has had it.
    return ui::waitUntil([&] { return deliveredCount(frame.action()) > before; }, timeoutMs) && uicore::sync();
}

mcusim::McuSimulator& mcu()
{
    return *running->mcu;
}

std::vector<uint8_t> parkingCodes()
{
    std::vector<uint8_t> codes;
    for (const mcusim::KeyFrame& f : mcu().framesReceived()) {
        if (f.id() == 0xF5 && !f.payload().empty()) {
            codes.push_back(f.payload()[0]);
        }
    }
    return codes;
}

bool waitParkingCode(uint8_t code, size_t from, int timeoutMs)
{
    return ui::waitUntil(
        [&] {
            const std::vector<uint8_t> codes = parkingCodes();
            return std::find(codes.begin() + static_cast<long>(std::min(from, codes.size())), codes.end(), code) !=
                   codes.end();
        },
        timeoutMs);
}

bool mcuLine(const std::string& line)
{
    std::vector<std::string> errors;
    const std::vector<mcusim::ScriptLine> lines = mcusim::parseScript(line, errors);
    if (!errors.empty() || lines.size() != 1 || !started()) {
        return false;
    }
    return mcusim::runScriptLine(mcu(), lines.front()) == 0;
}

std::string log()
{
    return readText(logPath());
}

size_t waitLog(const std::string& text, size_t from, int timeoutMs)
{
    return waitForText(logPath(), text, from, timeoutMs);
}

int lifecycleState()
{
    const std::string l = log();
    const size_t at = l.rfind(kChange);
    if (at == std::string::npos) {
        return -1;
    }
    const size_t arrow = l.find("-> ", at);
    return arrow != std::string::npos ? atoi(l.c_str() + arrow + 3) : -1;
}

size_t waitLifecycle(int state, size_t from, int timeoutMs)
{
    const std::string to = " -> " + std::to_string(state) + "\n";
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const std::string l = log();
        for (size_t at = l.find(kChange, from); at != std::string::npos; at = l.find(kChange, at + 1)) {
            const size_t eol = l.find('\n', at);
            if (eol != std::string::npos && l.compare(l.rfind(" -> ", eol), to.size(), to) == 0) {
                return eol + 1;
            }
        }
        if (std::chrono::steady_clock::now() > end) {
            return std::string::npos;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

BlockedNode::BlockedNode(const std::string& devicePath) : path_(boardPath(devicePath))
{
    unlink(path_.c_str());
    if (mkfifo(path_.c_str(), 0644) != 0) {
        return;
    }
    // Read and write ends in one: opening never blocks, and the buffer stays.
    fd_ = open(path_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    const char filler[4096] = {};
    while (fd_ >= 0 && write(fd_, filler, sizeof filler) > 0) {
    }
    // The last bytes up to the brim.
    while (fd_ >= 0 && write(fd_, filler, 1) > 0) {
    }
}

BlockedNode::~BlockedNode()
{
    if (fd_ >= 0) {
        release();
        close(fd_);
        unlink(path_.c_str());
        close(open(path_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    }
}

void BlockedNode::release()
{
    char buffer[4096];
    for (ssize_t n; (n = read(fd_, buffer, sizeof buffer)) > 0;) {
        for (ssize_t i = 0; i < n; ++i) {
            if (buffer[i] != '\0') {
                got_ += buffer[i];
            }
        }
    }
}

std::string BlockedNode::written()
{
    release();
    return got_;
}

int inChild(const std::function<void()>& body, int timeoutMs)
{
    if (running != nullptr) {
        ADD_FAILURE() << "inChild after start(): the child would inherit a running keyapp";
        return -1;
    }
    fflush(stdout);
    fflush(stderr);
    const pid_t pid = fork();
    if (pid < 0) {
        ADD_FAILURE() << "fork failed";
        return -1;
    }
    if (pid == 0) {
        body();
        fflush(stdout);
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            return status;
        }
        if (std::chrono::steady_clock::now() > end) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace keyapp
}  // namespace keytest
