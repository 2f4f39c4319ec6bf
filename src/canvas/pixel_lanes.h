#pragma once

#include "graphics/image_ref.h"

#include <algorithm>
#include <cstdint>

#include <emmintrin.h>

// SSE2 pieces of the span blitters: four RGBA pixels at a time, in 16-bit fixed point. Every
// operation is exact integer arithmetic, so it gives what the per-pixel formulas give.

namespace varno::pixel_lanes {

/// Four pixels' channels widened to 16 bits: pixels 0 and 1 in `low`, 2 and 3 in `high`.
struct Lanes16 {
    __m128i low;
    __m128i high;
};

inline __m128i load(const RGBA* pixels) noexcept {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
}

inline void store(RGBA* pixels, __m128i value) noexcept {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels), value);
}

inline Lanes16 widen(__m128i pixels) noexcept {
    const __m128i zero = _mm_setzero_si128();
    return {_mm_unpacklo_epi8(pixels, zero), _mm_unpackhi_epi8(pixels, zero)};
}

/// Back to bytes, clamping each channel to 0..255.
inline __m128i narrow(Lanes16 lanes) noexcept {
    return _mm_packus_epi16(lanes.low, lanes.high);
}

/// Running sums of four cell deltas on top of `carry` (all lanes the same).
inline __m128i prefixSum(__m128i deltas, __m128i carry) noexcept {
    deltas = _mm_add_epi32(deltas, _mm_slli_si128(deltas, 4));
    deltas = _mm_add_epi32(deltas, _mm_slli_si128(deltas, 8));
    return _mm_add_epi32(deltas, carry);
}

/// 2 x min(|v|, 32767) per lane of four 32-bit values, as 16-bit lanes 0..3 (and again in 4..7).
inline __m128i nonZeroCoverage(__m128i values) noexcept {
    __m128i v = _mm_packs_epi32(values, values);
    v = _mm_max_epi16(v, _mm_set1_epi16(-32767)); // so that the magnitude fits
    const __m128i sign = _mm_srai_epi16(v, 15);
    v = _mm_sub_epi16(_mm_xor_si128(v, sign), sign);
    return _mm_slli_epi16(v, 1);
}

/// 2 x the low 16 bits of each value, taken as signed and folded by f ^ (f >> 15).
inline __m128i evenOddCoverage(__m128i values) noexcept {
    __m128i f = _mm_srai_epi32(_mm_slli_epi32(values, 16), 16);
    f = _mm_packs_epi32(f, f);
    f = _mm_xor_si128(f, _mm_srai_epi16(f, 15));
    return _mm_slli_epi16(f, 1);
}

/// Spreads the four 16-bit coverages of lanes 0..3 over each pixel's four channels.
inline Lanes16 perChannel(__m128i coverage) noexcept {
    const __m128i pairs = _mm_unpacklo_epi16(coverage, coverage);
    return {_mm_unpacklo_epi32(pairs, pairs), _mm_unpackhi_epi32(pairs, pairs)};
}

/// Each pixel's alpha x 256 in all four of its lanes.
inline Lanes16 alphaTimes256(Lanes16 colors) noexcept {
    const auto spread = [](__m128i v) {
        v = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xFF), 0xFF);
        return _mm_slli_epi16(v, 8);
    };
    return {spread(colors.low), spread(colors.high)};
}

inline __m128i mulHigh(__m128i a, __m128i b) noexcept {
    return _mm_mulhi_epu16(a, b);
}

/// The blend of pixels touched by an edge: d + ((c t) >> 16) - ((t d) >> 16), with
/// t = (coverage x 256 a) >> 16. Clamped to 0..255 by `narrow`.
inline __m128i chunkBlendHalf(__m128i d, __m128i c, __m128i coverage, __m128i alpha256) noexcept {
    const __m128i t = mulHigh(coverage, alpha256);
    return _mm_sub_epi16(_mm_add_epi16(d, mulHigh(c, t)), mulHigh(t, d));
}

inline __m128i chunkBlend(__m128i destination, Lanes16 color, Lanes16 coverage,
                          Lanes16 alpha256) noexcept {
    const Lanes16 d = widen(destination);
    return narrow({chunkBlendHalf(d.low, color.low, coverage.low, alpha256.low),
                   chunkBlendHalf(d.high, color.high, coverage.high, alpha256.high)});
}

/// The blend of pixels in a run of constant coverage: min(255, ((d (65535 - t)) >> 16) + ct),
/// with `keep` = 65535 - t and `ct` = (c t) >> 16 precomputed.
inline __m128i runBlend(__m128i destination, __m128i keep, __m128i ct) noexcept {
    const Lanes16 d = widen(destination);
    return narrow(
        {_mm_add_epi16(mulHigh(d.low, keep), ct), _mm_add_epi16(mulHigh(d.high, keep), ct)});
}

inline bool anyNonZero(const std::int32_t* values) noexcept {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(values));
    return _mm_movemask_epi8(_mm_cmpeq_epi32(v, _mm_setzero_si128())) != 0xFFFF;
}

/// Applies `f` to the four pixels from `x`, of which only those in [left, right) are read and
/// written, so that a chunk at the end of a row never touches memory past it.
template <class Function>
void updateFour(RGBA* row, int x, int left, int right, Function f) noexcept {
    const int first = std::max(x, left);
    const int end = std::min(x + 4, right);
    if (first >= end)
        return;
    if (end - first == 4) {
        store(row + x, f(load(row + x)));
        return;
    }
    RGBA lanes[4] = {};
    std::copy(row + first, row + end, lanes + (first - x));
    store(lanes, f(load(lanes)));
    std::copy(lanes + (first - x), lanes + (end - x), row + first);
}

} // namespace varno::pixel_lanes
