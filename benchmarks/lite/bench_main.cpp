// Runs the toolkit benchmarks on a fresh simulated board (never on the host's
// own devices), then gives the page redraw, the page of labels and images
// and the swipe step as multiples of the floor of a full-screen composition:
// one 240x320 blend from a premultiplied source (medians when repeated), and
// the page redraw over its own floor.
#include "bench_board.h"

#include <benchmark/benchmark.h>

#include <stdio.h>

#include <map>
#include <string>
#include <vector>

namespace {

class FloorReporter : public benchmark::ConsoleReporter {
public:
    FloorReporter() : ConsoleReporter(OO_None) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) {
                continue;
            }
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Aggregate && !median) {
                continue;
            }
            const std::string name = run.run_name.str();
            // The last plain run stands until a median replaces it.
            if (median || medians_.count(name) == 0) {
                const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
                realUs_[name] = run.GetAdjustedRealTime() / unit * 1e6;
                cpuUs_[name] = run.GetAdjustedCPUTime() / unit * 1e6;
            }
            if (median) {
                medians_[name] = true;
            }
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        table(realUs_, "elapsed");
        // DirectFB draws and composes on the calling thread here; its
        // processor time leaves out what a busy machine gives to others.
        table(cpuUs_, "processor");
        redrawOverItsFloor(realUs_, "elapsed");
        redrawOverItsFloor(cpuUs_, "processor");
    }

private:
    static void table(const std::map<std::string, double>& us, const char* measure)
    {
        const auto floor = us.find("BM_FullScreenBlitFloor/2");
        if (floor == us.end() || floor->second <= 0) {
            return;
        }
        printf("\nOver the premultiplied full-screen blend, %s time (%.1f us):\n", measure, floor->second);
        for (const char* name :
             {"BM_FullRedrawOfPageWindow", "BM_DrawPageOfLabelsAndImages", "BM_SlideThreePageWindowsBy8"}) {
            const auto it = us.find(name);
            if (it != us.end()) {
                printf("  %-30s %8.1f us  %5.2fx\n", name, it->second, it->second / floor->second);
            }
        }
    }

    // The redraw over its own floor of the same run: the window's drawing
    // calls made straight on its surface and the window composed.
    static void redrawOverItsFloor(const std::map<std::string, double>& us, const char* measure)
    {
        const auto floor = us.find("BM_FullRedrawOfPageWindowFloor");
        const auto redraw = us.find("BM_FullRedrawOfPageWindow");
        if (floor == us.end() || redraw == us.end() || floor->second <= 0) {
            return;
        }
        printf("\nThe page redraw over its floor, %s time: %.1f us over %.1f us, %.2fx\n", measure, redraw->second,
               floor->second, redraw->second / floor->second);
    }

    std::map<std::string, double> realUs_;
    std::map<std::string, double> cpuUs_;
    std::map<std::string, bool> medians_;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!litebench::openOnBoard()) {
        litebench::closeBoard();
        return 1;
    }
    FloorReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    litebench::closeBoard();
    return 0;
}
