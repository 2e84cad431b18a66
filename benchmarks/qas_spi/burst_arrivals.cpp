/*
 * Measures a burst of numbered frames across two threads. The sending thread empties the arrival
 * lists, stamps and sends every frame, then sleeps until the receiving thread has recorded enough
 * of them. One mutex guards both lists, and an arrival is matched to its send stamp by index.
 */
#include "burst_arrivals.h"

#include "mcu_simulator.h"

#include <chrono>
#include <stdio.h>

namespace linkbench {

void BurstArrivals::record(uint16_t number)
{
    // The clock is read before locking, so a wait for the mutex does not count as latency.
    const int64_t now = mcusim::monotonicNs();
    std::lock_guard<std::mutex> lock(_mutex);
    _numbers.push_back(number);
    _arrivalNs.push_back(now);
    _changed.notify_all();
}

double BurstArrivals::runBurst(size_t count, uint16_t& number,
                               const std::function<void(std::vector<uint8_t>)>& send, std::vector<int64_t>& samples)
{
    {
        // Emptied before the first send, because frames may arrive while the loop below is still
        // sending.
        std::lock_guard<std::mutex> lock(_mutex);
        _numbers.clear();
        _arrivalNs.clear();
    }
    std::vector<int64_t> sentNs(count);
    const uint16_t first = number;
    for (size_t i = 0; i < count; ++i, ++number) {
        sentNs[i] = mcusim::monotonicNs();
        send(numberedPayload(number));
    }
    std::unique_lock<std::mutex> lock(_mutex);
    _changed.wait_for(lock, std::chrono::seconds(30), [&] { return _numbers.size() >= count; });
    // Catches both a time-out with too few frames and a surplus.
    if (_numbers.size() != count) {
        fprintf(stderr, "burst from %u: %zu of %zu frames arrived\n", first, _numbers.size(), count);
        return -1;
    }
    for (size_t i = 0; i < count; ++i) {
        // The cast wraps like the counter: from 65000, frame 536 must carry 0.
        if (_numbers[i] != static_cast<uint16_t>(first + i)) {
            fprintf(stderr, "frame %zu of the burst from %u carries %u\n", i, first, _numbers[i]);
            return -1;
        }
        samples.push_back(_arrivalNs[i] - sentNs[i]);
    }
    return static_cast<double>(_arrivalNs.back() - sentNs.front()) / 1e9;
}

std::vector<uint8_t> numberedPayload(uint16_t number)
{
    return {static_cast<uint8_t>(number >> 8), static_cast<uint8_t>(number), 0, 0, 0, 0, 0, 0};
}

uint16_t numberOf(const uint8_t* range)
{
    return static_cast<uint16_t>(range[0] << 8 | range[1]);
}

void reportLatency(benchmark::State& state, const std::vector<int64_t>& samples)
{
    const Percentiles p = percentiles(samples);
    state.counters["median_us"] = p.medianUs;
    state.counters["p99_us"] = p.p99Us;
    state.counters["frames"] = static_cast<double>(samples.size());
}

}  // namespace linkbench
