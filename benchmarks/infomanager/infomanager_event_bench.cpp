// Range frames clocked out by the in-process MCU simulator, each timed until
// the EC_RKE listener has it on the UI thread, which pumps the toolkit's
// loop of a window as keyapp's UI thread does. Reports the median and the
// 99th percentile in microseconds, and fails when an update is lost or
// reordered. Bursts of 1,000 frames compare with the link's own
// frame-to-callback benchmark (qas_vehicle_data_bench), their floor; frames
// sent one at a time show the road of a lone update, beside the moment the
// decode thread handed the same frame to the callbacks.
#include "im_events.h"
#include "im_persistence.h"
#include "im_update_callback.h"
#include "infomanager_rig.h"
#include "burst_arrivals.h"
#include "link_bench_support.h"

#include "mcu_simulator.h"
#include "qas_message.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <numeric>

namespace {

constexpr size_t kBurst = 1000;

linkbench::BurstArrivals g_burst;

// Registered ahead of the info manager's callback: when the decode thread
// handed the last range frame over.
std::atomic<int64_t> g_decodedNs{0};

int stampDecoded(update_request_action_t action, up_all_t_tag)
{
    if (action == UR_RANGE) {
        g_decodedNs.store(mcusim::monotonicNs());
    }
    return 0;
}

int onVehicleEvent(void*, uint32_t, uint32_t, intptr_t argument)
{
    const up_all_t_tag* record = reinterpret_cast<const up_all_t_tag*>(argument);
    g_burst.record(linkbench::numberOf(record->range));
    return 0;
}

keytest::InfoManagerRig::Options withToolkit()
{
    keytest::InfoManagerRig::Options options;
    options.toolkit = true;
    return options;
}

// Starts the rig, lets the MCU clock frames out at once and restores the
// saved record; false, with the benchmark skipped, when it does not come up.
bool startRig(benchmark::State& state, keytest::InfoManagerRig& rig)
{
    if (!rig.start()) {
        state.SkipWithError("the link or the toolkit did not come up");
        return false;
    }
    rig.mcu().setPollDelayMs(0);
    restore_infoMgr_data();
    return true;
}

void BM_DataFrameBurstToListenerOnUiThread(benchmark::State& state)
{
    keytest::InfoManagerRig rig(withToolkit());
    if (!startRig(state, rig)) {
        return;
    }
    set_rke_callback(rke_callback);
    int owner = 0;
    register_event_notify(&owner, EC_RKE, UR_RANGE, onVehicleEvent);

    std::vector<int64_t> samples;
    uint16_t seq = 1;
    bool intact = true;
    for (auto _ : state) {
        const double seconds = g_burst.runBurst(kBurst, seq, [&](std::vector<uint8_t> payload) {
            rig.send(0x11, payload);
        }, samples);
        if (seconds < 0) {
            intact = false;
            break;
        }
        state.SetIterationTime(seconds);
    }
    unregister_event_notify(&owner, EC_RKE, UR_RANGE, onVehicleEvent);
    rig.stop();
    if (!intact) {
        state.SkipWithError("an update was lost or reordered");
        return;
    }
    linkbench::reportLatency(state, samples);
}
BENCHMARK(BM_DataFrameBurstToListenerOnUiThread)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_LoneDataFrameToListenerOnUiThread(benchmark::State& state)
{
    keytest::InfoManagerRig rig(withToolkit());
    if (!startRig(state, rig)) {
        return;
    }
    set_rke_callback(stampDecoded);
    set_rke_callback(rke_callback);
    int owner = 0;
    register_event_notify(&owner, EC_RKE, UR_RANGE, onVehicleEvent);

    std::vector<int64_t> toListener;
    std::vector<int64_t> toCallback;
    uint16_t seq = 1;
    bool intact = true;
    for (auto _ : state) {
        for (size_t i = 0; i < kBurst; ++i) {
            int64_t sentNs = 0;
            const double seconds = g_burst.runBurst(1, seq, [&](std::vector<uint8_t> payload) {
                sentNs = mcusim::monotonicNs();
                rig.send(0x11, payload);
            }, toListener);
            if (seconds < 0) {
                intact = false;
                break;
            }
            toCallback.push_back(g_decodedNs.load() - sentNs);
        }
        if (!intact) {
            break;
        }
        state.SetIterationTime(static_cast<double>(std::accumulate(toListener.end() - kBurst, toListener.end(),
                                                                   int64_t{0})) /
                               1e9);
    }
    unregister_event_notify(&owner, EC_RKE, UR_RANGE, onVehicleEvent);
    rig.stop();
    if (!intact) {
        state.SkipWithError("an update was lost or reordered");
        return;
    }
    const linkbench::Percentiles listener = linkbench::percentiles(toListener);
    const linkbench::Percentiles callback = linkbench::percentiles(toCallback);
    state.counters["median_us"] = listener.medianUs;
    state.counters["p99_us"] = listener.p99Us;
    state.counters["callback_median_us"] = callback.medianUs;
    state.counters["callback_p99_us"] = callback.p99Us;
    state.counters["frames"] = static_cast<double>(toListener.size());
}
BENCHMARK(BM_LoneDataFrameToListenerOnUiThread)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The floor of the figures above: one hand-off of a time stamp to a thread
// waiting on a condition variable. A lone frame makes two of them to the
// callback and three to the UI listener.
void BM_ThreadHandOffFloor(benchmark::State& state)
{
    linkbench::runHandOffFloor(state);
}
BENCHMARK(BM_ThreadHandOffFloor)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
