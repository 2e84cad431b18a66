// The main of the link's benchmark programs: every benchmark runs on a
// fresh simulated board, never on the host's own devices.
#include "link_bench_support.h"

#include <benchmark/benchmark.h>

#include <stdio.h>

namespace linkbench {

namespace {

std::string gBoard;

}  // namespace

const std::string& boardDir()
{
    return gBoard;
}

}  // namespace linkbench

int main(int argc, char** argv)
{
    linkbench::gBoard = linkbench::layBoard();
    if (linkbench::gBoard.empty()) {
        fprintf(stderr, "cannot lay a simulated board\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    linkbench::removeBoard(linkbench::gBoard);
    return 0;
}
