/*
 * Times one full-screen blit per iteration in the way the caller picks, from a shared source
 * picture onto a destination made and released here.
 */
#include "blit_floor.h"

#include "bench_board.h"

namespace litebench {

void runFullScreenBlit(benchmark::State& state, BlitFloor how)
{
    IDirectFBSurface* src = backgroundPicture();
    IDirectFBSurface* dst = screenSurface();
    if (src == nullptr || dst == nullptr) {
        state.SkipWithError("no surfaces");
        return;
    }
    if (how == BlitFloor::Blend) {
        dst->SetBlittingFlags(dst, DSBLIT_BLEND_ALPHACHANNEL);
    }
    if (how == BlitFloor::PremultipliedBlend) {
        // The source premultiplied: DirectFB blends it on its fast path.
        src = premultipliedPicture();
        if (src == nullptr) {
            state.SkipWithError("no premultiplied surface");
            dst->Release(dst);
            return;
        }
        dst->SetBlittingFlags(dst, DSBLIT_BLEND_ALPHACHANNEL);
        // The source colours already carry their alpha, so they are added whole and only the
        // destination is scaled, by one minus the source alpha.
        dst->SetSrcBlendFunction(dst, DSBF_ONE);
        dst->SetDstBlendFunction(dst, DSBF_INVSRCALPHA);
    }
    for (auto _ : state) {
        dst->Blit(dst, src, nullptr, 0, 0);
        waitIdle();
    }
    dst->Release(dst);
}

}  // namespace litebench
