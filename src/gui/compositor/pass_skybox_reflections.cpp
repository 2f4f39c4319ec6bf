/*
 * Adds reflections of a skybox picture to the light accumulator, weighted by metalness.
 * `setSkybox` builds the skybox's levels and keeps views of them; `render` only reads those, so
 * the two must not overlap. For each group of pixels `render` turns roughness and curvature into a
 * blur level, reflects the eye vector about the normal and samples the skybox in that direction at
 * the levels around the blur. The worker's normals and curvature must already be filled in for the
 * tile.
 */
#include "core/fatal.h"
#include "gui/compositor/light_lanes.h"
#include "gui/compositor/map_sampling.h"
#include "gui/compositor/pbr_passes.h"

#include <algorithm>
#include <utility>

namespace varno {

using namespace compositor;

namespace {

// Blur, in skybox levels: per roughness byte (6 levels from smooth to rough), and per doubling of
// 1 + curvature x skybox area x `curvatureBlur`.
constexpr float levelsPerRoughness = 0.0235294122f;
constexpr float curvatureBlur = 0.00001f;
// Each level halves both sides and so quarters the area: log2 of an area counts two per level, and
// half of it counts levels.
constexpr float levelsPerCurvatureOctave = 0.5f;
// Well above any level a skybox has, and so a safe bound before a level becomes an integer.
constexpr float highestLevel = 64;
constexpr int skyboxMaxLevel = 12;

/// log2(v) for v >= 1, read off the float's bits: e + (m - 1) for v = m 2^e, 1 <= m < 2.
Float4 fastLog2(Float4 v) noexcept {
    // An IEEE single has 23 significand bits below 8 exponent bits biased by 127; 0x3F800000 is
    // 1.0f.
    constexpr int significandBits = 23;
    constexpr int exponentBias = 127;
    constexpr int significandMask = 0x007FFFFF;
    constexpr int oneBits = 0x3F800000;
    const __m128i bits = _mm_castps_si128(v.v);
    // The shift brings the sign bit down too, so v must not be negative. For 6 = 1.5 x 2^2 the
    // stored exponent is 129, which gives 2.
    const __m128i exponent =
        _mm_sub_epi32(_mm_srli_epi32(bits, significandBits), _mm_set1_epi32(exponentBias));
    // Swapping the exponent for that of 1.0 leaves m in [1, 2): 1.5 for v = 6.
    const Float4 m = _mm_castsi128_ps(_mm_or_si128(
        _mm_and_si128(bits, _mm_set1_epi32(significandMask)), _mm_set1_epi32(oneBits)));
    // Exact at powers of two and a straight line between them: 6 gives 2.5 where log2 is about
    // 2.585. The error stays below 0.09, little for a blur level.
    return toFloat(exponent) + (m - 1.0f);
}

// Looks only at the first `count` lanes: a count of 3 gives the mask 0b111, so whatever the fourth
// lane holds has no say.
bool anyNonZero(Float4 lanes, int count) noexcept {
    const int nonZero = _mm_movemask_ps(_mm_cmpneq_ps(lanes.v, _mm_setzero_ps()));
    return (nonZero & ((1 << count) - 1)) != 0;
}

} // namespace

void PassSkyboxReflections::setSkybox(Owned<OwnedImage<RGBA>> picture) {
    require(picture != nullptr);
    // The views point into the old levels, so both are dropped together. With the count at 0, an
    // early return below leaves a pass that adds nothing.
    skybox = nullptr;
    skyboxLevels = {};
    Owned<Mipmap<RGBA>> levels = mallocNew<Mipmap<RGBA>>();
    levels->size(skyboxMaxLevel, picture->width(), picture->height());
    if (levels->numLevels() == 0)
        return; // an empty picture reflects nothing
    // The picture has to be in place before `generateMipmaps`, which works out the coarser levels
    // from level 0. Its size was read above, before this move empties `picture`.
    levels->levels[0] = std::move(picture);
    levels->generateMipmaps(Mipmap<RGBA>::Quality::box);
    for (std::size_t i = 0; i < levels->levels.size(); ++i)
        skyboxLevels.levels[i] = levels->levels[i]->imageRef();
    skyboxLevels.count = static_cast<int>(levels->levels.size());
    // Moving the owner hands over the pointer and leaves the levels where they are, so the views
    // taken above stay valid.
    skybox = std::move(levels);
}

void PassSkyboxReflections::render(int threadIndex, box2i tile, const CompositorPassBuffers& base) {
    if (skyboxLevels.count == 0)
        return;
    const PBRPassBuffers& buffers = pbrBuffers(base);
    const PBRTileBuffers& own = buffers.perThread[static_cast<std::size_t>(threadIndex)];
    const ImageRef<RGBA>& diffuse = buffers.diffuse.levels[0];
    const float inverseWidth = 1.0f / static_cast<float>(diffuse.width);
    const float inverseHeight = 1.0f / static_cast<float>(diffuse.height);
    const auto skyWidth = static_cast<float>(skyboxLevels.levels[0].width);
    const auto skyHeight = static_cast<float>(skyboxLevels.levels[0].height);
    const float amount = skyboxAmount / 255;

    for (int y = tile.y1; y < tile.y2; ++y) {
        const RGBA* diffuseRow = diffuse.scanline(y);
        const RGBA* materialRow = buffers.material.scanline(y);
        // The maps are addressed by picture row, the worker's own buffers by row within the tile.
        const RGBf* normals = own.normal.scanline(y - tile.y1);
        const Lf* curvatures = own.curvature.scanline(y - tile.y1);
        RGBAf* accum = own.accum.scanline(y - tile.y1);
        for (int x = tile.x1; x < tile.x2; x += groupSize) {
            const int count = std::min(groupSize, tile.x2 - x);
            const int local = x - tile.x1;
            // The template argument of `channel` is a bit offset into these words: roughness (r)
            // at 0, metalness (g) at 8.
            const __m128i material = loadPixelWords(materialRow + x, count);
            const Float4 metal = channel<8>(material) * byteScale;
            if (!anyNonZero(metal, count))
                continue; // what it would add is exactly 0

            const Float4 curvature = loadFloats(&curvatures[local].l, count);
            // Roughness 255 alone gives 6 levels. Curvature 1 on a 1024 x 512 skybox gives 1 +
            // 5.24 = 6.24, a fastLog2 of 2.56 and so 1.28 levels more; a flat surface adds log2(1)
            // = 0.
            const Float4 level =
                channel<0>(material) * levelsPerRoughness +
                levelsPerCurvatureOctave *
                    fastLog2(Float4(1.0f) + curvature * skyWidth * skyHeight * curvatureBlur);

            const Lanes3 eye = eyeVectors(x, y, inverseWidth, inverseHeight);
            const Lanes3 normal = loadNormals(normals + local, count);
            // The reflection is eye - 2 (normal . eye) normal. Its z is not computed, since the
            // lookup uses only x and y.
            const Float4 twiceCosine = 2.0f * dot(normal, eye);
            const Float4 reflectedX = eye.x - twiceCosine * normal.x;
            const Float4 reflectedY = eye.y - twiceCosine * normal.y;
            // Components from -1 to 1 become 0 to 1, with x mirrored: a reflected x of -1 gives u
            // = 1, while a reflected y of 1 gives v = 1.
            const Float4 u = Float4(0.5f) - 0.5f * reflectedX;
            const Float4 v = Float4(0.5f) + 0.5f * reflectedY;
            // For a width of 1024, u from 0 to 1 gives 0.5 to 1023.5, half a pixel inside either
            // edge.
            const Float4 skyX = u * (skyWidth - 1.0f) + 0.5f;
            const Float4 skyY = v * (skyHeight - 1.0f) + 0.5f;

            // Converting a float beyond int's range is undefined, so the bound comes before the
            // cast; `clampLevel` then brings the level down to one that exists.
            const Float4 levels = clampForConversion(level, 0.0f, highestLevel);
            Float4 reflected[groupSize];
            for (int i = 0; i < count; ++i) {
                const int whole = static_cast<int>(levels[i]);
                const auto lookUp = [&](int wanted) {
                    const int at = skyboxLevels.clampLevel(wanted);
                    return linearSampleColour(skyboxLevels.levels[at], levelFactor(at), skyX[i],
                                              skyY[i]);
                };
                // A level of 2.25 takes level 2 and blends in a quarter of level 3. A whole level
                // needs no second lookup, and past the last level both lookups read the same one.
                reflected[i] = lookUp(whole);
                if (const float between = levels[i] - static_cast<float>(whole); between != 0)
                    reflected[i] = blend(reflected[i], lookUp(whole + 1), Float4(between));
            }
            addLight(
                accum + local, diffuseRow + x, amount * metal, [&](int i) { return reflected[i]; },
                count);
        }
    }
}

} // namespace varno
