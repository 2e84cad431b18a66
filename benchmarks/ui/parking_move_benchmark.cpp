// The parking movement screen's dead-man latency in keyapp brought up in
// this process with its own pages and the MCU simulator at the link's other
// end: from a touch-down on the forward arrow to the move code at the
// simulator, and from the lift to the stop, against the link's own
// enqueue-to-wire time of a parking code sent from outside the UI in the
// same run. Medians and 99th percentiles over a few hundred presses; the
// lift also with the MCU acknowledging nothing, so that the move is in its
// attempts when the finger lets go.
#include "event_writer.h"
#include "temp_board.h"
#include "keyapp_inproc.h"
#include "pages.h"
#include "qas_message.h"
#include "board.h"
#include "state.h"
#include "ui_core_rig.h"
#include "ui_services.h"
#include "vehicle_frames.h"

#include <benchmark/benchmark.h>

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

using namespace keytest;

namespace {

constexpr int kPresses = 300;
// A status this often keeps the run's parking time-out away.
constexpr int kStatusEvery = 40;

int64_t nowNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

vehicle::Frame movement(unsigned slot)
{
    vehicle::RcpStatus s;
    s.slot = slot;
    s.frontSymbol = 4;
    s.rearSymbol = 4;
    s.stConn = 6;
    return vehicle::rcpStatus(s);
}

// The arrival time of the first parking code after index from, or -1.
int64_t arrival(uint8_t code, size_t& from, int64_t timeoutNs)
{
    const int64_t end = nowNs() + timeoutNs;
    while (nowNs() < end) {
        const std::vector<mcusim::KeyFrame> frames = keyapp::mcu().framesReceived();
        for (size_t i = from; i < frames.size(); ++i) {
            if (frames[i].id() == 0xF5 && !frames[i].payload().empty() && frames[i].payload()[0] == code) {
                from = i + 1;
                return frames[i].atNs;
            }
        }
        usleep(100);
    }
    return -1;
}

bool movementScreen()
{
    static const bool up = [] {
        if (!keyapp::start()) {
            return false;
        }
        vehicle::Coding coding;
        coding.language = 2;
        coding.rcpFitted = 1;
        keyapp::sendSection(vehicle::coding(coding));
        keyinput::EventWriter finger;
        if (!finger.ok() || finger.drag(120, 250, 120, 100) != 0) {
            return false;
        }
        const size_t from = keyapp::log().size();
        uicore::onUi([] { startRcpSubFadeInActivity(0); });
        if (keyapp::waitLog("Next State will be: 0x01", from) == std::string::npos ||
            !keyapp::sendSection(movement(2))) {
            return false;
        }
        return keyapp::waitLog(" y:99", keyapp::waitLog("Hero51_state5: rcp_state5_vehicle_", from)) !=
               std::string::npos;
    }();
    return up;
}

void percentiles(benchmark::State& state, std::vector<int64_t> ns, const char* what)
{
    if (ns.empty()) {
        return;
    }
    std::sort(ns.begin(), ns.end());
    state.counters[std::string(what) + "_median_us"] = static_cast<double>(ns[ns.size() / 2]) / 1000.0;
    state.counters[std::string(what) + "_p99_us"] = static_cast<double>(ns[ns.size() * 99 / 100]) / 1000.0;
}

void BM_ParkingPressAndLiftToTheWire(benchmark::State& state)
{
    if (!movementScreen()) {
        state.SkipWithError("no movement screen");
        return;
    }
    keyinput::EventWriter finger;
    std::vector<int64_t> press;
    std::vector<int64_t> lift;
    for (auto _ : state) {
        size_t seen = keyapp::mcu().framesReceived().size();
        for (int i = 0; i < kPresses; ++i) {
            if (i % kStatusEvery == 0) {
                keyapp::sendSection(movement(i / kStatusEvery % 2 == 0 ? 3 : 2));
            }
            const int64_t down = nowNs();
            finger.touchDown(120, 50);
            const int64_t moved = arrival(0x22, seen, 2000000000);
            const int64_t up = nowNs();
            finger.touchUp();
            const int64_t stopped = arrival(0x20, seen, 2000000000);
            if (moved < 0 || stopped < 0) {
                state.SkipWithError("a code did not come");
                return;
            }
            press.push_back(moved - down);
            lift.push_back(stopped - up);
            // The lift's further stops arrive before the next press.
            uicore::sync();
            usleep(20000);
            seen = keyapp::mcu().framesReceived().size();
        }
    }
    percentiles(state, press, "press_to_22");
    percentiles(state, lift, "lift_to_20");
}
BENCHMARK(BM_ParkingPressAndLiftToTheWire)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// The lift while the MCU acknowledges nothing: the move is somewhere in its
// attempts (an acknowledgement wait or the pause after it) when the finger
// lets go. Also counts move codes on the wire after the first stop.
constexpr int kUnacknowledgedPresses = 60;
constexpr int kAttemptCycleMs = 800;

// The MCU acknowledges nothing while it lives; the benchmarks after it run
// against an acknowledging MCU however this one ends.
struct AcksMissing {
    AcksMissing() { keyapp::mcu().setAckFault(mcusim::AckFault::Missing); }
    ~AcksMissing() { keyapp::mcu().setAckFault(mcusim::AckFault::None); }
    AcksMissing(const AcksMissing&) = delete;
    AcksMissing& operator=(const AcksMissing&) = delete;
};

void BM_ParkingLiftToStopWithAcksMissing(benchmark::State& state)
{
    if (!movementScreen()) {
        state.SkipWithError("no movement screen");
        return;
    }
    keyinput::EventWriter finger;
    std::vector<int64_t> lift;
    int movesAfterStop = 0;
    for (auto _ : state) {
        for (int i = 0; i < kUnacknowledgedPresses; ++i) {
            // A press takes seconds here: a status each keeps the run.
            keyapp::sendSection(movement(i % 2 == 0 ? 3 : 2));
            size_t seen = keyapp::mcu().framesReceived().size();
            std::optional<AcksMissing> acksMissing(std::in_place);
            finger.touchDown(120, 50);
            if (arrival(0x22, seen, 2000000000) < 0) {
                finger.touchUp();
                state.SkipWithError("the move did not come");
                return;
            }
            // Spread over the move's attempt cycle.
            usleep(static_cast<useconds_t>(20 + i * 97 % kAttemptCycleMs) * 1000);
            const int64_t up = nowNs();
            finger.touchUp();
            const int64_t stopped = arrival(0x20, seen, 2000000000);
            if (stopped < 0) {
                state.SkipWithError("the stop did not come");
                return;
            }
            lift.push_back(stopped - up);
            // A move still in its attempts would be retried within a cycle.
            usleep(kAttemptCycleMs * 1000);
            const std::vector<mcusim::KeyFrame> frames = keyapp::mcu().framesReceived();
            for (size_t k = seen; k < frames.size(); ++k) {
                const bool move = frames[k].id() == 0xF5 && !frames[k].payload().empty() &&
                                  (frames[k].payload()[0] == 0x22 || frames[k].payload()[0] == 0x24);
                movesAfterStop += move ? 1 : 0;
            }
            // The kept stop is taken before the next press (which it would
            // otherwise go ahead of): its next attempt, after the wait and
            // pause of the one in progress.
            acksMissing.reset();
            uicore::sync();
            usleep(2 * kAttemptCycleMs * 1000);
        }
    }
    percentiles(state, lift, "lift_to_20_acks_missing");
    state.counters["moves_after_stop"] = movesAfterStop;
}
BENCHMARK(BM_ParkingLiftToStopWithAcksMissing)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// The floor: a parking code handed to the link off the UI thread, to its
// arrival at the simulator.
void BM_ParkingCodeEnqueueToWire(benchmark::State& state)
{
    if (!movementScreen()) {
        state.SkipWithError("no movement screen");
        return;
    }
    std::vector<int64_t> wire;
    for (auto _ : state) {
        size_t seen = keyapp::mcu().framesReceived().size();
        for (int i = 0; i < kPresses; ++i) {
            const int64_t sent = nowNs();
            rcp_button(0x20);
            const int64_t at = arrival(0x20, seen, 2000000000);
            if (at < 0) {
                state.SkipWithError("the code did not come");
                return;
            }
            wire.push_back(at - sent);
        }
    }
    percentiles(state, wire, "enqueue_to_wire");
}
BENCHMARK(BM_ParkingCodeEnqueueToWire)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    signal(SIGPIPE, SIG_IGN);
    char tmpl[] = "/tmp/parking_bench.XXXXXX";
    bool own = false;
    if (getenv("KEY_ROOT") == nullptr) {
        own = true;
        if (mkdtemp(tmpl) == nullptr || simboard::build(tmpl) != 0) {
            fprintf(stderr, "parking_move_bench: cannot lay a simulated board\n");
            return 1;
        }
        setenv("KEY_ROOT", tmpl, 1);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // keyapp's threads run to the end, as in keyapp.
    fflush(stdout);
    if (own) {
        keytest::removeTree(tmpl);
    }
    _exit(0);
}
