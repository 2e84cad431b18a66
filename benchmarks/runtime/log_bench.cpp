// Cost of one level call to the caller, with output off (the delivered
// default) and with output on, from one and from eight threads at once.
// Logging flat out, the writer cannot keep up and most lines find the ring
// full ("dropped" is the share); the paced case lets the writer drain the
// ring between bursts, so every timed line is formatted into a free slot.
#include "log_output.h"
#include "logging.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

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
        state.counters["dropped"] = benchmark::Counter(
            static_cast<double>(keylog::droppedCount() - droppedBefore) / static_cast<double>(state.iterations()) /
            static_cast<double>(state.threads()));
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
        usleep(2000);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * burst);
    if (state.thread_index() == 0) {
        state.counters["dropped"] = benchmark::Counter(static_cast<double>(keylog::droppedCount() - droppedBefore));
    }
}
BENCHMARK(BM_LevelCallOutputOnPaced)->Setup(startToNull)->Teardown(stopOutput)->Threads(1)->Threads(8);

}  // namespace

BENCHMARK_MAIN();
