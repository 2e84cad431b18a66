// CRC-8 over the largest span a received frame covers: 5 header bytes and
// 150 payload bytes.
#include "qas_crc8.h"

#include <benchmark/benchmark.h>

#include <stdint.h>

namespace {

void BM_Crc8Over155Bytes(benchmark::State& state)
{
    uint8_t data[155];
    for (unsigned i = 0; i < sizeof data; ++i) {
        data[i] = static_cast<uint8_t>(i * 37 + 11);
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(data);
        benchmark::DoNotOptimize(rke_crc8(data, sizeof data));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(sizeof data));
}
BENCHMARK(BM_Crc8Over155Bytes);

}  // namespace

BENCHMARK_MAIN();
