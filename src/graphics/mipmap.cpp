/*
 * Keeps a chain of images, each half the size of the one before, and samples it with linear or
 * cubic interpolation. `size` must build the chain and level 0 must hold the picture before
 * generateMipmaps fills the levels above it. Regeneration works upwards, because each level is
 * computed from the one below, and shrinks the changed rectangles along the way. The samplers take
 * positions in level 0 pixels and scale them to the level they read.
 */
#include "graphics/mipmap.h"

#include "core/fatal.h"
#include "graphics/mipmap_generators.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <emmintrin.h>

namespace varno {
namespace {

/// The filter that `quality` uses for level k (k >= 1), which also decides the impact rule.
MipmapQuality filterForLevel(MipmapQuality quality, int k) noexcept {
    switch (quality) {
    case MipmapQuality::box:
        // The first two levels use the box, the later ones the cubic filter.
        return k <= 2 ? MipmapQuality::box : MipmapQuality::cubic;
    case MipmapQuality::cubic:
        return MipmapQuality::cubic;
    case MipmapQuality::boxAlphaCovIntoPremul:
        return k == 1 ? MipmapQuality::boxAlphaCovIntoPremul : MipmapQuality::cubic;
    }
    fatal();
}

/// Raises a sampling position to at least `low` and lowers it to at most `high`, beyond which
/// every tap is clamped to the edge anyway. NaN becomes 0.
float clampPosition(float v, float low, float high) noexcept {
    // Written as a negated comparison so that NaN also enters this branch.
    if (!(v >= low))
        return v != v ? 0.0f : low;
    return std::min(v, high);
}

Float4 pixelAsFloats(const RGBA& pixel) noexcept {
    std::int32_t word;
    std::memcpy(&word, &pixel, sizeof word);
    const __m128i zero = _mm_setzero_si128();
    const __m128i bytes = _mm_cvtsi32_si128(word);
    return _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero));
}

Float4 pixelAsFloats(const RGBA16& pixel) noexcept {
    const __m128i samples = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&pixel));
    return _mm_cvtepi32_ps(_mm_unpacklo_epi16(samples, _mm_setzero_si128()));
}

float pixelAsFloats(const L16& pixel) noexcept {
    return pixel.l;
}

/// Catmull-Rom through p1 (t = 0) and p2 (t = 1).
Float4 cubicInterp(Float4 t, Float4 p0, Float4 p1, Float4 p2, Float4 p3) noexcept {
    const Float4 t2 = t * t;
    const Float4 t3 = t2 * t;
    const Float4 slope = p2 * 0.5f - p0 * 0.5f;
    const Float4 curve = p0 - p1 * 2.5f + p2 * 2.0f - p3 * 0.5f;
    const Float4 jerk = p0 * -0.5f + p1 * 1.5f - p2 * 1.5f + p3 * 0.5f;
    return p1 + t * slope + t2 * curve + t3 * jerk;
}

} // namespace

// Rounds outwards to the pixels of the next level that `rect` can affect. For columns 3 to 6 the
// box rule gives 1 to 3. The cubic rule gives 1 to 4, taking in each pixel i whose span of source
// pixels 2i - 1 to 2i + 2 touches the rectangle.
box2i impactOnNextLevel(MipmapQuality quality, box2i rect, int levelWidth,
                        int levelHeight) noexcept {
    box2i next;
    switch (quality) {
    case MipmapQuality::box:
    case MipmapQuality::boxAlphaCovIntoPremul:
        next = {rect.x1 / 2, rect.y1 / 2, (rect.x2 + 1) / 2, (rect.y2 + 1) / 2};
        break;
    case MipmapQuality::cubic:
        next = {(rect.x1 - 1) / 2, (rect.y1 - 1) / 2, (rect.x2 + 2) / 2, (rect.y2 + 2) / 2};
        break;
    default:
        fatal();
    }
    if (next.empty())
        return next;
    // Halving a side of 1 or 0 gives 0, so the rectangle returned here has no area.
    if ((levelWidth >= -1 && levelWidth <= 1) || (levelHeight >= -1 && levelHeight <= 1))
        return {0, 0, levelWidth / 2, levelHeight / 2};
    next.x1 = std::max(next.x1, 0);
    next.y1 = std::max(next.y1, 0);
    // The outer max keeps the rectangle from turning inside out. In a level 5 wide, the box rule
    // turns columns 4 to 5 into 2 to 3; the next level is 2 wide, so x2 becomes 2 and the result
    // is empty.
    next.x2 = std::max(std::min(next.x2, levelWidth / 2), next.x1);
    next.y2 = std::max(std::min(next.y2, levelHeight / 2), next.y1);
    return next;
}

template <class Color>
void Mipmap<Color>::size(int maxLevel, int width, int height) noexcept {
    require(width >= 0 && height >= 0);
    int count = 0;
    // `maxLevel` is inclusive, and the chain ends before either side would reach 0: 20 x 5 gives
    // 20 x 5, 10 x 2 and 5 x 1. The bound of 31 keeps the shifts below the width of an int.
    while (count <= maxLevel && count < 31 && (width >> count) != 0 && (height >> count) != 0)
        ++count;

    while (numLevels() > count)
        levels.popBack();
    while (numLevels() < count)
        levels.pushBack(mallocNew<OwnedImage<Color>>());
    for (int k = 0; k < count; ++k)
        levels[k]->setSize(width >> k, height >> k);
}

// No branch matches RGBA16, yet the function must compile for it, since the explicit instantiation
// below also instantiates `regenerate`.
template <class Color>
void Mipmap<Color>::generateLevel(Quality quality, int k, box2i rect) noexcept {
    const ImageRef<Color> source = levels[k - 1]->imageRef();
    const ImageRef<Color> destination = levels[k]->imageRef();
    const Quality filter = filterForLevel(quality, k);
    if constexpr (std::same_as<Color, RGBA>) {
        if (filter == Quality::box)
            generateLevelBoxRGBA(source, destination, rect);
        else if (filter == Quality::boxAlphaCovIntoPremul)
            generateLevelBoxAlphaCovIntoPremulRGBA(source, destination, rect);
        else
            generateLevelCubicRGBA(source, destination, rect);
    } else if constexpr (std::same_as<Color, L16>) {
        // Coverage means nothing without colour and alpha.
        require(filter != Quality::boxAlphaCovIntoPremul);
        if (filter == Quality::box)
            generateLevelBoxL16(source, destination, rect);
        else
            generateLevelCubicL16(source, destination, rect);
    }
}

template <class Color>
void Mipmap<Color>::generateMipmaps(Quality quality) noexcept requires std::same_as<Color, RGBA> {
    // With no levels there are no bounds to ask for; the empty rectangle is then never used, as
    // the loop over levels does not run.
    box2i rect = levels.empty() ? box2i{} : levels[0]->imageRef().bounds();
    regenerate(quality, std::span(&rect, 1));
}

template <class Color>
void Mipmap<Color>::generateMipmaps(Quality quality, std::span<box2i> areas) noexcept
    requires(!std::same_as<Color, RGBA16>) {
    regenerate(quality, areas);
}

// Rewrites `areas` in place, so the caller's rectangles end up in the coordinates of the last
// level. With `box` quality, columns 3 to 6 become 1 to 3, then 0 to 2, and 0 to 2 again by the
// cubic rule at level 3, if the levels are wide enough. All areas of a level are done before the
// next level reads it.
template <class Color>
void Mipmap<Color>::regenerate(Quality quality, std::span<box2i> areas) noexcept {
    for (int k = 1; k < numLevels(); ++k) {
        const Quality filter = filterForLevel(quality, k);
        const OwnedImage<Color>& previous = *levels[k - 1];
        for (box2i& rect : areas) {
            rect = impactOnNextLevel(filter, rect, previous.width(), previous.height());
            generateLevel(quality, k, rect);
        }
    }
}

template <class Color>
auto Mipmap<Color>::linearSample(int level, float x, float y) const noexcept -> Sample {
    if (levels.empty())
        return Sample(0.0f);
    level = std::clamp(level, 0, numLevels() - 1);
    const float factor = std::ldexp(1.0f, -level);
    const ImageRef<Color> image = levels[level]->imageRef();
    // Pixel centres lie at half positions: x = 5 at level 1 gives 2.5 - 0.5 = 2, exactly pixel 2.
    const float sx = clampPosition(x * factor - 0.5f, 0, float(image.width));
    const float sy = clampPosition(y * factor - 0.5f, 0, float(image.height));

    // The position is not negative here, so the cast rounds down. At the far edge `ix` may equal
    // the width; both columns then fall on the last pixel.
    const int ix = static_cast<int>(sx);
    const int iy = static_cast<int>(sy);
    const int c0 = std::min(ix, image.width - 1);
    const int c1 = std::min(c0 + 1, image.width - 1);
    const int r0 = std::min(iy, image.height - 1);
    const int r1 = std::min(r0 + 1, image.height - 1);
    const float fx = sx - float(ix);
    const float fy = sy - float(iy);

    const Color* row0 = image.scanline(r0);
    const Color* row1 = image.scanline(r1);
    const Sample top =
        Sample(1 - fx) * pixelAsFloats(row0[c0]) + Sample(fx) * pixelAsFloats(row0[c1]);
    const Sample bottom =
        Sample(1 - fx) * pixelAsFloats(row1[c0]) + Sample(fx) * pixelAsFloats(row1[c1]);
    return Sample(1 - fy) * top + Sample(fy) * bottom;
}

template <class Color>
Float4 Mipmap<Color>::cubicSample(int level, float x, float y) const noexcept
    requires(std::same_as<Color, RGBA> || std::same_as<Color, RGBA16>) {
    if (levels.empty())
        return 0.0f;
    level = std::clamp(level, 0, numLevels() - 1);
    const float factor = std::ldexp(1.0f, -level);
    const ImageRef<Color> image = levels[level]->imageRef();
    // From 2 pixels before the first to the last, every tap is already clamped to the edge.
    const float sx = clampPosition(x * factor - 0.5f, -2, float(image.width));
    const float sy = clampPosition(y * factor - 0.5f, -2, float(image.height));

    int columns[4];
    int rows[4];
    for (int i = 0; i < 4; ++i) {
        // The cast rounds negative positions towards zero instead of down, which changes nothing,
        // as both results clamp to column 0.
        columns[i] = std::clamp(static_cast<int>(sx + float(i - 1)), 0, image.width - 1);
        rows[i] = std::clamp(static_cast<int>(sy + float(i - 1)), 0, image.height - 1);
    }
    // Adding 1 first gives the right fraction down to -1: sx = -0.25 yields 0.75. Below that all
    // four taps are the same edge pixel, and the curve returns its value whatever the fraction.
    const float tx = (sx + 1) - std::trunc(sx + 1);
    const float ty = (sy + 1) - std::trunc(sy + 1);

    Float4 across[4];
    for (int j = 0; j < 4; ++j) {
        const Color* row = image.scanline(rows[j]);
        across[j] = cubicInterp(tx, pixelAsFloats(row[columns[0]]), pixelAsFloats(row[columns[1]]),
                                pixelAsFloats(row[columns[2]]), pixelAsFloats(row[columns[3]]));
    }
    // Catmull-Rom overshoots: taps 255, 0, 0, 255 halfway give -31.875, which is held at 0.
    return clamp(cubicInterp(ty, across[0], across[1], across[2], across[3]), 0.0f, 65535.0f);
}

// The member templates are defined in this source file, so a further colour type needs its own
// instantiation here to link elsewhere.
template class Mipmap<RGBA>;
template class Mipmap<L16>;
template class Mipmap<RGBA16>;

} // namespace varno
