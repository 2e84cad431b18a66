// Bursts of 1,000 range frames clocked out by the in-process MCU simulator,
// each timed until the EC_RKE listener has it on the UI thread, which pumps
// the toolkit's loop of a window as keyapp's UI thread does. Reports the
// median and the 99th percentile in microseconds, and fails when an update
// is lost or reordered. The link's own frame-to-callback benchmark
// (qas_vehicle_data_bench) is the floor of these figures.
#include "im_events.h"
#include "im_persistence.h"
#include "im_update_callback.h"
#include "infomanager_rig.h"
#include "link_bench_support.h"

#include "mcu_simulator.h"
#include "qas_message.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

constexpr size_t kBurst = 1000;

std::mutex g_mutex;
std::condition_variable g_changed;
std::vector<uint16_t> g_sequence;
std::vector<int64_t> g_arrivalNs;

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
