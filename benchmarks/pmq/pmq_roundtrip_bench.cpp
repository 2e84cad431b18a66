// Round trip of a command over the station's serial line to the real pmq:
// from the station's write to the last byte of the answer, median and 99th
// percentile over 1,000 commands. Runs on a board of its own, laid before
// anything starts, with the MCU simulator at the far end of the SPI link.
#include "station_board.h"
#include "test_station.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <limits.h>
#include <memory>
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kCommands = 1000;
// The last name of the command list ends the answer to "help".
constexpr const char kListEnd[] = "Enable_Download_mode\r\n";

simstation::StationBoard g_board;
std::unique_ptr<simstation::TestStation> g_station;

std::string programDir()
{
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) {
        return ".";
    }
    std::string path(self, static_cast<size_t>(n));
    return path.substr(0, path.rfind('/'));
}

bool startServer()
{
    if (g_board.lay() != 0) {
        return false;
    }
    g_station = std::make_unique<simstation::TestStation>(g_board.dir());
    // The MCU answers the connection check by its factory radio script.
    return g_station->startMcu(programDir(), {"--script", MCUSIM_FACTORY_RADIO}) == 0 && g_station->plug() == 0 &&
           g_station->startProgram(programDir(), "pmq") == 0 && g_station->handshake();
}

void stopServer()
{
    g_station.reset();
}

void report(benchmark::State& state, std::vector<double>& us)
{
    if (us.empty()) {
        return;
    }
    std::sort(us.begin(), us.end());
    state.counters["median_us"] = us[us.size() / 2];
    state.counters["p99_us"] = us[(us.size() * 99) / 100];
    state.counters["max_us"] = us.back();
}

template <typename Exchange>
void roundTrip(benchmark::State& state, Exchange exchange)
{
    std::vector<double> us;
    us.reserve(kCommands);
    for (auto _ : state) {
        const auto start = Clock::now();
        if (!exchange()) {
            state.SkipWithError("no answer");
            break;
        }
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    report(state, us);
}

void BM_HelpRoundTrip(benchmark::State& state)
{
    roundTrip(state, [] { return g_station->sendLine("help") && g_station->waitFor(kListEnd, 2000); });
}
BENCHMARK(BM_HelpRoundTrip)->Iterations(kCommands)->Unit(benchmark::kMicrosecond);

void BM_EmptyLineRoundTrip(benchmark::State& state)
{
    roundTrip(state, [] {
        simstation::Reply reply;
        return g_station->command("", reply, 2000);
    });
}
BENCHMARK(BM_EmptyLineRoundTrip)->Iterations(kCommands)->Unit(benchmark::kMicrosecond);

// "SPI Ping": the line, the request over the SPI link, the MCU's answer and
// the closing reply.
void BM_SpiPingRoundTrip(benchmark::State& state)
{
    roundTrip(state, [] {
        simstation::Reply reply;
        return g_station->command("SPI Ping", reply, 10000) && reply.status == "ok";
    });
}
BENCHMARK(BM_SpiPingRoundTrip)->Iterations(kCommands)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    // Never against the host: the server gets a board of its own.
    if (!startServer()) {
        fprintf(stderr, "pmq_roundtrip_bench: cannot start pmq on a board\n");
        stopServer();
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    stopServer();
    return 0;
}
