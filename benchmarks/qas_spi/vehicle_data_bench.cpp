// Vehicle data through the whole link: bursts of 1,000 data frames clocked
// out by the in-process MCU simulator, each timed until the registered
// callback has it on the decode thread. Reports the median and the 99th
// percentile in microseconds, and fails when a frame is lost or reordered.
#include "burst_arrivals.h"
#include "link_bench_support.h"

#include "mcu_simulator.h"
#include "qas_message.h"

#include <benchmark/benchmark.h>

namespace {

constexpr size_t kBurst = 1000;

linkbench::BurstArrivals g_arrivals;

int onUpdate(update_request_action_t action, up_all_t_tag record)
{
    if (action == UR_RANGE) {
        g_arrivals.record(linkbench::numberOf(record.range));
    }
    return 0;
}

void BM_DataFrameBurstToCallback(benchmark::State& state)
{
    mcusim::McuSimulator mcu(linkbench::boardDir());
    if (mcu.start() != 0) {
        state.SkipWithError("simulator did not start");
        return;
    }
    mcu.setPollDelayMs(0);
    install_linux_api();
    if (qas_spi_init() != 0 || !mcu.waitForKey(2000)) {
        state.SkipWithError("link did not come up");
        mcu.stop();
        return;
    }
    set_rke_callback(onUpdate);
    std::vector<int64_t> samples;
    uint16_t seq = 0;
    bool intact = true;
    for (auto _ : state) {
        const double seconds = g_arrivals.runBurst(kBurst, seq, [&](std::vector<uint8_t> payload) {
            mcu.sendFrame(0x11, 1, payload);
        }, samples);
        if (seconds < 0) {
            intact = false;
            break;
        }
        state.SetIterationTime(seconds);
    }
    qas_spi_uninit();
    mcu.stop();
    if (!intact) {
        state.SkipWithError("a frame was lost or reordered");
        return;
    }
    linkbench::reportLatency(state, samples);
}
BENCHMARK(BM_DataFrameBurstToCallback)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The floor of the figures above: one hand-off of a time stamp to a thread
// waiting on a condition variable. A lone frame makes two of them to the
// callback and three to the UI listener.
void BM_ThreadHandOffFloor(benchmark::State& state)
{
    linkbench::runHandOffFloor(state);
}
BENCHMARK(BM_ThreadHandOffFloor)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
