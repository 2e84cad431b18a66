/*
 * Lays and removes the temporary board, condenses latency samples into percentiles, times bare
 * thread hand-offs and brings up both ends of the link. In the hand-off, two threads share one
 * stamp under a mutex, zero meaning it has been taken. Link sets its ok flag only after every
 * start-up step has succeeded.
 */
#include "link_bench_support.h"

#include "board.h"

#include <stdlib.h>

#include <numeric>
#include <thread>

namespace linkbench {

std::string layBoard()
{
    char tmpl[] = "/tmp/keybench.XXXXXX";
    // mkdtemp replaces the X's in place, so tmpl then holds the real folder name.
    if (mkdtemp(tmpl) == nullptr || simboard::build(tmpl) != 0) {
        return std::string();
    }
    setenv("KEY_ROOT", tmpl, 1);
    return tmpl;
}

void removeBoard(const std::string& dir)
{
    // Without layBoard's prefix nothing is deleted, so the empty string of a failed layBoard is
    // ignored.
    if (dir.size() > 6 && dir.rfind("/tmp/keybench.", 0) == 0) {
        const std::string cmd = "rm -rf '" + dir + "'";
        const int rc = system(cmd.c_str());
        (void)rc;
    }
}

Percentiles percentiles(std::vector<int64_t> samplesNs)
{
    if (samplesNs.empty()) {
        return Percentiles{0, 0};
    }
    std::sort(samplesNs.begin(), samplesNs.end());
    const size_t n = samplesNs.size();
    // For 1,000 samples this is index 990, and the median is index 500; a single sample serves as
    // both.
    const size_t p99 = std::min(n - 1, (n * 99) / 100);
    return Percentiles{samplesNs[n / 2] / 1000.0, samplesNs[p99] / 1000.0};
}

std::vector<int64_t> handOffSamples(size_t count)
{
    std::mutex mutex;
    std::condition_variable changed;
    int64_t stamp = 0;
    bool quit = false;
    std::vector<int64_t> samples;
    samples.reserve(count);
    std::thread waiter([&] {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            changed.wait(lock, [&] { return stamp != 0 || quit; });
            if (quit) {
                return;
            }
            samples.push_back(mcusim::monotonicNs() - stamp);
            stamp = 0;
            changed.notify_all();
        }
    });
    for (size_t i = 0; i < count; ++i) {
        std::unique_lock<std::mutex> lock(mutex);
        stamp = mcusim::monotonicNs();
        changed.notify_all();
        // Waiting for zero keeps the next stamp, or quit, from overtaking a sample not yet taken.
        changed.wait(lock, [&] { return stamp == 0; });
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        quit = true;
        changed.notify_all();
    }
    waiter.join();
    return samples;
}

void runHandOffFloor(benchmark::State& state)
{
    std::vector<int64_t> samples;
    for (auto _ : state) {
        std::vector<int64_t> run = handOffSamples(1000);
        // Only the summed hand-offs count as iteration time, not the way back to this thread.
        state.SetIterationTime(static_cast<double>(std::accumulate(run.begin(), run.end(), int64_t{0})) / 1e9);
        samples.insert(samples.end(), run.begin(), run.end());
    }
    const Percentiles p = percentiles(samples);
    state.counters["median_us"] = p.medianUs;
    state.counters["p99_us"] = p.p99Us;
}

Link::Link(const std::string& boardDir) : mcu(boardDir)
{
    if (mcu.start() != 0 || osApi.init() != 0 || !mcu.waitForKey(2000)) {
        return;
    }
    mcu.setPollDelayMs(0);
    receiver.subscribeListener(static_cast<spi::IReceivingDispatcher::IAckListener*>(&events));
    receiver.subscribeListener(static_cast<spi::IReceivingDispatcher::IMessageRequestListener*>(&events));
    receiver.setMessageProvider(&provider);
    _ok = true;
}

Link::~Link()
{
    // Also runs after a constructor that returned early, so these calls may meet parts that never
    // started.
    dispatcher.stop();
    receiver.stop();
    osApi.dispose();
    mcu.stop();
}

}  // namespace linkbench
