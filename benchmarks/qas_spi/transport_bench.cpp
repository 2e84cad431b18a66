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

// Arrivals of frames on another thread, each noted with its time.
class Arrivals {
public:
    void note(int64_t atNs)
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _lastNs = atNs;
        ++_count;
        _changed.notify_all();
    }

    // Runs send and waits for the next arrival: the nanoseconds from the
    // moment before send to the arrival.
    template <typename Send>
    int64_t timeToNext(Send send)
    {
        uint64_t before;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            before = _count;
        }
        const int64_t t0 = mcusim::monotonicNs();
        send();
        std::unique_lock<std::mutex> lock(_mutex);
        _changed.wait(lock, [&] { return _count > before; });
        return _lastNs - t0;
    }

private:
    std::mutex _mutex;
    std::condition_variable _changed;
    uint64_t _count = 0;
    int64_t _lastNs = 0;
};

class SignallingListener : public spi::IReceivingDispatcher::IMessageListener {
public:
    int messageReceived(const spi::Message&) override
    {
        arrivals.note(mcusim::monotonicNs());
        return 0;
    }
    Arrivals arrivals;
};

void BM_ReceiveFrameToConsumer(benchmark::State& state)
{
    // Declared first: the link's threads may reach it until the link is gone.
    SignallingListener listener;
    linkbench::Link link(linkbench::boardDir());
    link.receiver.subscribeListener(static_cast<spi::IReceivingDispatcher::IMessageListener*>(&listener));
    if (!link.ok() || link.receiver.start() != 0) {
        state.SkipWithError("link did not come up");
        return;
    }
    std::vector<int64_t> samples;
    uint8_t n = 0;
    for (auto _ : state) {
        const int64_t ns =
            listener.arrivals.timeToNext([&] { link.mcu.sendFrame(0x11, 1, {1, 2, 3, 4, 5, 6, 7, n++}); });
        samples.push_back(ns);
        state.SetIterationTime(static_cast<double>(ns) / 1e9);
    }
    linkbench::reportLatency(state, samples);
}
BENCHMARK(BM_ReceiveFrameToConsumer)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);

void BM_EnqueueToFrameOnPoll(benchmark::State& state)
{
    Arrivals written;
    linkbench::Link link(linkbench::boardDir());
    link.mcu.setFrameObserver([&](const mcusim::KeyFrame& f) { written.note(f.atNs); });
    if (!link.ok() || link.receiver.start() != 0 || link.dispatcher.start() != 0) {
        state.SkipWithError("link did not come up");
        return;
    }
    std::vector<int64_t> samples;
    uint8_t n = 0;
    for (auto _ : state) {
        const uint8_t payload[] = {0, 0, n++};
        const spi::Message request(0x55, 3, payload, 3, 0);
        const int64_t ns = written.timeToNext([&] { link.dispatcher.enqueMessage(request, 10, false); });
        samples.push_back(ns);
        state.SetIterationTime(static_cast<double>(ns) / 1e9);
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
