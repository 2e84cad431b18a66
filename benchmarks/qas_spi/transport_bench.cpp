// Latencies of the MCU link's transport over the in-process MCU simulator:
//  - a frame clocked out by the simulator until the receive path hands it to
//    its consumer;
//  - enqueMessage until the frame is written to the master on its poll.
// Each reports the median and the 99th percentile in microseconds.
#include "burst_arrivals.h"
#include "link_bench_support.h"

#include "mcu_simulator.h"

#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {


class SignallingListener : public spi::IReceivingDispatcher::IMessageListener {
public:
    int messageReceived(const spi::Message&) override
    {
        const int64_t now = mcusim::monotonicNs();
        std::lock_guard<std::mutex> lock(mutex);
        lastNs = now;
        ++count;
        changed.notify_all();
        return 0;
    }
    std::mutex mutex;
    std::condition_variable changed;
    uint64_t count = 0;
    int64_t lastNs = 0;
};

void BM_ReceiveFrameToConsumer(benchmark::State& state)
{
    linkbench::Link link(linkbench::boardDir());
    SignallingListener listener;
    link.receiver.subscribeListener(static_cast<spi::IReceivingDispatcher::IMessageListener*>(&listener));
    if (!link.ok() || link.receiver.start() != 0) {
        state.SkipWithError("link did not come up");
        return;
    }
    std::vector<int64_t> samples;
    uint8_t n = 0;
    for (auto _ : state) {
        uint64_t before;
        {
            std::lock_guard<std::mutex> lock(listener.mutex);
            before = listener.count;
        }
        const int64_t t0 = mcusim::monotonicNs();
        link.mcu.sendFrame(0x11, 1, {1, 2, 3, 4, 5, 6, 7, n++});
        std::unique_lock<std::mutex> lock(listener.mutex);
        listener.changed.wait(lock, [&] { return listener.count > before; });
        samples.push_back(listener.lastNs - t0);
        state.SetIterationTime(static_cast<double>(listener.lastNs - t0) / 1e9);
    }
    linkbench::reportLatency(state, samples);
}
BENCHMARK(BM_ReceiveFrameToConsumer)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);

void BM_EnqueueToFrameOnPoll(benchmark::State& state)
{
    linkbench::Link link(linkbench::boardDir());
    std::mutex mutex;
    std::condition_variable changed;
    uint64_t count = 0;
    int64_t lastNs = 0;
    link.mcu.setFrameObserver([&](const mcusim::KeyFrame& f) {
        std::lock_guard<std::mutex> lock(mutex);
        lastNs = f.atNs;
        ++count;
        changed.notify_all();
    });
    if (!link.ok() || link.receiver.start() != 0 || link.dispatcher.start() != 0) {
        state.SkipWithError("link did not come up");
        return;
    }
    std::vector<int64_t> samples;
    uint8_t n = 0;
    for (auto _ : state) {
        uint64_t before;
        {
            std::lock_guard<std::mutex> lock(mutex);
            before = count;
        }
        const uint8_t payload[] = {0, 0, n++};
        const spi::Message request(0x55, 3, payload, 3, 0);
        const int64_t t0 = mcusim::monotonicNs();
        link.dispatcher.enqueMessage(request, 10, false);
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return count > before; });
        samples.push_back(lastNs - t0);
        state.SetIterationTime(static_cast<double>(lastNs - t0) / 1e9);
        lock.unlock();
        // The send thread finishes the frame before the next one is queued.
        while (link.dispatcher.queueSize() != 0) {
            const struct timespec tick = {0, 100000L};
            nanosleep(&tick, nullptr);
        }
    }
    linkbench::reportLatency(state, samples);
}
BENCHMARK(BM_EnqueueToFrameOnPoll)->UseManualTime()->Iterations(500)->Unit(benchmark::kMicrosecond);

}  // namespace
