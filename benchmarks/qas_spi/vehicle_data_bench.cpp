// Vehicle data through the whole link: bursts of 1,000 data frames clocked
// out by the in-process MCU simulator, each timed until the registered
// callback has it on the decode thread. Reports the median and the 99th
// percentile in microseconds, and fails when a frame is lost or reordered.
#include "link_bench_support.h"

#include "mcu_simulator.h"
#include "qas_message.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

constexpr size_t kBurst = 1000;

std::string g_board;
std::mutex g_mutex;
std::condition_variable g_changed;
std::vector<uint16_t> g_sequence;
std::vector<int64_t> g_arrivalNs;

int onUpdate(update_request_action_t action, up_all_t_tag record)
{
    const int64_t now = mcusim::monotonicNs();
    if (action != UR_RANGE) {
        return 0;
    }
    std::lock_guard<std::mutex> lock(g_mutex);
    g_sequence.push_back(static_cast<uint16_t>(record.range[0] << 8 | record.range[1]));
    g_arrivalNs.push_back(now);
    g_changed.notify_all();
    return 0;
}

void BM_DataFrameBurstToCallback(benchmark::State& state)
{
    mcusim::McuSimulator mcu(g_board);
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
        {
            std::lock_guard<std::mutex> lock(g_mutex);
            g_sequence.clear();
            g_arrivalNs.clear();
        }
        std::vector<int64_t> sentNs(kBurst);
        const uint16_t first = seq;
        for (size_t i = 0; i < kBurst; ++i, ++seq) {
            sentNs[i] = mcusim::monotonicNs();
            mcu.sendFrame(0x11, 1, {static_cast<uint8_t>(seq >> 8), static_cast<uint8_t>(seq), 0, 0, 0, 0, 0, 0});
        }
        std::unique_lock<std::mutex> lock(g_mutex);
        g_changed.wait_for(lock, std::chrono::seconds(30), [] { return g_sequence.size() >= kBurst; });
        if (g_sequence.size() != kBurst) {
            fprintf(stderr, "burst from %u: %zu of %zu frames arrived\n", first, g_sequence.size(), kBurst);
            intact = false;
            break;
        }
        for (size_t i = 0; i < kBurst; ++i) {
            if (g_sequence[i] != static_cast<uint16_t>(first + i) && intact) {
                fprintf(stderr, "frame %zu of the burst from %u carries %u\n", i, first, g_sequence[i]);
                intact = false;
            }
            samples.push_back(g_arrivalNs[i] - sentNs[i]);
        }
        state.SetIterationTime(static_cast<double>(g_arrivalNs.back() - sentNs.front()) / 1e9);
    }
    qas_spi_uninit();
    mcu.stop();
    if (!intact) {
        state.SkipWithError("a frame was lost or reordered");
        return;
    }
    const linkbench::Percentiles p = linkbench::percentiles(samples);
    state.counters["median_us"] = p.medianUs;
    state.counters["p99_us"] = p.p99Us;
    state.counters["frames"] = static_cast<double>(samples.size());
}
BENCHMARK(BM_DataFrameBurstToCallback)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    g_board = linkbench::layBoard();
    if (g_board.empty()) {
        fprintf(stderr, "cannot lay a simulated board\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    linkbench::removeBoard(g_board);
    return 0;
}
