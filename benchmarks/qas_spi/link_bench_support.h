// A board with the simulated MCU and the key's side of the link, for the
// link's benchmarks. The benchmark programs lay their own board and set
// KEY_ROOT before anything runs, so they never touch the host's devices.
#pragma once

#include "linux_api.h"
#include "mcu_simulator.h"
#include "transport/MessageProvider.h"
#include "transport/ReceivingDispatcher.h"
#include "transport/ReceivingEvents.h"
#include "transport/SendingDispatcher.h"
#include "transport/SpiSender.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace linkbench {

// Lays a fresh board under a temporary folder and makes it KEY_ROOT.
// Returns the folder, or an empty string.
std::string layBoard();
void removeBoard(const std::string& dir);

// The board of the running benchmark program: the link benchmarks' main
// (link_bench_main.cpp) lays it before any benchmark runs and removes it
// at the end.
const std::string& boardDir();

// Median and 99th percentile of samples, in microseconds.
struct Percentiles {
    double medianUs;
    double p99Us;
};
Percentiles percentiles(std::vector<int64_t> samplesNs);

// The floor of a frame's road between threads: count hand-offs of a time
// stamp from this thread to a waiting one (mutex and condition variable,
// as the link's queues do), each timed until the waiting thread has it.
std::vector<int64_t> handOffSamples(size_t count);
// The floor as a benchmark: 1,000 hand-offs an iteration, their median and
// 99th percentile as its counters.
void runHandOffFloor(benchmark::State& state);

class Link {
public:
    explicit Link(const std::string& boardDir);
    ~Link();
    bool ok() const { return _ok; }

    mcusim::McuSimulator mcu;
    os_api::LinuxApi osApi{"/dev/spidev1.0"};
    spi::ReceivingEvents events{osApi};
    spi::MessageProvider provider;
    spi::SpiSender sender{osApi, events, provider};
    spi::ReceivingDispatcher receiver{osApi};
    spi::SendingDispatcher dispatcher{sender, events};

private:
    bool _ok = false;
};

}  // namespace linkbench
