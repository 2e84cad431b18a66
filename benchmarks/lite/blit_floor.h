// The floor that the toolkit's and the UI's drawing figures are given
// against: one full-screen blit of the stand-in background picture.
#pragma once

#include <benchmark/benchmark.h>

namespace litebench {

// How the full-screen blit is made.
enum class BlitFloor {
    // A plain copy.
    Copy = 0,
    // Blending by the alpha channel from a plain (not premultiplied)
    // source, DirectFB's slow path.
    Blend = 1,
    // The blend from a premultiplied source, the floor of a full-screen
    // composition.
    PremultipliedBlend = 2,
};

// Times one 240x320 ARGB blit onto a screen-sized surface per iteration.
void runFullScreenBlit(benchmark::State& state, BlitFloor how);

}  // namespace litebench
