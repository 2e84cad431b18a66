// Cost of one level call to the caller, with output off (the delivered
// default) and with output on, from one and from eight threads at once.
// Logging flat out, the writer cannot keep up and most lines find the ring
// full: the time is then the caller's cost of a call, most of them dropped
// ("dropped" is the share); how fast the writer empties the ring meanwhile
// is a counter of its own ("written", lines per second), not the time. The
// paced case empties the ring between bursts, outside the timing, so every
// timed line is formatted into a free slot however busy the machine is.
#include "log_output.h"
#include "logging.h"

#include <benchmark/benchmark.h>

#include <sched.h>

namespace {

void startToNull(const benchmark::State&)
{
    keylog::startOutput("/dev/null");
}

void stopOutput(const benchmark::State&)
{
    keylog::stopOutput();
}

void BM_LevelCallOutputOff(benchmark::State& state)
{
    int i = 0;
    for (auto _ : state) {
        log_info(LOG_MODULE_SPI, "(T) %s id %d", "08 00 00 06 01", ++i);
    }
}
BENCHMARK(BM_LevelCallOutputOff)->Threads(1)->Threads(8)->UseRealTime();

void BM_LevelCallOutputOn(benchmark::State& state)
{
    const unsigned long droppedBefore = keylog::droppedCount();
    int i = 0;
    for (auto _ : state) {
        log_info(LOG_MODULE_SPI, "(T) %s id %d", "08 00 00 06 01", ++i);
    }
    if (state.thread_index() == 0) {
        // Every thread ran as many iterations as this one.
        const double calls = static_cast<double>(state.iterations()) * static_cast<double>(state.threads());
        const double dropped = static_cast<double>(keylog::droppedCount() - droppedBefore);
        state.counters["dropped"] = benchmark::Counter(dropped / calls);
        state.counters["written"] = benchmark::Counter(calls - dropped, benchmark::Counter::kIsRate);
    }
}
BENCHMARK(BM_LevelCallOutputOn)->Setup(startToNull)->Teardown(stopOutput)->Threads(1)->Threads(8)->UseRealTime();

void BM_LevelCallOutputOnPaced(benchmark::State& state)
{
    // Bursts of all threads together stay below the ring's 512 slots.
    const int burst = 384 / state.threads();
    const unsigned long droppedBefore = keylog::droppedCount();
    int i = 0;
    for (auto _ : state) {
        for (int k = 0; k < burst; ++k) {
            log_info(LOG_MODULE_SPI, "(T) %s id %d", "08 00 00 06 01", ++i);
        }
        state.PauseTiming();
        // Whatever the writer thread has not taken yet goes out from here;
        // the threads wait for each other's bursts to be written too.
        while (keylog::pendingCount() != 0) {
            keylog::drainNow();
            sched_yield();
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * burst);
    state.counters["per_line"] = benchmark::Counter(static_cast<double>(state.iterations()) * burst,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert |
                                                        benchmark::Counter::kAvgThreads);
    if (state.thread_index() == 0) {
        state.counters["dropped"] = benchmark::Counter(static_cast<double>(keylog::droppedCount() - droppedBefore));
    }
}
BENCHMARK(BM_LevelCallOutputOnPaced)
    ->Setup(startToNull)
    ->Teardown(stopOutput)
    ->Threads(1)
    ->Threads(8)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
