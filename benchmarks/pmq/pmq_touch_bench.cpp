// The touch tests' costs against their floor, in one run on a board of its
// own: one touch frame of the accuracy test (the frame's events read, its
// dot drawn inside the refresh handshake with the panel at "2") against
// reading the same events alone, and one full-screen fill at 16 bits
// against a memset of the 153,600 bytes. A frame must cost far less than
// the 10 ms between frames of a 100 Hz panel.
#include "event_writer.h"
#include "pmq_fb.h"
#include "station_board.h"
#include "tp_framebuffer.h"
#include "tp_input.h"
#include "tp_state.h"

#include <benchmark/benchmark.h>

#include <linux/input.h>
#include <string.h>
#include <sys/select.h>
#include <unistd.h>

namespace {

// One accuracy step: 20 samples, each a pressed frame and a lift frame.
constexpr int kFramesPerStep = 40;
constexpr int kEventsPerStep = kFramesPerStep * 4;

simstation::StationBoard g_board;

struct TouchRig {
    keyinput::EventWriter writer{keyinput::FifoOpen::ReadWrite};
    tp_sample_ptr sample = open_cnd_fd("/dev/input/event1");

    bool ok() const { return writer.ok() && sample != nullptr; }
    // One step's frames at the target, queued for the reader.
    void queueStep()
    {
        for (int i = 0; i < kFramesPerStep / 2; ++i) {
            writer.event(EV_ABS, ABS_X, 100);
            writer.event(EV_ABS, ABS_Y, 100);
            writer.event(EV_ABS, ABS_PRESSURE, 50);
            writer.sync();
            writer.event(EV_ABS, ABS_X, 101);
            writer.event(EV_ABS, ABS_Y, 100);
            writer.event(EV_ABS, ABS_PRESSURE, 0);
            writer.sync();
        }
    }
};

void BM_AccuracyFrame(benchmark::State& state)
{
    TouchRig rig;
    if (!rig.ok() || init_framebuffer() != 0) {
        state.SkipWithError("no board");
        return;
    }
    g_tp.report_to_port = false;
    g_tp.mode = TP_MODE_ACCURACY;
    g_tp.target_x = 100;
    g_tp.target_y = 100;
    for (auto _ : state) {
        state.PauseTiming();
        rig.queueStep();
        tp_reset_step();
        state.ResumeTiming();
        benchmark::DoNotOptimize(ts_read(rig.sample.get(), nullptr));
    }
    uninit_framebuffer();
    state.counters["per_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kFramesPerStep,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The same events read as ts_read reads them, nothing drawn.
void BM_FrameEventsReadAlone(benchmark::State& state)
{
    TouchRig rig;
    if (!rig.ok()) {
        state.SkipWithError("no board");
        return;
    }
    const int fd = rig.sample->fd;
    for (auto _ : state) {
        state.PauseTiming();
        rig.queueStep();
        state.ResumeTiming();
        for (int i = 0; i < kEventsPerStep; ++i) {
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(fd, &readable);
            struct timeval wait = {0, 20 * 1000};
            select(fd + 1, &readable, nullptr, nullptr, &wait);
            struct input_event ev;
            benchmark::DoNotOptimize(read(fd, &ev, sizeof ev));
        }
    }
    state.counters["per_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kFramesPerStep,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_FillScreen16(benchmark::State& state)
{
    if (pmq_fb_init() != 0 || pmq_fb().bytes_per_pixel != 2) {
        state.SkipWithError("no 16-bit framebuffer");
        return;
    }
    for (auto _ : state) {
        pmq_fill_screen('r');
        benchmark::ClobberMemory();
    }
}

void BM_Memset153600(benchmark::State& state)
{
    if (pmq_fb_init() != 0) {
        state.SkipWithError("no framebuffer");
        return;
    }
    for (auto _ : state) {
        memset(pmq_fb().base, 0x5A, pmq_fb().bytes);
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_AccuracyFrame);
BENCHMARK(BM_FrameEventsReadAlone);
BENCHMARK(BM_FillScreen16);
BENCHMARK(BM_Memset153600);

}  // namespace

int main(int argc, char** argv)
{
    // Everything below runs on the board, never against the host's nodes.
    if (g_board.lay() != 0) {
        fprintf(stderr, "pmq_touch_bench: cannot lay a board\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    pmq_fb_release();
    return 0;
}
