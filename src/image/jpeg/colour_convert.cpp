/*
 * Converts one or two lines of an MCU row at a time from planar 8 x 8 blocks to packed pixels.
 * Each converter walks the MCUs, works out where the line lies within their blocks, and passes
 * matching samples on. Most colour layouts go through `convertPixel` and tables that
 * `fillColourTables` must have filled beforehand; the expanded layout uses SSE2 arithmetic
 * instead.
 */
#include "image/jpeg/colour_convert.h"

#include <cstring>

#include <emmintrin.h>

namespace ocrin::jpeg {

namespace {

constexpr int blockBytes = 64;

// The JFIF factors times 65536: 1.402, 1.772, 0.71414 and 0.34414.
constexpr int crToRFactor = 91881;
constexpr int cbToBFactor = 116130;
constexpr int crToGFactor = -46802;
constexpr int cbToGFactor = -22554;
// Half of 65536: added before a shift by 16, it rounds to nearest instead of down.
constexpr int half = 32768;

} // namespace

void fillColourTables(ColourTables& tables) noexcept {
    // For s = 228, k is 100 and the red term is (9188100 + 32768) >> 16 = 140. The green terms
    // stay unshifted so that their sum is rounded once, with the half carried by `cbToG` alone.
    for (int s = 0; s < 256; ++s) {
        const int k = s - 128;
        tables.crToR[s] = (crToRFactor * k + half) >> 16;
        tables.cbToB[s] = (cbToBFactor * k + half) >> 16;
        tables.crToG[s] = crToGFactor * k;
        tables.cbToG[s] = cbToGFactor * k + half;
    }
}

void convertGreyLine(const std::uint8_t* samples, int mcus, int row, std::uint8_t* out) noexcept {
    // For MCU 2 and row 3 the source offset is 128 + 24 = 152 and the output offset 16.
    for (int m = 0; m < mcus; ++m)
        std::memcpy(out + m * 8, samples + m * blockBytes + row * 8, 8);
}

void convertH1V1Line(const ColourTables& tables, const std::uint8_t* samples, int mcus, int row,
                     std::uint8_t* out) noexcept {
    for (int m = 0; m < mcus; ++m, out += 8 * 4) {
        const std::uint8_t* y = samples + m * 3 * blockBytes + row * 8;
        const std::uint8_t* cb = y + blockBytes;
        const std::uint8_t* cr = y + 2 * blockBytes;
        for (int x = 0; x < 8; ++x)
            convertPixel(tables, y[x], cb[x], cr[x], out + x * 4);
    }
}

void convertH2V1Line(const ColourTables& tables, const std::uint8_t* samples, int mcus, int row,
                     std::uint8_t* out) noexcept {
    for (int m = 0; m < mcus; ++m, out += 16 * 4) {
        const std::uint8_t* mcu = samples + m * 4 * blockBytes + row * 8;
        const std::uint8_t* cb = mcu + 2 * blockBytes;
        const std::uint8_t* cr = mcu + 3 * blockBytes;
        for (int x = 0; x < 16; ++x) {
            // Pixel 10 comes from the right luma block, column 2, and uses chroma sample 5.
            const std::uint8_t y = mcu[(x >> 3) * blockBytes + (x & 7)];
            convertPixel(tables, y, cb[x >> 1], cr[x >> 1], out + x * 4);
        }
    }
}

void convertH1V2Lines(const ColourTables& tables, const std::uint8_t* samples, int mcus, int row,
                      std::uint8_t* out0, std::uint8_t* out1) noexcept {
    const int lumaOffset = (row >> 3) * blockBytes + (row & 7) * 8;
    const int chromaOffset = (row >> 1) * 8;
    for (int m = 0; m < mcus; ++m, out0 += 8 * 4, out1 += 8 * 4) {
        const std::uint8_t* mcu = samples + m * 4 * blockBytes;
        const std::uint8_t* y = mcu + lumaOffset;
        const std::uint8_t* cb = mcu + 2 * blockBytes + chromaOffset;
        const std::uint8_t* cr = mcu + 3 * blockBytes + chromaOffset;
        for (int x = 0; x < 8; ++x) {
            convertPixel(tables, y[x], cb[x], cr[x], out0 + x * 4);
            convertPixel(tables, y[x + 8], cb[x], cr[x], out1 + x * 4);
        }
    }
}

namespace {

/// R, G, B, 255 of eight pixels, from eight samples of each plane. Factors that do not fit 16
/// bits are split into a multiple of 65536, which passes the shift exactly, and a rest:
/// 91881 = 65536 + 26345, 116130 = 2 x 65536 - 14942, -46802 = -65536 + 18734.
void convertEightPixels(const std::uint8_t* y, const std::uint8_t* cb, const std::uint8_t* cr,
                        std::uint8_t* out) noexcept {
    const __m128i zero = _mm_setzero_si128();
    const auto load = [zero](const std::uint8_t* samples) noexcept {
        // Widens eight bytes to 16-bit lanes, so that removing the bias can give -128 to 127.
        return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(samples)), zero);
    };
    const __m128i bias = _mm_set1_epi16(128);
    const __m128i luma = load(y);
    const __m128i kb = _mm_sub_epi16(load(cb), bias);
    const __m128i kr = _mm_sub_epi16(load(cr), bias);

    // (a x first + b x second + 32768) >> 16 lane by lane, the products summed in 32 bits.
    const auto term = [](__m128i a, __m128i b, int first, int second) noexcept {
        // `_mm_madd_epi16` multiplies `a` by the low half and `b` by the high half of each factor.
        // Without the mask, the sign bits of a negative `first` would overwrite `second`.
        const __m128i factors = _mm_set1_epi32(second << 16 | (first & 0xFFFF));
        const __m128i rounding = _mm_set1_epi32(half);
        const __m128i low =
            _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(a, b), factors), rounding);
        const __m128i high =
            _mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(a, b), factors), rounding);
        // Low lanes come first, which restores the pixel order that the unpacking split. The
        // shifted sums are small enough for 16 bits, so the saturating pack changes nothing.
        return _mm_packs_epi32(_mm_srai_epi32(low, 16), _mm_srai_epi32(high, 16));
    };
    // The whole multiples of 65536 are added back as plain copies of the chroma. With kr = 100 the
    // rest gives (2634500 + 32768) >> 16 = 40, and 100 + 40 = 140 equals the table's term.
    const __m128i redOffset = _mm_add_epi16(kr, term(kr, zero, 26345, 0));
    const __m128i blueOffset = _mm_add_epi16(_mm_add_epi16(kb, kb), term(kb, zero, -14942, 0));
    // Both products are summed before the shift, so green is rounded once, as in `convertPixel`.
    // With kr = 100 and kb = 0 this is 29 - 100 = -71.
    const __m128i greenOffset = _mm_sub_epi16(term(kr, kb, 18734, cbToGFactor), kr);

    // The unsigned pack clamps to 0..255, doing the work of `clampSample`.
    const __m128i red = _mm_packus_epi16(_mm_add_epi16(luma, redOffset), zero);
    const __m128i green = _mm_packus_epi16(_mm_add_epi16(luma, greenOffset), zero);
    const __m128i blue = _mm_packus_epi16(_mm_add_epi16(luma, blueOffset), zero);
    // Pairing R with G and B with 255 as bytes, then interleaving those pairs as 16-bit units,
    // yields R, G, B, 255. The low half holds pixels 0 to 3, the high half 4 to 7.
    const __m128i redGreen = _mm_unpacklo_epi8(red, green);
    const __m128i blueAlpha = _mm_unpacklo_epi8(blue, _mm_set1_epi8(-1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi16(redGreen, blueAlpha));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), _mm_unpackhi_epi16(redGreen, blueAlpha));
}

} // namespace

void convertExpandedLine(const std::uint8_t* samples, int mcus, int row,
                         std::uint8_t* out) noexcept {
    constexpr int blocksPerMcu = 12;
    // Row 10 gives quadrant row 2 and line offset 16, so the two passes read Y blocks 2 and 3, Cb
    // blocks 6 and 7, and Cr blocks 10 and 11.
    const int quadrantRow = 2 * (row >> 3);
    const int lineOffset = (row & 7) * 8;
    for (int m = 0; m < mcus; ++m) {
        const std::uint8_t* mcu = samples + m * blocksPerMcu * blockBytes + lineOffset;
        for (int h = 0; h < 2; ++h, out += 8 * 4) {
            const int q = quadrantRow + h;
            convertEightPixels(mcu + q * blockBytes, mcu + (4 + q) * blockBytes,
                               mcu + (8 + q) * blockBytes, out);
        }
    }
}

} // namespace ocrin::jpeg
