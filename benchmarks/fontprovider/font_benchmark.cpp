// Glyphs drawn per second through DirectFB with a cold glyph cache: the 94
// printable ASCII characters in one DrawString with a freshly created font
// at 16, 24 and 32 px. Only the DrawString (and DirectFB finishing it) is
// timed; creating and releasing the font is not.
//
// Four fonts take turns within every round (A B C D A B C D ...), so that
// a busy machine weighs on all of them alike, and the report gives medians
// over the rounds:
//   ZEF                the product's module with the board's LATIN.pac
//                      (made from DejaVu Sans);
//   FreeType           DirectFB's FreeType module with DejaVu Sans itself,
//                      hinted (its default);
//   FreeTypeUnhinted   the same without hinting;
//   Floor              a module built for this benchmark only that reports
//                      ZEF's glyph boxes and draws nothing: DirectFB's own
//                      cost per glyph.
// The engine alone (GetGlyph per glyph, no DirectFB) is measured as well.
// Runs on a fresh simulated board of its own.
#include "board.h"
#include "font_data.h"
#include "standin_fonts.h"
#include "zef_engine.h"

#include <directfb.h>

#include <benchmark/benchmark.h>

#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#ifndef KEY_BOXES_MODULE
#define KEY_BOXES_MODULE ""
#endif

namespace {

IDirectFB* gDfb = nullptr;
IDirectFBSurface* gCanvas = nullptr;
std::string gRoot;

constexpr int kSizes[] = {16, 24, 32};
constexpr int kRounds = 11;
constexpr int kDrawsPerRound = 60;

std::string printableAscii()
{
    std::string s;
    for (char c = 0x21; c <= 0x7E; ++c) {
        s += c;
    }
    return s;
}

double secondsOf(clockid_t clock)
{
    struct timespec t;
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double nowSeconds() { return secondsOf(CLOCK_MONOTONIC); }

// DirectFB draws on the calling thread here (dummy system, software
// rendering): the thread's own processor time leaves out the time a busy
// machine gives to others, and is reported beside the elapsed time.
double threadSeconds() { return secondsOf(CLOCK_THREAD_CPUTIME_ID); }

struct FontUnderTest {
    const char* name;
    std::string path;
    DFBFontAttributes attributes;
};

void drawColdCache(benchmark::State& state, const FontUnderTest& f, int height)
{
    const std::string text = printableAscii();
    DFBFontDescription desc{};
    desc.flags = DFDESC_HEIGHT;
    desc.height = height;
    if (f.attributes != DFFA_NONE) {
        desc.flags = static_cast<DFBFontDescriptionFlags>(desc.flags | DFDESC_ATTRIBUTES);
        desc.attributes = f.attributes;
    }
    double processor = 0;
    for (auto _ : state) {
        IDirectFBFont* font = nullptr;
        if (gDfb->CreateFont(gDfb, f.path.c_str(), &desc, &font) != DFB_OK) {
            state.SkipWithError("cannot create the font");
            return;
        }
        gCanvas->SetFont(gCanvas, font);
        const double start = nowSeconds();
        const double startCpu = threadSeconds();
        gCanvas->DrawString(gCanvas, text.c_str(), -1, 0, 0, DSTF_TOPLEFT);
        gDfb->WaitIdle(gDfb);
        processor += threadSeconds() - startCpu;
        state.SetIterationTime(nowSeconds() - start);
        gCanvas->SetFont(gCanvas, nullptr);
        font->Release(font);
    }
    const double glyphs = static_cast<double>(state.iterations()) * static_cast<double>(text.size());
    state.SetItemsProcessed(static_cast<int64_t>(glyphs));
    state.counters["cpu_us_per_glyph"] = glyphs > 0 ? processor / glyphs * 1e6 : 0;
}

// The engine on its own: one GetGlyph per character with the module's request.
void BM_Engine_GetGlyph(benchmark::State& state)
{
    const std::vector<uint8_t>& image = pacw::standInImage();
    std::vector<uint8_t> work(ZEF_WORK_BUFFER_BYTES);
    std::vector<uint8_t> bitmap(ZEF_BITMAP_BUFFER_BYTES);
    FontDataBlock block;
    clear_ZEF(&block);
    block.image = const_cast<uint8_t*>(image.data());
    block.imageSize = static_cast<uint32_t>(image.size());
    block.workBuffer = work.data();
    block.bitmapBuffer = bitmap.data();
    const std::string text = printableAscii();
    const int height = static_cast<int>(state.range(0));
    GlyphRequest q;
    for (auto _ : state) {
        for (char c : text) {
            benchmark::DoNotOptimize(zef_render_standard(&block, static_cast<unsigned char>(c), height, &q));
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Engine_GetGlyph)->Arg(16)->Arg(24)->Arg(32)->Unit(benchmark::kMicrosecond);

long residentKb()
{
    FILE* f = fopen("/proc/self/status", "r");
    if (f == nullptr) {
        return -1;
    }
    char line[256];
    long kb = -1;
    while (fgets(line, sizeof line, f) != nullptr) {
        if (sscanf(line, "VmRSS: %ld kB", &kb) == 1) {
            break;
        }
    }
    fclose(f);
    return kb;
}

// What the six board fonts cost in memory, open at 16, 24 and 32 px as the
// pages open them, each with a string drawn: the growth of the program's
// resident size over the 18 fonts.
void BM_SixBoardFontsOpenResident(benchmark::State& state)
{
    const std::string text = printableAscii();
    for (auto _ : state) {
        std::vector<IDirectFBFont*> fonts;
        const long before = residentKb();
        for (const char* name : pacw::kPacNames) {
            const std::string path = gRoot + pacw::kFontFolder + "/" + name;
            for (int size : kSizes) {
                DFBFontDescription desc{};
                desc.flags = DFDESC_HEIGHT;
                desc.height = size;
                IDirectFBFont* font = nullptr;
                if (gDfb->CreateFont(gDfb, path.c_str(), &desc, &font) != DFB_OK) {
                    state.SkipWithError("cannot create the font");
                    break;
                }
                fonts.push_back(font);
                gCanvas->SetFont(gCanvas, font);
                gCanvas->DrawString(gCanvas, text.c_str(), -1, 0, 0, DSTF_TOPLEFT);
            }
        }
        gDfb->WaitIdle(gDfb);
        const long after = residentKb();
        gCanvas->SetFont(gCanvas, nullptr);
        for (IDirectFBFont* font : fonts) {
            font->Release(font);
        }
        state.counters["resident_kb"] = static_cast<double>(after - before);
        state.counters["per_font_kb"] = static_cast<double>(after - before) / static_cast<double>(fonts.size());
    }
}
BENCHMARK(BM_SixBoardFontsOpenResident)->Iterations(1);

std::vector<FontUnderTest>& fontsUnderTest()
{
    static std::vector<FontUnderTest> fonts;
    return fonts;
}

// Rounds of every font at every size, named BM_DirectFB_<font>/<size>/round:<n>.
void registerRounds()
{
    for (int round = 0; round < kRounds; ++round) {
        for (int size : kSizes) {
            for (const FontUnderTest& f : fontsUnderTest()) {
                const std::string name = std::string("BM_DirectFB_") + f.name + "/" + std::to_string(size) +
                                         "/round:" + std::to_string(round);
                benchmark::RegisterBenchmark(name.c_str(), [&f, size](benchmark::State& s) {
                    drawColdCache(s, f, size);
                })->UseManualTime()->Iterations(kDrawsPerRound)->Unit(benchmark::kMicrosecond);
            }
        }
    }
}

bool openDirectFB()
{
    char tmpl[] = "/tmp/fontbench.XXXXXX";
    if (mkdtemp(tmpl) == nullptr || simboard::build(tmpl) != 0) {
        return false;
    }
    gRoot = tmpl;
    setenv("KEY_ROOT", tmpl, 1);
    // The floor's module goes into this board's module folder only, and
    // reads a copy of LATIN.pac under its own file name.
    const std::string modules = gRoot + "/usr/lib/directfb/interfaces/IDirectFBFont/libidirectfbfont_boxes.so";
    const std::string latin = gRoot + pacw::kFontFolder + "/LATIN.pac";
    const std::string boxes = gRoot + "/tmp/LATIN.boxes";
    const std::string copy = "mkdir -p '" + gRoot + "/tmp' && cp '" + latin + "' '" + boxes + "'";
    if (symlink(KEY_BOXES_MODULE, modules.c_str()) != 0 || system(copy.c_str()) != 0) {
        return false;
    }
    fontsUnderTest() = {
        {"ZEF", latin, DFFA_NONE},
        {"FreeType", pacw::kStandInSource, DFFA_NONE},
        {"FreeTypeUnhinted", pacw::kStandInSource, DFFA_NOHINTING},
        {"Floor", boxes, DFFA_NONE},
    };
    const std::string args = "system=dummy,mode=240x320,no-cursor-updates,quiet,module-dir=" + gRoot + "/usr/lib/directfb";
    setenv("DFBARGS", args.c_str(), 1);
    if (DirectFBInit(nullptr, nullptr) != DFB_OK || DirectFBCreate(&gDfb) != DFB_OK) {
        return false;
    }
    DFBSurfaceDescription d{};
    d.flags = static_cast<DFBSurfaceDescriptionFlags>(DSDESC_WIDTH | DSDESC_HEIGHT | DSDESC_PIXELFORMAT | DSDESC_CAPS);
    d.width = 94 * 40;
    d.height = 48;
    d.pixelformat = DSPF_A8;
    d.caps = DSCAPS_SYSTEMONLY;
    return gDfb->CreateSurface(gDfb, &d, &gCanvas) == DFB_OK;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The console report, then per size the medians over the rounds: time per
// glyph of every font, ZEF's glyph rate over both FreeType modes, and the
// same with DirectFB's floor taken off every font.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_None) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration || run.iterations == 0) {
                continue;
            }
            std::string name = run.run_name.str();
            const size_t round = name.find("/round:");
            if (name.rfind("BM_DirectFB_", 0) != 0 || round == std::string::npos) {
                continue;
            }
            // Seconds per glyph: the manual time over the iterations and the 94 glyphs.
            const double perGlyph = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) /
                                    94.0;
            const std::string key = name.substr(12, round - 12);
            perGlyph_[key].push_back(perGlyph);
            const auto cpu = run.counters.find("cpu_us_per_glyph");
            if (cpu != run.counters.end()) {
                cpuPerGlyph_[key].push_back(cpu->second.value * 1e-6);
            }
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        table(perGlyph_, "elapsed time");
        table(cpuPerGlyph_, "the drawing thread's processor time");
    }

private:
    using Samples = std::map<std::string, std::vector<double>>;

    static void table(Samples& samples, const char* measure)
    {
        bool header = false;
        for (int size : kSizes) {
            const std::string s = "/" + std::to_string(size);
            const double zef = medianOf(samples, "ZEF" + s);
            const double hinted = medianOf(samples, "FreeType" + s);
            const double unhinted = medianOf(samples, "FreeTypeUnhinted" + s);
            const double floor = medianOf(samples, "Floor" + s);
            if (zef <= 0 || hinted <= 0 || unhinted <= 0) {
                continue;
            }
            if (!header) {
                printf("\nPer glyph through DirectFB, cold glyph cache, %s, medians of %zu rounds:\n", measure,
                       samples["ZEF" + s].size());
                printf("  size   ZEF us  FT us  FT-nohint us  floor us  ZEF/FT  ZEF/FT-nohint  "
                       "over floor: ZEF/FT  ZEF/FT-nohint\n");
                header = true;
            }
            printf("  %2d px  %6.2f  %5.2f  %12.2f  %8.2f  %6.2f  %13.2f", size, zef * 1e6, hinted * 1e6,
                   unhinted * 1e6, floor * 1e6, hinted / zef, unhinted / zef);
            if (floor > 0 && zef > floor) {
                printf("  %19.2f  %13.2f", (hinted - floor) / (zef - floor), (unhinted - floor) / (zef - floor));
            }
            printf("\n");
        }
    }

    static double medianOf(const Samples& samples, const std::string& key)
    {
        const auto it = samples.find(key);
        return it == samples.end() || it->second.empty() ? 0 : median(it->second);
    }
    Samples perGlyph_;
    Samples cpuPerGlyph_;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!openDirectFB()) {
        fprintf(stderr, "font benchmark: cannot open DirectFB on a board\n");
        return 1;
    }
    registerRounds();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    gCanvas->Release(gCanvas);
    gDfb->Release(gDfb);
    if (!gRoot.empty()) {
        std::string cmd = "rm -rf '" + gRoot + "'";
        if (system(cmd.c_str()) != 0) {
            fprintf(stderr, "font benchmark: cannot remove %s\n", gRoot.c_str());
        }
    }
    return 0;
}
