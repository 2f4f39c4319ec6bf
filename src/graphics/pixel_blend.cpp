/*
 * Blends one colour at one alpha over a run of pixels. Both overloads settle alpha 0 and full
 * alpha first and compute only what lies between. The RGBA form works on four pixels at a time and
 * leaves the rest to `PixelBlend`, whose integer result the vector code reproduces exactly; the
 * L16 form uses `PixelBlend` throughout.
 */
#include "graphics/pixel_blend.h"

#include <algorithm>

#include <emmintrin.h>

namespace varno {

void blendRow(RGBA* row, int count, RGBA color, std::uint32_t a) noexcept {
    if (a == 0 || count <= 0)
        return;
    if (a == PixelBlend<RGBA>::maxValue) {
        std::fill_n(row, count, color);
        return;
    }
    // Two pixels per register at 16 bits a channel: c a + d (255 - a) stays below 2^16.
    const __m128i zero = _mm_setzero_si128();
    const __m128i colorTimesAlpha = _mm_mullo_epi16(
        _mm_setr_epi16(color.r, color.g, color.b, color.a, color.r, color.g, color.b, color.a),
        _mm_set1_epi16(static_cast<short>(a)));
    // Needs a <= 255; a larger alpha would wrap here.
    const __m128i inverse = _mm_set1_epi16(static_cast<short>(255 - a));
    const __m128i reciprocal = _mm_set1_epi16(static_cast<short>(32897));
    const auto blendTwo = [&](__m128i pixels) {
        const __m128i s = _mm_add_epi16(colorTimesAlpha, _mm_mullo_epi16(pixels, inverse));
        // The high half of the product drops 16 bits and the shift 7 more, the 23 of
        // `divideBy255`. For c = 200, d = 100, a = 128, s is 38300 and the result 150.
        return _mm_srli_epi16(_mm_mulhi_epu16(s, reciprocal), 7);
    };
    int x = 0;
    for (; x + 4 <= count; x += 4) {
        auto* at = reinterpret_cast<__m128i*>(row + x);
        const __m128i pixels = _mm_loadu_si128(at);
        _mm_storeu_si128(at, _mm_packus_epi16(blendTwo(_mm_unpacklo_epi8(pixels, zero)),
                                              blendTwo(_mm_unpackhi_epi8(pixels, zero))));
    }
    for (; x < count; ++x)
        PixelBlend<RGBA>::blend(row[x], color, a);
}

void blendRow(L16* row, int count, L16 color, std::uint32_t a) noexcept {
    if (a == 0 || count <= 0)
        return;
    if (a == PixelBlend<L16>::maxValue) {
        std::fill_n(row, count, color);
        return;
    }
    for (int x = 0; x < count; ++x)
        PixelBlend<L16>::blend(row[x], color, a);
}

} // namespace varno
