#include "gui/compositor/depth_window.h"
#include "gui/compositor/light_lanes.h"
#include "gui/compositor/pbr_passes.h"

#include <algorithm>
#include <cstdint>

namespace varno {

using namespace compositor;

namespace {

constexpr int raySteps = 10;
// A sample this far in depth units above the ray casts full shadow.
constexpr float shadowDepth = 15360;
// 0.78^k for step k, the weight of a step along the up-right diagonal; the up-left one weighs
// `upLeftWeight` times as much.
constexpr float stepWeights[raySteps] = {
    0.78f,        0.6084f,      0.474552f,    0.370150566f, 0.288717449f,
    0.225199595f, 0.175655693f, 0.137011439f, 0.106868923f, 0.0833577588f,
};
constexpr float upLeftWeight = 0.7f;
// 1 / (1.7 x the sum of the step weights): an unshadowed pixel gets 1.
constexpr float normalisation = 0.181000292f;

/// How lit a surface at `height` is by the ray through `sample`, `step` pixels further.
Float4 lightThrough(Float4 height, float step, Float4 sample) noexcept {
    return clamp(((height + step) - sample) / shadowDepth + 1.0f, 0.0f, 1.0f);
}

/// Whether no sample rises above its ray, so that `lightThrough` is exactly 1 for both.
bool bothLit(Float4 height, float step, Float4 upRight, Float4 upLeft) noexcept {
    const Float4 ray = height + step;
    return _mm_movemask_ps(
               _mm_or_ps(_mm_cmplt_ps(ray.v, upRight.v), _mm_cmplt_ps(ray.v, upLeft.v))) == 0;
}

} // namespace

PassObliqueShadowLight::PassObliqueShadowLight(int workers) : CompositorPass(workers) {
    windows.resize(static_cast<std::size_t>(workers));
}

void PassObliqueShadowLight::resizeBuffers(int, int, int areaMaxWidth, int areaMaxHeight) {
    for (DepthWindow& window : windows)
        window.reserve(roundUpToGroup(areaMaxWidth) + 2 * raySteps, areaMaxHeight + raySteps);
}

void PassObliqueShadowLight::render(int threadIndex, box2i tile,
                                    const CompositorPassBuffers& base) {
    if (tile.empty())
        return;
    const PBRPassBuffers& buffers = pbrBuffers(base);
    const PBRTileBuffers& own = buffers.perThread[static_cast<std::size_t>(threadIndex)];
    // Rays reach 10 pixels up and sideways; above row 0 and beyond the sides the window holds the
    // edge pixels, as the rays' clamped coordinates read.
    DepthWindow& depth = windows[static_cast<std::size_t>(threadIndex)];
    depth.load(buffers.depth.levels[0],
               {tile.x1 - raySteps, tile.y1 - raySteps,
                tile.x1 + roundUpToGroup(tile.width()) + raySteps, tile.y2});
    const Float4 colour = lanes(light1Color);
    Float4 litTerms[raySteps]; // the term of a step whose samples are both lit, by the same sums
    for (int k = 0; k < raySteps; ++k)
        litTerms[k] = stepWeights[k] * (Float4(1.0f) + upLeftWeight * Float4(1.0f));

    for (int y = tile.y1; y < tile.y2; ++y) {
        const RGBA* diffuseRow = buffers.diffuse.levels[0].scanline(y);
        RGBAf* accum = own.accum.scanline(y - tile.y1);
        for (int x = tile.x1; x < tile.x2; x += groupSize) {
            const int count = std::min(groupSize, tile.x2 - x);
            const Float4 height = Float4::load(depth.at(x, y));
            Float4 sum = 0.0f;
            for (int k = 1; k <= raySteps; ++k) {
                const auto step = static_cast<float>(k);
                const Float4 upRight = Float4::load(depth.at(x + k, y - k));
                const Float4 upLeft = Float4::load(depth.at(x - k, y - k));
                const Float4 term =
                    bothLit(height, step, upRight, upLeft)
                        ? litTerms[k - 1]
                        : stepWeights[k - 1] * (lightThrough(height, step, upRight) +
                                                upLeftWeight * lightThrough(height, step, upLeft));
                sum = k == 1 ? term : sum + term;
            }
            addLight(accum + (x - tile.x1), diffuseRow + x, normalisation * sum, colour, count);
        }
    }
}

} // namespace varno
