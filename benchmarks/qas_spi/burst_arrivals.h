// Bursts of numbered range frames, each timed from the moment the simulated
// MCU clocks it out until a callback on another thread has it. The frame's
// number rides in the first two range bytes, so a lost or reordered frame
// shows.
#pragma once

#include "link_bench_support.h"

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace linkbench {

class BurstArrivals {
public:
    // Called by the receiving side with the number the frame carries.
    void record(uint16_t number);

    // Sends count frames numbered from number on through send (which is
    // given the eight payload bytes), waits for all of them and appends each
    // frame's latency to samples. Returns the burst's time in seconds, or a
    // negative value when a frame was lost or came out of order (said on
    // stderr).
    double runBurst(size_t count, uint16_t& number, const std::function<void(std::vector<uint8_t>)>& send,
                    std::vector<int64_t>& samples);

private:
    std::mutex _mutex;
    std::condition_variable _changed;
    std::vector<uint16_t> _numbers;
    std::vector<int64_t> _arrivalNs;
};

// The range payload that carries a frame's number.
std::vector<uint8_t> numberedPayload(uint16_t number);

// The number a decoded range section carries.
uint16_t numberOf(const uint8_t* range);

// Median and 99th percentile of samples as the benchmark's counters.
void reportLatency(benchmark::State& state, const std::vector<int64_t>& samples);

}  // namespace linkbench
