// Glyphs rendered per second through DirectFB with a cold glyph cache: the
// 94 printable ASCII characters, drawn with a freshly created font at 16,
// 24 and 32 px, by the ZEF module from the board's LATIN.pac (made from
// DejaVu Sans) and by DirectFB's FreeType module from DejaVu Sans itself.
// The engine alone (GetGlyph per glyph, no DirectFB) is measured too.
// Runs on a fresh simulated board of its own.
#include "board.h"
#include "font_data.h"
#include "standin_fonts.h"
#include "zef_engine.h"

#include <directfb.h>

#include <benchmark/benchmark.h>

#include <stdio.h>
#include <stdlib.h>

#include <map>
#include <string>
#include <vector>

namespace {

IDirectFB* gDfb = nullptr;
IDirectFBSurface* gCanvas = nullptr;
std::string gRoot;

std::string printableAscii()
{
    std::string s;
    for (char c = 0x21; c <= 0x7E; ++c) {
        s += c;
    }
    return s;
}

void drawColdCache(benchmark::State& state, const std::string& path)
{
    const std::string text = printableAscii();
    DFBFontDescription desc{};
    desc.flags = DFDESC_HEIGHT;
    desc.height = static_cast<int>(state.range(0));
    for (auto _ : state) {
        IDirectFBFont* font = nullptr;
        if (gDfb->CreateFont(gDfb, path.c_str(), &desc, &font) != DFB_OK) {
            state.SkipWithError("cannot create the font");
            return;
        }
        gCanvas->SetFont(gCanvas, font);
        gCanvas->DrawString(gCanvas, text.c_str(), -1, 0, 0, DSTF_TOPLEFT);
        gDfb->WaitIdle(gDfb);
        gCanvas->SetFont(gCanvas, nullptr);
        font->Release(font);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_DirectFB_ZEF(benchmark::State& state)
{
    drawColdCache(state, gRoot + pacw::kFontFolder + "/LATIN.pac");
}

void BM_DirectFB_FreeType(benchmark::State& state)
{
    drawColdCache(state, pacw::kStandInSource);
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

BENCHMARK(BM_DirectFB_ZEF)->Arg(16)->Arg(24)->Arg(32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DirectFB_FreeType)->Arg(16)->Arg(24)->Arg(32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Engine_GetGlyph)->Arg(16)->Arg(24)->Arg(32)->Unit(benchmark::kMicrosecond);

bool openDirectFB()
{
    char tmpl[] = "/tmp/fontbench.XXXXXX";
    if (mkdtemp(tmpl) == nullptr || simboard::build(tmpl) != 0) {
        return false;
    }
    gRoot = tmpl;
    setenv("KEY_ROOT", tmpl, 1);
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

// The console report, followed by the headline figure: ZEF's glyphs per
// second over FreeType's at each size (medians when repeated).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_None) {}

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
            const auto it = run.counters.find("items_per_second");
            if (it == run.counters.end()) {
                continue;
            }
            std::string name = run.run_name.str();
            // The last plain run stands until a median replaces it.
            if (median || medians_.count(name) == 0) {
                rates_[name] = it->second.value;
            }
            if (median) {
                medians_[name] = true;
            }
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        bool header = false;
        for (const char* size : {"16", "24", "32"}) {
            const auto zef = rates_.find(std::string("BM_DirectFB_ZEF/") + size);
            const auto ft = rates_.find(std::string("BM_DirectFB_FreeType/") + size);
            if (zef == rates_.end() || ft == rates_.end() || ft->second <= 0) {
                continue;
            }
            if (!header) {
                printf("\nGlyphs per second through DirectFB, cold glyph cache (ZEF / FreeType):\n");
                header = true;
            }
            printf("  %s px: ZEF %.0f/s, FreeType %.0f/s, ratio %.2f\n", size, zef->second, ft->second,
                   zef->second / ft->second);
        }
    }

private:
    std::map<std::string, double> rates_;
    std::map<std::string, bool> medians_;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!openDirectFB()) {
        fprintf(stderr, "font benchmark: cannot open DirectFB on a board\n");
        return 1;
    }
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
