#pragma once

#include "core/simd.h"
#include "graphics/image_ref.h"

#include <cstdint>
#include <cstring>

#include <emmintrin.h>

// Moving groups of up to four neighbouring pixels of a row in and out of vector lanes. Lane i holds
// pixel i of the group. A group of `count` < 4 pixels reads and writes only those pixels, so that a
// group at the end of a row never touches the memory after it; its other lanes are zero.

namespace varno::compositor {

/// The pixels a vector loop handles at once.
inline constexpr int groupSize = 4;

inline int roundUpToGroup(int count) noexcept {
    return (count + groupSize - 1) / groupSize * groupSize;
}

/// The values of `count` 16-bit depth samples.
inline Float4 loadDepth(const L16* pixels, int count) noexcept {
    std::uint64_t bits = 0;
    std::memcpy(&bits, pixels, static_cast<std::size_t>(count) * sizeof(L16));
    const __m128i words = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&bits));
    return _mm_cvtepi32_ps(_mm_unpacklo_epi16(words, _mm_setzero_si128()));
}

inline Float4 loadFloats(const float* values, int count) noexcept {
    if (count == groupSize)
        return Float4::load(values);
    alignas(16) float padded[groupSize] = {};
    std::memcpy(padded, values, static_cast<std::size_t>(count) * sizeof(float));
    return Float4::load(padded);
}

inline void storeFloats(float* values, Float4 lanes, int count) noexcept {
    if (count == groupSize) {
        lanes.store(values);
        return;
    }
    alignas(16) float padded[groupSize];
    lanes.store(padded);
    std::memcpy(values, padded, static_cast<std::size_t>(count) * sizeof(float));
}

/// Three coordinates of four pixels, one vector each.
struct Lanes3 {
    Float4 x, y, z;
};

/// Normals are stored as (x, y, z) triples.
inline Lanes3 loadNormals(const RGBf* pixels, int count) noexcept {
    alignas(16) float packed[3 * groupSize] = {};
    std::memcpy(packed, pixels, static_cast<std::size_t>(count) * sizeof(RGBf));
    // Rows (x0 y0 z0 x1) (y1 z1 x2 y2) (z2 x3 y3 z3).
    const Float4 a = Float4::load(packed);
    const Float4 b = Float4::load(packed + 4);
    const Float4 c = Float4::load(packed + 8);
    const Float4 x2y2x3y3 = shuffle<2, 3, 1, 2>(b, c);
    const Float4 y0z0y1z1 = shuffle<1, 2, 0, 1>(a, b);
    return {
        shuffle<0, 3, 0, 2>(a, x2y2x3y3),
        shuffle<0, 2, 1, 3>(y0z0y1z1, x2y2x3y3),
        shuffle<1, 3, 0, 3>(y0z0y1z1, c),
    };
}

inline void storeNormals(RGBf* pixels, const Lanes3& n, int count) noexcept {
    alignas(16) float packed[3 * groupSize];
    for (int i = 0; i < groupSize; ++i) {
        packed[3 * i] = n.x[i];
        packed[3 * i + 1] = n.y[i];
        packed[3 * i + 2] = n.z[i];
    }
    std::memcpy(pixels, packed, static_cast<std::size_t>(count) * sizeof(RGBf));
}

/// The four byte channels of `count` pixels as 32-bit lanes, pixel i in lane i of `words`.
inline __m128i loadPixelWords(const RGBA* pixels, int count) noexcept {
    if (count == groupSize)
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
    alignas(16) RGBA padded[groupSize] = {};
    std::memcpy(padded, pixels, static_cast<std::size_t>(count) * sizeof(RGBA));
    return _mm_load_si128(reinterpret_cast<const __m128i*>(padded));
}

/// Channel `shift / 8` of four packed pixels, 0 to 255.
template <int shift>
Float4 channel(__m128i words) noexcept {
    return _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(words, shift), _mm_set1_epi32(0xFF)));
}

/// The channels (r, g, b, a) of one pixel, 0 to 255.
inline Float4 pixelChannels(RGBA pixel) noexcept {
    std::uint32_t word = 0;
    std::memcpy(&word, &pixel, sizeof word);
    const __m128i bytes = _mm_cvtsi32_si128(static_cast<int>(word));
    const __m128i zero = _mm_setzero_si128();
    return _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero));
}

/// The channels of four packed pixels, one vector for each pixel.
inline void unpackPixels(__m128i words, Float4 (&pixels)[groupSize]) noexcept {
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = _mm_unpacklo_epi8(words, zero);
    const __m128i high = _mm_unpackhi_epi8(words, zero);
    pixels[0] = _mm_cvtepi32_ps(_mm_unpacklo_epi16(low, zero));
    pixels[1] = _mm_cvtepi32_ps(_mm_unpackhi_epi16(low, zero));
    pixels[2] = _mm_cvtepi32_ps(_mm_unpacklo_epi16(high, zero));
    pixels[3] = _mm_cvtepi32_ps(_mm_unpackhi_epi16(high, zero));
}

/// Lane `lane` in all four lanes.
template <int lane>
Float4 broadcast(Float4 a) noexcept {
    return shuffle<lane, lane, lane, lane>(a, a);
}

/// Truncates toward zero. The caller keeps `x` within the int range.
inline __m128i truncateToInt(Float4 x) noexcept {
    return _mm_cvttps_epi32(x.v);
}

inline Float4 toFloat(__m128i x) noexcept {
    return _mm_cvtepi32_ps(x);
}

/// x raised to at least `low` and lowered to at most `high`, with a NaN in x giving `low`:
/// the form to use before a float becomes an integer.
inline Float4 clampForConversion(Float4 x, Float4 low, Float4 high) noexcept {
    return min(max(x, low), high);
}

} // namespace varno::compositor
