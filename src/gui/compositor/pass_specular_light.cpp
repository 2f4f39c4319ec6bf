/*
 * Adds a Blinn-Phong highlight from one directional light to the accumulator. The constructor
 * tabulates the exponent for each roughness byte, and `render` looks it up, lowers it where the
 * surface curves, and raises the cosine between normal and half vector to it. The material then
 * scales the result. Normals and curvature come from the worker's tile buffers, so they must be
 * filled in before this pass runs.
 */
#include "gui/compositor/light_lanes.h"
#include "gui/compositor/pbr_passes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace varno {

using namespace compositor;

namespace {

// The exponent for roughness byte i is e^((1 - i / 255) x exponentRange) x 0.8 x 2.8: from about
// 548 when smooth down to 2.24.
constexpr float exponentRange = 5.5f;
// How much curvature broadens a highlight.
constexpr float curvatureBroadening = 0.00004f;
// Keeps the power's base positive.
constexpr float smallestCosine = 0.001f;
// The range of exp's argument, so that the power stays finite.
constexpr float exponentLimit = 88.3762589f;
constexpr float highlightGain = 10;
// Full metal keeps 1 - 0.5, half of its highlight.
constexpr float metalDimming = 0.5f;

// The 0xFF mask keeps the roughness byte, so an index stays within the 256 entries even for lanes
// past the tile's end. `_mm_store_si128` needs the 16-byte alignment.
Float4 exponentsOf(const std::array<float, 256>& table, __m128i materialWords) noexcept {
    alignas(16) std::int32_t rough[groupSize];
    _mm_store_si128(reinterpret_cast<__m128i*>(rough),
                    _mm_and_si128(materialWords, _mm_set1_epi32(0xFF)));
    return {table[rough[0]], table[rough[1]], table[rough[2]], table[rough[3]]};
}

} // namespace

PassSpecularLight::PassSpecularLight(int workers) noexcept : CompositorPass(workers) {
    for (int i = 0; i < 256; ++i) {
        // Byte 128 gives 0.498, and e^(0.498 x 5.5) x 2.24 is about 35.
        const float fromRough = static_cast<float>(i) / -255.0f + 1.0f;
        specularExponents[static_cast<std::size_t>(i)] =
            std::exp(fromRough * exponentRange) * 0.8f * 2.8f;
    }
}

void PassSpecularLight::render(int threadIndex, box2i tile, const CompositorPassBuffers& base) {
    const PBRPassBuffers& buffers = pbrBuffers(base);
    const PBRTileBuffers& own = buffers.perThread[static_cast<std::size_t>(threadIndex)];
    const ImageRef<RGBA>& diffuse = buffers.diffuse.levels[0];
    const float inverseWidth = 1.0f / static_cast<float>(diffuse.width);
    const float inverseHeight = 1.0f / static_cast<float>(diffuse.height);
    const Float4 colour = lanes(light3Color);

    for (int y = tile.y1; y < tile.y2; ++y) {
        const RGBA* diffuseRow = diffuse.scanline(y);
        const RGBA* materialRow = buffers.material.scanline(y);
        const RGBf* normals = own.normal.scanline(y - tile.y1);
        const Lf* curvatures = own.curvature.scanline(y - tile.y1);
        RGBAf* accum = own.accum.scanline(y - tile.y1);
        for (int x = tile.x1; x < tile.x2; x += groupSize) {
            const int count = std::min(groupSize, tile.x2 - x);
            // The column within the tile, for the worker's own buffers; the maps take the
            // picture's x.
            const int local = x - tile.x1;
            const __m128i material = loadPixelWords(materialRow + x, count);
            const Float4 e = exponentsOf(specularExponents, material);
            const Float4 curvature = loadFloats(&curvatures[local].l, count);
            // Curvature tells mostly on smooth surfaces: a curvature of 100 lowers an exponent of
            // 548 to about 172, but 2.24 only to 2.22. Flat surfaces keep e.
            const Float4 e2 = e / (Float4(1.0f) + curvature * e * curvatureBroadening);
            // A broader highlight must also be dimmer, or curved surfaces would gain light: 548
            // lowered to 172 gives 173 / 549, about 0.31. With e2 equal to e this is 1.
            const Float4 norm = (e2 + 1.0f) / (e + 1.0f);

            const Lanes3 eye = eyeVectors(x, y, inverseWidth, inverseHeight);
            const Lanes3 halfway =
                normalised({eye.x + light3Dir.x, eye.y + light3Dir.y, eye.z + light3Dir.z});
            // Surfaces turned away from the half vector have a cosine of zero or less, for which
            // the logarithm below has no finite value.
            const Float4 s = max(dot(loadNormals(normals + local, count), halfway), smallestCosine);
            // s^e2 as exp(e2 ln s): 0.99 to the power 172 is exp(-1.73), about 0.18. At the
            // smallest cosine an exponent of 548 gives about -3785, which the clamp stops at
            // -88.4, in effect 0.
            const Float4 p = exp(clamp(e2 * log(s), -exponentLimit, exponentLimit));

            const Float4 rough = channel<0>(material) * byteScale;
            const Float4 metal = channel<8>(material) * byteScale;
            const Float4 specularAmount = channel<16>(material) * byteScale;
            // The gain falls from 10 on smooth surfaces towards 0 on fully rough ones, and a
            // specular amount of 0 removes the highlight.
            const Float4 factor = p * norm * (highlightGain * (Float4(1.0f) - rough)) *
                                  (Float4(1.0f) - metalDimming * metal) * specularAmount;
            addLight(accum + local, diffuseRow + x, factor, colour, count);
        }
    }
}

} // namespace varno
