// Wall time of a firmware update (`gaugetool -f`) against the simulated gauge,
// over a stream of 2,000 byte writes and 50 delays, set against the floor:
// the sum of the stream's delays and the tool's own fixed waits. What is left
// over is the tool's start, the sleeps' overshoot and the bus layer; the cost
// of one write is to be compared with its time on the 100 kHz bus (about
// 290 us for an SMBus byte write).
#include "board.h"
#include "gauge_model.h"
#include "gauge_server.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

constexpr const char* kStream = "/etc/20-Tollard-48qnPlus+-20160128-1120_520_0329_GOLDEN.dffs";
constexpr int kBlocks = 50;
constexpr int kBytesPerBlock = 40;  // 50 x 40 = 2,000 writes
constexpr int kDelayMs = 10;
// Finish 250 ms, reset 3 s, IT enable 50 ms, seal 50 ms (the gauge starts in
// full access, so no unseal waits).
constexpr double kFixedWaitMs = 250 + 3000 + 50 + 50;

std::string gBoard;
std::string gTool;

std::string makeStream(int bytesPerBlock)
{
    std::string s;
    char buf[16];
    for (int b = 0; b < kBlocks; ++b) {
        s += "W: 16 00";
        for (int i = 0; i < bytesPerBlock; ++i) {
            snprintf(buf, sizeof buf, " %02X", (b * kBytesPerBlock + i) & 0xFF);
            s += buf;
        }
        snprintf(buf, sizeof buf, "\nX: %d\n", kDelayMs);
        s += buf;
    }
    return s;
}

int runTool()
{
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        execl(gTool.c_str(), gTool.c_str(), "-f", static_cast<char*>(nullptr));
        _exit(127);
    }
    int ws = 0;
    waitpid(pid, &ws, 0);
    return WIFEXITED(ws) ? WEXITSTATUS(ws) : -1;
}

double nowSeconds()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Runs one update over a stream with bytesPerBlock writes per block.
// Returns the wall time in seconds (negative on failure) and the transfers.
double timedUpdate(gaugesim::GaugeModel& gauge, int bytesPerBlock, double& transfers)
{
    if (simboard::writeFile(gBoard, kStream, makeStream(bytesPerBlock)) != 0) {
        return -1;
    }
    gauge.setSecurity(gaugesim::Security::FullAccess);
    gauge.clearTranscript();
    const double t0 = nowSeconds();
    const int rc = runTool();
    const double wall = nowSeconds() - t0;
    transfers = static_cast<double>(gauge.transcript().size());
    return rc == 0 ? wall : -1;
}

// Each iteration times the full stream, and the same delays without the
// writes, so that the tool's start and its fixed waits cancel out of the
// per-write figure.
void BM_FirmwareUpdate(benchmark::State& state)
{
    gaugesim::GaugeModel gauge;
    gaugesim::GaugeServer server(gauge);
    if (server.start(gBoard + "/dev/i2c-1") != 0) {
        state.SkipWithError("cannot set up the simulated gauge");
        return;
    }
    double wallTotal = 0;
    double delaysOnlyTotal = 0;
    double transfers = 0;
    double baseTransfers = 0;
    for (auto _ : state) {
        const double wall = timedUpdate(gauge, kBytesPerBlock, transfers);
        const double delaysOnly = timedUpdate(gauge, 0, baseTransfers);
        if (wall < 0 || delaysOnly < 0) {
            state.SkipWithError("gaugetool -f failed");
            return;
        }
        state.SetIterationTime(wall);
        wallTotal += wall;
        delaysOnlyTotal += delaysOnly;
    }
    const double n = static_cast<double>(state.iterations());
    const double floorMs = kFixedWaitMs + kBlocks * kDelayMs;
    const double wallMs = wallTotal * 1000.0 / n;
    const double delaysOnlyMs = delaysOnlyTotal * 1000.0 / n;
    state.counters["floor_ms"] = floorMs;
    state.counters["wall_ms"] = wallMs;
    state.counters["transfers"] = transfers;
    // Everything above the floor (start, sleep overshoot, bus) per transfer.
    state.counters["over_floor_us_per_transfer"] = (wallMs - floorMs) * 1000.0 / transfers;
    // The cost of one more write on the simulated bus.
    state.counters["us_per_write"] = (wallMs - delaysOnlyMs) * 1000.0 / (transfers - baseTransfers);
}

BENCHMARK(BM_FirmwareUpdate)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    // Everything runs on a board of its own; KEY_ROOT is never left unset.
    char tmpl[] = "/tmp/gaugebench.XXXXXX";
    if (mkdtemp(tmpl) == nullptr || simboard::build(tmpl) != 0) {
        fprintf(stderr, "cannot lay a simulated board\n");
        return 1;
    }
    gBoard = tmpl;
    setenv("KEY_ROOT", tmpl, 1);
    gTool = GAUGETOOL_PATH;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const std::string rm = "rm -rf '" + gBoard + "'";
    return system(rm.c_str()) == 0 ? 0 : 1;
}
