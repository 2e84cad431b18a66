// Runs the toolkit benchmarks on a fresh simulated board (never on the host's
// own devices).
#include "bench_board.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!litebench::openOnBoard()) {
        litebench::closeBoard();
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    litebench::closeBoard();
    return 0;
}
