// keyapp ends while a finger holds the forward arrow: a fault on any thread
// (DirectFB's own among them), an abort, a request from outside to end; or
// the MCU stops acknowledging or falls silent. Each puts the stop on the wire
// at the link's next attempt, no move code after it; the stop's delay from
// the event is read on the monotonic clock that mcusim stamps its frames with.
#include "movement_fixture.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

using namespace keytest;

namespace {

// The threads that DirectFB starts for the headless display, as the kernel
// names them.
constexpr const char* kDirectFbThreads[] = {"Fusion Dispatch", "Genefx", "Dummy Display"};
// A fault there must reach the crash handler, an abort the stop.
constexpr int kUnblockedSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// A line of /proc/<pid>/task/<tid>/<file> that begins with field ("" when
// none), or the first line for an empty field.
std::string taskLine(pid_t pid, const std::string& tid, const char* file, const std::string& field)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + tid + "/" + file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.compare(0, field.size(), field) == 0) {
            return line;
        }
    }
    return "";
}

// The ids of the process's threads whose name begins with one of
// kDirectFbThreads.
std::vector<pid_t> directFbThreads(pid_t pid)
{
    std::vector<pid_t> out;
    DIR* dir = opendir(("/proc/" + std::to_string(pid) + "/task").c_str());
    if (dir == nullptr) {
        return out;
    }
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') {
            continue;
        }
        const std::string name = taskLine(pid, entry->d_name, "comm", "");
        for (const char* thread : kDirectFbThreads) {
            if (name.compare(0, strlen(thread), thread) == 0) {
                out.push_back(static_cast<pid_t>(std::stol(entry->d_name)));
            }
        }
    }
    closedir(dir);
    return out;
}

class MovementSignal : public Movement {
protected:
    // Aborts write no core file here.
    void SetUp() override
    {
        Movement::SetUp();
        const struct rlimit none{0, 0};
        setrlimit(RLIMIT_CORE, &none);
    }

    // Milliseconds from sentNs to the first stop mcusim took after it; -1
    // when none came. The parking codes around it, each with its time from
    // sentNs, go into the test's record.
    long stopDelayMs(int64_t sentNs)
    {
        std::vector<mcusim::KeyFrame> taken;
        if (mcusim::controlFrameLog(board.path("/run/mcusim.ctl"), taken) != 0) {
            return -1;
        }
        long delay = -1;
        std::string codes;
        for (const mcusim::KeyFrame& f : taken) {
            if (f.id() != 0xF5 || f.payload().size() != 1) {
                continue;
            }
            const long ms = static_cast<long>((f.atNs - sentNs) / 1000000);
            char code[32];
            snprintf(code, sizeof code, "%s%02x@%ldms", codes.empty() ? "" : " ", f.payload()[0], ms);
            codes += code;
            if (delay < 0 && f.atNs >= sentNs && f.payload()[0] == 0x20) {
                delay = ms;
            }
        }
        RecordProperty("codes", codes);
        return delay;
    }

    // The stop went out within the safety stop's own bound of 300 ms (and
    // what a loaded machine adds to it), and no move code after it.
    void expectStopAfter(size_t mark, int64_t sentNs)
    {
        ASSERT_TRUE(waitCode(mark, kStop)) << frameLog();
        expectStopsOnly(mark);
        const long delay = stopDelayMs(sentNs);
        RecordProperty("stopDelayMs", static_cast<int>(delay));
        EXPECT_GE(delay, 0) << frameLog();
        EXPECT_LT(delay, 1000) << frameLog();
    }
};

class MovementCrash : public MovementSignal, public ::testing::WithParamInterface<bool> {};

}  // namespace

// keyapp crashes: with the finger on the arrow the crash handler puts the
// stop on the wire before the reset; at rest it sends nothing.
TEST_P(MovementCrash, TheCrashHandlerStopsAnOpenMoveOnly)
{
    const bool moving = GetParam();
    ASSERT_NO_FATAL_FAILURE(toParkingMain());
    ASSERT_NO_FATAL_FAILURE(enter());
    if (moving) {
        ASSERT_NO_FATAL_FAILURE(hold(120, 50, kForward));
    }
    const size_t mark = buttonCodes().size();
    const int64_t sent = mcusim::monotonicNs();
    ASSERT_EQ(0, kill(key->pid(), SIGSEGV));
    const int status = key->waitExit(20000);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(1, WEXITSTATUS(status));
    EXPECT_EQ("2", board.read("/sys/zol/self_reset").substr(0, 1));
    if (moving) {
        expectStopAfter(mark, sent);
    } else {
        EXPECT_TRUE(codesSince(mark).empty()) << frameLog();
    }
}

INSTANTIATE_TEST_SUITE_P(MoveOpenOrNot, MovementCrash, ::testing::Bool());

namespace {

struct Ending {
    int sig;
    const char* name;
};

void PrintTo(const Ending& ending, std::ostream* out)
{
    *out << ending.name;
}

class MovementEnding : public MovementSignal, public ::testing::WithParamInterface<Ending> {};

}  // namespace

// An abort from a library, a request from outside to end: the stop goes
// out, and the program then ends by that signal as it would have without
// the handler, without a reset.
TEST_P(MovementEnding, TheStopGoesOutAndTheSignalEndsTheProgram)
{
    const Ending& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(toParkingMain());
    ASSERT_NO_FATAL_FAILURE(enter());
    ASSERT_NO_FATAL_FAILURE(hold(120, 50, kForward));
    const size_t mark = buttonCodes().size();
    const size_t at = key->log().size();
    const int64_t sent = mcusim::monotonicNs();
    ASSERT_EQ(0, kill(key->pid(), c.sig));
    const int status = key->waitExit(20000);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(c.sig, WTERMSIG(status));
    ASSERT_NO_FATAL_FAILURE(expectStopAfter(mark, sent));
    const std::string log = key->log().substr(at);
    const std::string ending = "Signal " + std::to_string(c.sig) + " (" + c.name + "): ending";
    const size_t line = log.find(ending);
    EXPECT_NE(std::string::npos, line) << log;
    EXPECT_EQ(std::string::npos, log.find(ending, line + 1)) << log;
    EXPECT_NE("2", board.read("/sys/zol/self_reset").substr(0, 1));
}

INSTANTIATE_TEST_SUITE_P(Signals, MovementEnding,
                         ::testing::Values(Ending{SIGABRT, "SIGABRT"}, Ending{SIGTERM, "SIGTERM"},
                                           Ending{SIGINT, "SIGINT"}),
                         [](const ::testing::TestParamInfo<Ending>& info) { return std::string(info.param.name); });

// DirectFB's own threads take the fault signals and aborts like any other
// thread: a fault on its dispatch thread ends in the crash handler, with
// the stop and the reset.
TEST_F(MovementSignal, AFaultOnADirectFbThreadReachesTheCrashHandler)
{
    ASSERT_NO_FATAL_FAILURE(toParkingMain());
    ASSERT_NO_FATAL_FAILURE(enter());
    ASSERT_NO_FATAL_FAILURE(hold(120, 50, kForward));
    const std::vector<pid_t> threads = directFbThreads(key->pid());
    EXPECT_EQ(sizeof kDirectFbThreads / sizeof kDirectFbThreads[0], threads.size());
    pid_t dispatch = -1;
    for (pid_t tid : threads) {
        const std::string id = std::to_string(tid);
        const std::string name = taskLine(key->pid(), id, "comm", "");
        const unsigned long long blocked = std::stoull(taskLine(key->pid(), id, "status", "SigBlk:").substr(7), nullptr, 16);
        for (int sig : kUnblockedSignals) {
            EXPECT_EQ(0u, blocked & (1ULL << (sig - 1))) << name << " blocks " << sig;
        }
        if (name == "Fusion Dispatch") {
            dispatch = tid;
        }
    }
    ASSERT_NE(-1, dispatch);
    const size_t mark = buttonCodes().size();
    const size_t at = key->log().size();
    const int64_t sent = mcusim::monotonicNs();
    ASSERT_EQ(0, syscall(SYS_tgkill, key->pid(), dispatch, SIGSEGV));
    const int status = key->waitExit(20000);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(1, WEXITSTATUS(status));
    EXPECT_EQ("2", board.read("/sys/zol/self_reset").substr(0, 1));
    EXPECT_NE(std::string::npos, key->log().find("Signal 11 code", at)) << key->log().substr(at);
    expectStopAfter(mark, sent);
}

// The MCU stops acknowledging, or falls silent, while the finger holds the
// forward arrow; then the move ends by a lift or a crash. The stop takes the
// link's next attempt, is sent until the MCU takes it, and no move code
// follows the first stop. Times are mcusim's: from its stamp of the control
// line sent just before the event, or of the one that ends the silence. For
// a lift the link's share is bounded: the time from the move's first attempt
// on the wire to the first stop's, less the time the key took from queuing
// the move to queuing the stop (its own log), which is the UI's.
struct LinkFault {
    const char* name;
    const char* fault;  // mcusim's fault line
    bool beforeHold;    // sent before the press (the move in its attempts)
    int holdMs;         // how long the finger holds before the event
    bool crash;         // SIGSEGV to keyapp instead of the lift
    int silentMs;       // for "silence on": how long it lasts across the lift
    long stopWithinMs;  // the first stop after the event (or the link's return)
};

class MovementLinkFault : public Movement, public ::testing::WithParamInterface<LinkFault> {};

TEST_P(MovementLinkFault, TheFirstStopComesPromptlyAndNoMoveFollowsIt)
{
    const LinkFault& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(toParkingMain());
    ASSERT_NO_FATAL_FAILURE(enter());
    keepStatus();
    if (c.beforeHold) {
        ASSERT_TRUE(mcuLine(c.fault));
    }
    const size_t beforeHold = timedKeyFrames(frameLog(), 0xF5).size();
    const size_t held = key->log().size();
    ASSERT_NO_FATAL_FAILURE(hold(120, 50, kForward));
    if (!c.beforeHold) {
        ASSERT_TRUE(mcuLine(c.fault));
    }
    usleep(static_cast<useconds_t>(c.holdMs) * 1000);
    const size_t moves = timedKeyFrames(frameLog(), 0xF5).size();
    const size_t lifted = key->log().size();
    // The stamp of the event.
    ASSERT_TRUE(mcuLine(c.fault));
    const long event = controlStamp(frameLog(), c.fault);
    if (c.crash) {
        ASSERT_EQ(0, kill(key->pid(), SIGSEGV));
        const int status = key->waitExit(20000);
        ASSERT_TRUE(WIFEXITED(status)) << status;
    } else {
        ASSERT_EQ(0, key->input("up"));
    }
    long from = event;
    if (c.silentMs > 0) {
        usleep(static_cast<useconds_t>(c.silentMs) * 1000);
        ASSERT_TRUE(mcuLine("silence off"));
        from = controlStamp(frameLog(), "silence off");
    }
    ASSERT_TRUE(waitCode(moves, kStop, 20000)) << frameLog();
    // Long enough for a move's next attempt to show.
    ASSERT_TRUE(mcuLine("ack none"));
    usleep(2000000);
    const std::vector<TimedKeyFrame> sent = timedKeyFrames(frameLog(), 0xF5);
    const auto first = std::find_if(sent.begin() + static_cast<long>(moves), sent.end(),
                                    [](const TimedKeyFrame& f) { return f.payload == kStop; });
    ASSERT_NE(sent.end(), first) << frameLog();
    for (auto f = first; f != sent.end(); ++f) {
        EXPECT_TRUE(f->payload != kForward && f->payload != kBackward) << f->ms << " " << frameLog();
    }
    const long delay = first->ms - from;
    RecordProperty("first_stop_ms", static_cast<int>(delay));
    EXPECT_GE(delay, 0) << frameLog();
    if (c.crash || c.silentMs > 0) {
        EXPECT_LE(delay, c.stopWithinMs) << frameLog();
        return;
    }
    const std::string log = key->log();
    const long queued = msBetween(logStampOf(log, "rcp_button(): Action: 0022", held),
                                  logStampOf(log, "rcp_button(): Action: 0020", lifted));
    ASSERT_GE(queued, 0) << log.substr(held);
    const long linkShare = first->ms - sent.at(beforeHold).ms - queued;
    RecordProperty("link_share_ms", static_cast<int>(linkShare));
    EXPECT_LE(linkShare, c.stopWithinMs) << "from the event " << delay << " ms\n" << frameLog();
}

INSTANTIATE_TEST_SUITE_P(
    Faults, MovementLinkFault,
    ::testing::Values(LinkFault{"LiftAfterOneSecondWithAcksMissing", "ack missing", true, 1000, false, 0, 600},
                      LinkFault{"CrashWithAcksMissing", "ack missing", true, 200, true, 0, 600},
                      LinkFault{"SilentFifteenSecondsAcrossTheLift", "silence on", false, 0, false, 15000, 1000}),
    [](const ::testing::TestParamInfo<LinkFault>& i) { return std::string(i.param.name); });

namespace {

constexpr const char* kResent = "not acknowledged while a move may be open, sending it again";

// The MCU takes no frame: the stop after the lift is tried, given up and
// sent again, until the MCU acknowledges one or the vehicle ends the run.
class MovementKeptStop : public MovementSignal {
protected:
    // Holds and lifts with acknowledgements missing, until the link sends
    // the stop again. The mark of the codes before the hold.
    size_t liftUntilTheStopIsResent()
    {
        size_t held = std::string::npos;
        [&] {
            ASSERT_NO_FATAL_FAILURE(toParkingMain());
            ASSERT_NO_FATAL_FAILURE(enter());
            keepStatus();
            ASSERT_TRUE(mcuLine("ack missing"));
            const size_t mark = buttonCodes().size();
            ASSERT_NO_FATAL_FAILURE(hold(120, 50, kForward));
            const size_t lifted = key->log().size();
            ASSERT_EQ(0, key->input("up"));
            // Ten attempts of 800 ms before the first re-send.
            ASSERT_NE(std::string::npos, key->waitLog(kResent, lifted, kPatienceMs)) << key->log().substr(lifted);
            held = mark;
        }();
        return held;
    }

    size_t stops() { return count(buttonCodes(), kStop); }
};

}  // namespace

// The vehicle ends the run (a status with ST_CONN 0) while the stop is being
// sent again: the attempts in hand run out and no further re-send follows.
TEST_F(MovementKeptStop, TheVehicleEndingTheRunEndsTheResends)
{
    const size_t held = liftUntilTheStopIsResent();
    ASSERT_NE(std::string::npos, held);
    heartbeat.reset();
    const size_t ended = key->log().size();
    ASSERT_TRUE(sendSection(movement(2, 4, 4, 0, 0)));
    ASSERT_NE(std::string::npos, key->waitLog("the vehicle ended the parking run, no stop kept", ended, kPatienceMs))
        << key->log().substr(ended);
    // The stop in its attempts ends within its ten attempts; give it more.
    usleep(10000000);
    const size_t settled = stops();
    usleep(3000000);
    EXPECT_EQ(settled, stops()) << frameLog();
    EXPECT_EQ(std::string::npos, key->log().find(kResent, ended)) << key->log().substr(ended);
    expectStopsOnly(held);
}

// A request to end comes while the stop is being sent again: the handler and
// the send thread, busy with the stop's attempts, do not hold each other up;
// a stop is on the wire within a second of the signal, the program ends by
// the signal, and no move code follows the stops.
TEST_F(MovementKeptStop, SigtermDuringTheResendsEndsTheProgramAfterAStop)
{
    const size_t held = liftUntilTheStopIsResent();
    ASSERT_NE(std::string::npos, held);
    const size_t mark = buttonCodes().size();
    const size_t at = key->log().size();
    const int64_t sent = mcusim::monotonicNs();
    ASSERT_EQ(0, kill(key->pid(), SIGTERM));
    const int status = key->waitExit(20000);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(SIGTERM, WTERMSIG(status));
    EXPECT_NE(std::string::npos, key->log().find("Signal 15 (SIGTERM): ending", at)) << key->log().substr(at);
    expectStopAfter(mark, sent);
    expectStopsOnly(held);
}
