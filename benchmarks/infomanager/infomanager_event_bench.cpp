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
#include "link_bench_support.h"

#include "mcu_simulator.h"
#include "qas_message.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <numeric>

namespace {

constexpr size_t kBurst = 1000;

std::mutex g_mutex;
std::condition_variable g_changed;
std::vector<uint16_t> g_sequence;
std::vector<int64_t> g_arrivalNs;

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
    const int64_t now = mcusim::monotonicNs();
    const up_all_t_tag* record = reinterpret_cast<const up_all_t_tag*>(argument);
    std::lock_guard<std::mutex> lock(g_mutex);
    g_sequence.push_back(static_cast<uint16_t>(record->range[0] << 8 | record->range[1]));
    g_arrivalNs.push_back(now);
    g_changed.notify_all();
    return 0;
}

void BM_DataFrameBurstToListenerOnUiThread(benchmark::State& state)
{
    keytest::InfoManagerRig::Options options;
    options.toolkit = true;
    keytest::InfoManagerRig rig(options);
    if (!rig.start()) {
        state.SkipWithError("the link or the toolkit did not come up");
        return;
    }
    rig.mcu().setPollDelayMs(0);
    restore_infoMgr_data();
    set_rke_callback(rke_callback);
    int owner = 0;
    register_event_notify(&owner, EC_RKE, UR_RANGE, onVehicleEvent);

    std::vector<int64_t> samples;
    uint16_t seq = 1;
    bool intact = true;
    for (auto _ : state) {
        {
            std::lock_guard<std::mutex> lock(g_mutex);
            g_sequence.clear();
            g_arrivalNs.clear();
        }
        std::vector<int64_t> sentNs(kBurst);
        const uint16_t first = seq;
        for (size_t i = 0; i < kBurst; ++i, ++seq) {
            sentNs[i] = mcusim::monotonicNs();
            rig.send(0x11, {static_cast<uint8_t>(seq >> 8), static_cast<uint8_t>(seq), 0, 0, 0, 0, 0, 0});
        }
        std::unique_lock<std::mutex> lock(g_mutex);
        g_changed.wait_for(lock, std::chrono::seconds(30), [] { return g_sequence.size() >= kBurst; });
        if (g_sequence.size() != kBurst) {
            fprintf(stderr, "burst from %u: %zu of %zu updates arrived\n", first, g_sequence.size(), kBurst);
            intact = false;
            break;
        }
        for (size_t i = 0; i < kBurst; ++i) {
            if (g_sequence[i] != static_cast<uint16_t>(first + i) && intact) {
                fprintf(stderr, "update %zu of the burst from %u carries %u\n", i, first, g_sequence[i]);
                intact = false;
            }
            samples.push_back(g_arrivalNs[i] - sentNs[i]);
        }
        state.SetIterationTime(static_cast<double>(g_arrivalNs.back() - sentNs.front()) / 1e9);
    }
    unregister_event_notify(&owner, EC_RKE, UR_RANGE, onVehicleEvent);
    rig.stop();
    if (!intact) {
        state.SkipWithError("an update was lost or reordered");
        return;
    }
    const linkbench::Percentiles p = linkbench::percentiles(samples);
    state.counters["median_us"] = p.medianUs;
    state.counters["p99_us"] = p.p99Us;
    state.counters["frames"] = static_cast<double>(samples.size());
}
BENCHMARK(BM_DataFrameBurstToListenerOnUiThread)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_LoneDataFrameToListenerOnUiThread(benchmark::State& state)
{
    keytest::InfoManagerRig::Options options;
    options.toolkit = true;
    keytest::InfoManagerRig rig(options);
    if (!rig.start()) {
        state.SkipWithError("the link or the toolkit did not come up");
        return;
    }
    rig.mcu().setPollDelayMs(0);
    restore_infoMgr_data();
    set_rke_callback(stampDecoded);
    set_rke_callback(rke_callback);
    int owner = 0;
    register_event_notify(&owner, EC_RKE, UR_RANGE, onVehicleEvent);

    std::vector<int64_t> toListener;
    std::vector<int64_t> toCallback;
    uint16_t seq = 1;
    bool intact = true;
    for (auto _ : state) {
        for (size_t i = 0; i < kBurst && intact; ++i, ++seq) {
            {
                std::lock_guard<std::mutex> lock(g_mutex);
                g_sequence.clear();
                g_arrivalNs.clear();
            }
            const int64_t sentNs = mcusim::monotonicNs();
            rig.send(0x11, {static_cast<uint8_t>(seq >> 8), static_cast<uint8_t>(seq), 0, 0, 0, 0, 0, 0});
            std::unique_lock<std::mutex> lock(g_mutex);
            g_changed.wait_for(lock, std::chrono::seconds(5), [] { return !g_sequence.empty(); });
            if (g_sequence.size() != 1 || g_sequence[0] != seq) {
                fprintf(stderr, "frame %u: %zu updates arrived\n", seq, g_sequence.size());
                intact = false;
                break;
            }
            toListener.push_back(g_arrivalNs[0] - sentNs);
            toCallback.push_back(g_decodedNs.load() - sentNs);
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

}  // namespace

int main(int argc, char** argv)
{
    const std::string board = linkbench::layBoard();
    if (board.empty()) {
        fprintf(stderr, "cannot lay a simulated board\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    linkbench::removeBoard(board);
    return 0;
}
