/*
 * Turns a tile's accumulated light into opaque 8-bit pixels of the output picture. Groups of up to
 * four pixels are turned into one vector per channel, brightened by a share of the light above a
 * threshold, then scaled, clamped and packed. The accumulation buffer belongs to the thread and is
 * addressed from the tile's corner, so the passes that fill it must have run on this thread for
 * this tile.
 */
#include "gui/compositor/light_lanes.h"
#include "gui/compositor/pbr_passes.h"

#include <algorithm>
#include <cstring>

namespace varno {

using namespace compositor;

namespace {

// Luminance weights of r, g and b.
constexpr float lumaRed = 0.212655f;
constexpr float lumaGreen = 0.715158f;
constexpr float lumaBlue = 0.072187f;
// With truncation and the clamp, 1.0 becomes 255.99 and then 255, while 0.5 becomes 127.995 and
// then 127.
constexpr float toByte = 255.99f;

void storePixels(RGBA* pixels, __m128i words, int count) noexcept {
    // The store writes four words, so it goes to a local array first: at a tile's right edge the
    // surplus would overwrite the neighbouring tile's pixels.
    alignas(16) RGBA packed[groupSize];
    _mm_store_si128(reinterpret_cast<__m128i*>(packed), words);
    std::memcpy(pixels, packed, static_cast<std::size_t>(count) * sizeof(RGBA));
}

/// 0 to 255 in the low byte of each lane. Values beyond either end, and NaN, saturate first:
/// converting them unclamped would give the integer "indefinite" value.
__m128i byteLanes(Float4 channel) noexcept {
    return truncateToInt(clampForConversion(channel * toByte, 0.0f, 255.0f));
}

} // namespace

void PassClampAndConvertTo8bit::render(int threadIndex, box2i tile,
                                       const CompositorPassBuffers& base) {
    const PBRPassBuffers& buffers = pbrBuffers(base);
    const PBRTileBuffers& own = buffers.perThread[static_cast<std::size_t>(threadIndex)];
    const ImageRef<RGBA>& output = *buffers.outputBuf;
    const Float4 threshold = tonemapThreshold;
    const float ratio = tonemapRatio;

    for (int y = tile.y1; y < tile.y2; ++y) {
        const RGBAf* accum = own.accum.scanline(y - tile.y1);
        RGBA* out = output.scanline(y);
        for (int x = tile.x1; x < tile.x2; x += groupSize) {
            const int count = std::min(groupSize, tile.x2 - x);
            const int local = x - tile.x1;
            Float4 r = 0.0f;
            Float4 g = 0.0f;
            Float4 b = 0.0f;
            Float4 a = 0.0f;
            Float4* pixel[groupSize] = {&r, &g, &b, &a};
            for (int i = 0; i < count; ++i)
                *pixel[i] = Float4::load(&accum[local + i].r);
            transpose(r, g, b, a);

            // A NaN channel has no excess, so that it spoils only itself.
            const Float4 zero = 0.0f;
            const Float4 excessR = max(r - threshold, zero);
            const Float4 excessG = max(g - threshold, zero);
            const Float4 excessB = max(b - threshold, zero);
            const Float4 luma = (lumaRed * excessR + lumaGreen * excessG) + lumaBlue * excessB;
            // Very bright light whitens: with a ratio of 1, a red excess of 3 has luma 0.638 and
            // adds 0.213 to each of r, g and b.
            const Float4 spill = luma * ratio / 3.0f;

            const __m128i words = _mm_or_si128(
                _mm_or_si128(byteLanes(r + spill), _mm_slli_epi32(byteLanes(g + spill), 8)),
                _mm_or_si128(_mm_slli_epi32(byteLanes(b + spill), 16),
                             _mm_set1_epi32(static_cast<int>(0xFF000000u))));
            storePixels(out + x, words, count);
        }
    }
}

} // namespace varno
