/*
 * Builds one mipmap level by halving its source, one destination row at a time. Each public
 * function walks the rows of `rect`, fetches the two or four source rows that belong to each, and
 * hands them to a row kernel. The kernels take pointers to column 0 together with absolute columns
 * from x1 up to, but not including, x2. They make four pixels per step with SSE2 where they can
 * and finish with scalar code for the same formula, so the result does not depend on how an area
 * was cut into rectangles. No state is kept between calls.
 */
#include "graphics/mipmap_generators.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include <emmintrin.h>

namespace varno {
namespace {

// Unaligned, because the kernels start reading at column 2x or 2x - 1 for whatever x the rectangle
// begins with.
__m128i load128(const void* source) noexcept {
    return _mm_loadu_si128(static_cast<const __m128i*>(source));
}

// Reads exactly 8 bytes and zeroes the upper half, so the last two pixels of a ten-pixel window
// are fetched without touching the bytes behind them.
__m128i load64(const void* source) noexcept {
    return _mm_loadl_epi64(static_cast<const __m128i*>(source));
}

// Reads exactly 4 bytes, the last two samples of a ten-sample window. The memcpy keeps this valid
// at an address that is only 2-byte aligned.
__m128i load32(const void* source) noexcept {
    std::int32_t word;
    std::memcpy(&word, source, sizeof word);
    return _mm_cvtsi32_si128(word);
}

__m128i times3Epi16(__m128i v) noexcept {
    return _mm_add_epi16(v, _mm_add_epi16(v, v));
}

// v + 2v, as SSE2 has no multiply that keeps the low 32 bits of every lane. The largest argument
// here is 16 x 65535 = 1048560, so the result stays far below 2^31.
__m128i times3Epi32(__m128i v) noexcept {
    return _mm_add_epi32(v, _mm_slli_epi32(v, 1));
}

/// Four 32-bit lanes of 0..65535 as four 16-bit values in the low half. SSE2 has no unsigned
/// saturating pack, so the values are moved into the signed range and back.
__m128i packU32ToU16(__m128i v) noexcept {
    // Moving 0..65535 down by 0x8000 gives -32768..32767, which the signed pack passes unchanged;
    // flipping the top bit of each 16-bit lane adds 0x8000 back. 65535 becomes 32767, packs to
    // 0x7FFF and ends as 0xFFFF. Without the move, values above 32767 would saturate.
    const __m128i bias32 = _mm_set1_epi32(0x8000);
    const __m128i bias16 = _mm_set1_epi16(-0x8000);
    const __m128i packed = _mm_packs_epi32(_mm_sub_epi32(v, bias32), _mm_sub_epi32(v, bias32));
    return _mm_xor_si128(packed, bias16);
}

/// The rows of the source that the cubic kernel reads for destination row y, edges clamped.
struct CubicRows {
    int above, top, bottom, below;

    // Only the outer rows need clamping: the source is at least twice as high as the destination,
    // so row 2y + 1 exists. With 6 source rows, y = 0 gives 0, 0, 1, 2 and y = 2 gives 3, 4, 5, 5;
    // with 7 rows, y = 2 reads the real row 6 last.
    static CubicRows of(int y, int sourceHeight) noexcept {
        return {std::max(2 * y - 1, 0), 2 * y, 2 * y + 1, std::min(2 * y + 2, sourceHeight - 1)};
    }
};

/// Also serves the edges of the vector loops, where taps are clamped.
template <int channels, class Sample>
void cubicPixel(const Sample* const rows[4], int x, int sourceWidth, Sample* out) noexcept {
    // Clamped like the rows in `CubicRows`: at an edge the outermost pixel counts again, so the
    // weights still total 64.
    const int columns[4] = {std::max(2 * x - 1, 0), 2 * x, 2 * x + 1,
                            std::min(2 * x + 2, sourceWidth - 1)};
    constexpr std::uint32_t weights[4] = {1, 3, 3, 1};
    for (int c = 0; c < channels; ++c) {
        // 32 is half the total weight, so the shift by 6 rounds to nearest. A flat area keeps its
        // value, as (64 v + 32) >> 6 = v. With 16-bit samples the sum reaches at most 65535 x 64 +
        // 32 = 4194272, which fits easily.
        std::uint32_t sum = 32;
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i)
                sum += weights[j] * weights[i] * rows[j][columns[i] * channels + c];
        out[x * channels + c] = static_cast<Sample>(sum >> 6);
    }
}

// The kernels address channel c of pixel x as byte 4x + c, which relies on a pixel being four
// packed bytes with alpha last.
const std::uint8_t* bytesOf(const RGBA* row) noexcept {
    return reinterpret_cast<const std::uint8_t*>(row);
}

std::uint8_t* bytesOf(RGBA* row) noexcept {
    return reinterpret_cast<std::uint8_t*>(row);
}

const std::uint16_t* samplesOf(const L16* row) noexcept {
    return reinterpret_cast<const std::uint16_t*>(row);
}

std::uint16_t* samplesOf(L16* row) noexcept {
    return reinterpret_cast<std::uint16_t*>(row);
}

// ---- box RGBA

void boxRowRGBA(const std::uint8_t* row0, const std::uint8_t* row1, std::uint8_t* out, int x1,
                int x2) noexcept {
    const __m128i zero = _mm_setzero_si128();
    const __m128i two = _mm_set1_epi16(2);
    int x = x1;
    for (; x + 4 <= x2; x += 4) {
        // Source pixels 2x .. 2x + 7, two per register at 16 bits a channel, summed over the rows.
        const __m128i a = load128(row0 + 8 * x);
        const __m128i b = load128(row0 + 8 * x + 16);
        const __m128i c = load128(row1 + 8 * x);
        const __m128i d = load128(row1 + 8 * x + 16);
        // Four bytes plus the rounding 2 make at most 1022, so 16-bit lanes cannot overflow.
        const __m128i s0 = _mm_add_epi16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(c, zero));
        const __m128i s1 = _mm_add_epi16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(c, zero));
        const __m128i s2 = _mm_add_epi16(_mm_unpacklo_epi8(b, zero), _mm_unpacklo_epi8(d, zero));
        const __m128i s3 = _mm_add_epi16(_mm_unpackhi_epi8(b, zero), _mm_unpackhi_epi8(d, zero));
        // s0 holds the sums of columns 2x and 2x + 1, s1 those of 2x + 2 and 2x + 3. The low
        // halves gather the even columns and the high halves the odd ones, so one addition gives
        // destination pixels x and x + 1.
        __m128i q01 = _mm_add_epi16(_mm_unpacklo_epi64(s0, s1), _mm_unpackhi_epi64(s0, s1));
        __m128i q23 = _mm_add_epi16(_mm_unpacklo_epi64(s2, s3), _mm_unpackhi_epi64(s2, s3));
        q01 = _mm_srli_epi16(_mm_add_epi16(q01, two), 2);
        q23 = _mm_srli_epi16(_mm_add_epi16(q23, two), 2);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x), _mm_packus_epi16(q01, q23));
    }
    // The zero to three pixels left over, with the same rounding: 10, 11, 11 and 12 give 46 >> 2 =
    // 11.
    for (; x < x2; ++x)
        for (int c = 0; c < 4; ++c) {
            const int s =
                row0[8 * x + c] + row0[8 * x + 4 + c] + row1[8 * x + c] + row1[8 * x + 4 + c] + 2;
            out[4 * x + c] = static_cast<std::uint8_t>(s >> 2);
        }
}

// ---- box L16

void boxRowL16(const std::uint16_t* row0, const std::uint16_t* row1, std::uint16_t* out, int x1,
               int x2) noexcept {
    // The pairs are summed by a signed multiply-add, so the samples are first moved into the
    // signed range; the bias of four samples comes back with the rounding term.
    const __m128i signBias = _mm_set1_epi16(-0x8000);
    const __m128i ones = _mm_set1_epi16(1);
    // Four samples of 65535 become 32767 each and sum to 131068; adding 131074 gives 262142, and
    // the shift by 2 gives 65535 again. Once the bias is back the sum is not negative, so a
    // logical shift is right.
    const __m128i rounding = _mm_set1_epi32(4 * 0x8000 + 2);
    // Multiplying by one and adding neighbours turns eight samples into four 32-bit sums, each of
    // columns 2j and 2j + 1.
    const auto pairSums = [&](const std::uint16_t* source) {
        return _mm_madd_epi16(_mm_xor_si128(load128(source), signBias), ones);
    };
    int x = x1;
    for (; x + 4 <= x2; x += 4) {
        const __m128i sum = _mm_add_epi32(pairSums(row0 + 2 * x), pairSums(row1 + 2 * x));
        const __m128i mean = _mm_srli_epi32(_mm_add_epi32(sum, rounding), 2);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + x), packU32ToU16(mean));
    }
    for (; x < x2; ++x) {
        const std::uint32_t s =
            std::uint32_t(row0[2 * x]) + row0[2 * x + 1] + row1[2 * x] + row1[2 * x + 1] + 2;
        out[x] = static_cast<std::uint16_t>(s >> 2);
    }
}

// ---- alpha-coverage box

struct ChannelsOf4 {
    __m128 r, g, b, a;
};

/// Four source pixels as (a c^2) per colour channel and a, each over four lanes.
ChannelsOf4 coverageTerms(__m128i pixels) noexcept {
    const __m128i byteMask = _mm_set1_epi32(0xFF);
    const __m128 inv255 = _mm_set1_ps(1.0f / 255);
    const auto toUnit = [&](__m128i bytes) { return _mm_mul_ps(_mm_cvtepi32_ps(bytes), inv255); };
    const auto channel = [&](int shift) {
        return toUnit(_mm_and_si128(_mm_srli_epi32(pixels, shift), byteMask));
    };
    // The logical shift brings in zeros from above, so alpha needs no mask.
    const __m128 a = toUnit(_mm_srli_epi32(pixels, 24));
    // Grouped as in `coverageTerm`. Float products depend on their grouping, so changing one side
    // alone could make vector and scalar pixels differ.
    const auto term = [&](__m128 c) { return _mm_mul_ps(a, _mm_mul_ps(c, c)); };
    return {term(toUnit(_mm_and_si128(pixels, byteMask))), term(channel(8)), term(channel(16)), a};
}

/// The sum of source pixels (2j, 2j + 1) of two rows of eight, in the order p00 + p10 + p01 + p11.
__m128 sumBlocks(__m128 row0Low, __m128 row0High, __m128 row1Low, __m128 row1High) noexcept {
    // Lanes 0 and 2 of each register are the even columns and lanes 1 and 3 the odd ones, so lane
    // j of all four results belongs to destination pixel j.
    const __m128 even0 = _mm_shuffle_ps(row0Low, row0High, _MM_SHUFFLE(2, 0, 2, 0));
    const __m128 odd0 = _mm_shuffle_ps(row0Low, row0High, _MM_SHUFFLE(3, 1, 3, 1));
    const __m128 even1 = _mm_shuffle_ps(row1Low, row1High, _MM_SHUFFLE(2, 0, 2, 0));
    const __m128 odd1 = _mm_shuffle_ps(row1Low, row1High, _MM_SHUFFLE(3, 1, 3, 1));
    return _mm_add_ps(_mm_add_ps(_mm_add_ps(even0, odd0), even1), odd1);
}

/// 255 x the mean of four terms, rounded, as a byte in each 32-bit lane. The quarter is exact,
/// so (sum x 0.25) x 255 rounds as sum x 63.75 does.
__m128i coverageToBytes(__m128 sum) noexcept {
    // The conversion below truncates, so 0.5 is added first. One opaque white pixel among three
    // transparent ones has the sum 1, which gives 64.25 and then 64.
    __m128 v = _mm_add_ps(_mm_mul_ps(sum, _mm_set1_ps(63.75f)), _mm_set1_ps(0.5f));
    // A full sum of 4 gives about 255.5, held at 255 here. `alphaCovRow` shifts the lanes together
    // without masking, so a larger value would spill into the next channel.
    v = _mm_max_ps(_mm_setzero_ps(), _mm_min_ps(_mm_set1_ps(255.0f), v));
    return _mm_cvttps_epi32(v);
}

float coverageTerm(std::uint8_t channel, float a) noexcept {
    const float c = float(channel) * (1.0f / 255);
    return a * (c * c);
}

// A flat colour does not keep its value under this filter: four opaque pixels with channel 128
// have terms of about 0.252, a sum of about 1.008, and end as 64.
std::uint8_t coverageByte(float sum) noexcept {
    const float v = sum * 0.25f * 255.0f + 0.5f;
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f));
}

void alphaCovRow(const std::uint8_t* row0, const std::uint8_t* row1, std::uint8_t* out, int x1,
                 int x2) noexcept {
    int x = x1;
    for (; x + 4 <= x2; x += 4) {
        const ChannelsOf4 p0 = coverageTerms(load128(row0 + 8 * x));
        const ChannelsOf4 p1 = coverageTerms(load128(row0 + 8 * x + 16));
        const ChannelsOf4 q0 = coverageTerms(load128(row1 + 8 * x));
        const ChannelsOf4 q1 = coverageTerms(load128(row1 + 8 * x + 16));
        const __m128i r = coverageToBytes(sumBlocks(p0.r, p1.r, q0.r, q1.r));
        const __m128i g = coverageToBytes(sumBlocks(p0.g, p1.g, q0.g, q1.g));
        const __m128i b = coverageToBytes(sumBlocks(p0.b, p1.b, q0.b, q1.b));
        const __m128i a = coverageToBytes(sumBlocks(p0.a, p1.a, q0.a, q1.a));
        const __m128i packed =
            _mm_or_si128(_mm_or_si128(r, _mm_slli_epi32(g, 8)),
                         _mm_or_si128(_mm_slli_epi32(b, 16), _mm_slli_epi32(a, 24)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x), packed);
    }
    for (; x < x2; ++x) {
        // This order, left to right and then down, is the order of addition in `sumBlocks`. Float
        // sums depend on it, so the two must change together.
        const std::uint8_t* block[4] = {row0 + 8 * x, row0 + 8 * x + 4, row1 + 8 * x,
                                        row1 + 8 * x + 4};
        float sums[4] = {0, 0, 0, 0};
        for (const std::uint8_t* p : block) {
            const float a = float(p[3]) * (1.0f / 255);
            for (int c = 0; c < 3; ++c)
                sums[c] += coverageTerm(p[c], a);
            sums[3] += a;
        }
        for (int c = 0; c < 4; ++c)
            out[4 * x + c] = coverageByte(sums[c]);
    }
}

// ---- cubic RGBA

/// Ten source pixels from column c, at 16 bits a channel, two per register.
struct TenPixels {
    // v[k] holds columns c + 2k and c + 2k + 1.
    __m128i v[5];
};

TenPixels widenTen(const std::uint8_t* source) noexcept {
    const __m128i zero = _mm_setzero_si128();
    // 16 + 16 + 8 bytes are exactly ten pixels, so the caller's check on the last column is enough
    // to keep the reads inside the row.
    const __m128i a = load128(source);
    const __m128i b = load128(source + 16);
    const __m128i c = load64(source + 32);
    return {{_mm_unpacklo_epi8(a, zero), _mm_unpackhi_epi8(a, zero), _mm_unpacklo_epi8(b, zero),
             _mm_unpackhi_epi8(b, zero), _mm_unpacklo_epi8(c, zero)}};
}

/// The kernel across: for the register pairs (k, k + 1) holding columns (c, c + 1) and
/// (c + 2, c + 3) it adds c + 3 (c + 1) to 3 (c + 2) + (c + 3) of the next pair.
__m128i cubicAcrossRGBA(__m128i v0, __m128i v1, __m128i v2) noexcept {
    // The halves of the result are two neighbouring destination pixels, whose windows lie two
    // columns apart: the low one takes c .. c + 3, the high one c + 2 .. c + 5.
    const __m128i t =
        _mm_add_epi16(_mm_unpacklo_epi64(v0, v1), times3Epi16(_mm_unpackhi_epi64(v0, v1)));
    const __m128i u =
        _mm_add_epi16(times3Epi16(_mm_unpacklo_epi64(v1, v2)), _mm_unpackhi_epi64(v1, v2));
    // The whole weighted sum is at most 64 x 255 + 32 = 16352, so no step overflows 16 bits.
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, u), _mm_set1_epi16(32)), 6);
}

void cubicRowRGBA(const RGBA* const rows[4], RGBA* out, int x1, int x2, int sourceWidth) noexcept {
    const std::uint8_t* const bytes[4] = {bytesOf(rows[0]), bytesOf(rows[1]), bytesOf(rows[2]),
                                          bytesOf(rows[3])};
    auto* outBytes = reinterpret_cast<std::uint8_t*>(out);
    // Vector steps read columns 2x - 1 .. 2x + 8, which must lie in the row.
    const int vectorStart = std::max(x1, 1);
    int x = x1;
    // At x = 0 the window would begin at column -1, so that pixel takes the clamping scalar path.
    // The bound x2 keeps an empty span from writing anything.
    for (; x < std::min(vectorStart, x2); ++x)
        cubicPixel<4>(bytes, x, sourceWidth, outBytes);
    // The second test guards the right edge. With 16 source columns, a step at x = 4 would read
    // column 16 and is refused even if four pixels remain; the scalar loop then clamps.
    for (; x + 4 <= x2 && 2 * x + 8 <= sourceWidth - 1; x += 4) {
        const int column = 2 * x - 1;
        const TenPixels above = widenTen(bytes[0] + 4 * column);
        const TenPixels top = widenTen(bytes[1] + 4 * column);
        const TenPixels bottom = widenTen(bytes[2] + 4 * column);
        const TenPixels below = widenTen(bytes[3] + 4 * column);
        // The rows are weighted first, at most 8 x 255 = 2040 per lane, and not divided yet.
        // Rounding happens once, after the sum across, as in `cubicPixel`.
        __m128i v[5];
        for (int k = 0; k < 5; ++k)
            v[k] = _mm_add_epi16(_mm_add_epi16(above.v[k], below.v[k]),
                                 times3Epi16(_mm_add_epi16(top.v[k], bottom.v[k])));
        const __m128i out01 = cubicAcrossRGBA(v[0], v[1], v[2]);
        // v[2] serves both calls: its columns 2x + 3 and 2x + 4 end the window of pixel x + 1 and
        // begin that of pixel x + 2.
        const __m128i out23 = cubicAcrossRGBA(v[2], v[3], v[4]);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(outBytes + 4 * x),
                         _mm_packus_epi16(out01, out23));
    }
    for (; x < x2; ++x)
        cubicPixel<4>(bytes, x, sourceWidth, outBytes);
}

// ---- cubic L16

/// Ten samples from column c, widened to 32 bits: c .. c + 3, c + 4 .. c + 7, c + 8 and c + 9.
struct TenSamples {
    __m128i v[3];
};

TenSamples widenTen(const std::uint16_t* source) noexcept {
    const __m128i zero = _mm_setzero_si128();
    const __m128i a = load128(source);
    // Two samples only, so nothing after the tenth is read; the upper two lanes of v[2] are
    // therefore zero and must not be picked.
    const __m128i c = load32(source + 8);
    return {
        {_mm_unpacklo_epi16(a, zero), _mm_unpackhi_epi16(a, zero), _mm_unpacklo_epi16(c, zero)}};
}

template <int i, int j, int k, int l>
__m128i pick(__m128i a, __m128i b) noexcept {
    // Takes lanes i and j of a, then k and l of b. The casts only relabel the bits, since SSE2
    // offers this two-source shuffle for floats alone.
    return _mm_castps_si128(
        _mm_shuffle_ps(_mm_castsi128_ps(a), _mm_castsi128_ps(b), _MM_SHUFFLE(l, k, j, i)));
}

void cubicRowL16(const L16* const rows[4], L16* out, int x1, int x2, int sourceWidth) noexcept {
    const std::uint16_t* const samples[4] = {samplesOf(rows[0]), samplesOf(rows[1]),
                                             samplesOf(rows[2]), samplesOf(rows[3])};
    auto* outSamples = reinterpret_cast<std::uint16_t*>(out);
    const int vectorStart = std::max(x1, 1);
    int x = x1;
    for (; x < std::min(vectorStart, x2); ++x)
        cubicPixel<1>(samples, x, sourceWidth, outSamples);
    // The same window and edge test as in `cubicRowRGBA`, in samples instead of pixels.
    for (; x + 4 <= x2 && 2 * x + 8 <= sourceWidth - 1; x += 4) {
        const int column = 2 * x - 1;
        const TenSamples above = widenTen(samples[0] + column);
        const TenSamples top = widenTen(samples[1] + column);
        const TenSamples bottom = widenTen(samples[2] + column);
        const TenSamples below = widenTen(samples[3] + column);
        // Lanes are 32 bits wide here, because eight times 65535 already exceeds 16 bits.
        __m128i v[3];
        for (int k = 0; k < 3; ++k)
            v[k] = _mm_add_epi32(_mm_add_epi32(above.v[k], below.v[k]),
                                 times3Epi32(_mm_add_epi32(top.v[k], bottom.v[k])));
        // With s_k the column 2x + k: destination j takes s_(2j-1) + 3 s_2j + 3 s_(2j+1) +
        // s_(2j+2).
        const __m128i odd = pick<0, 2, 0, 2>(v[0], v[1]);           // s_-1, s_1, s_3, s_5
        const __m128i even = pick<1, 3, 1, 3>(v[0], v[1]);          // s_0, s_2, s_4, s_6
        const __m128i lastOdds = pick<0, 2, 0, 1>(v[1], v[2]);      // s_3, s_5, s_7, s_8
        const __m128i nextOdd = pick<1, 2, 1, 2>(odd, lastOdds);    // s_1, s_3, s_5, s_7
        const __m128i lastEvens = pick<2, 3, 1, 1>(even, v[2]);     // s_4, s_6, s_8, s_8
        const __m128i nextEven = pick<1, 2, 1, 2>(even, lastEvens); // s_2, s_4, s_6, s_8
        // Lane j now has the four taps of destination x + j. Lane 3, for example, adds s_5 + 3 s_6
        // + 3 s_7 + s_8.
        const __m128i sum =
            _mm_add_epi32(_mm_add_epi32(odd, nextEven), times3Epi32(_mm_add_epi32(even, nextOdd)));
        const __m128i result = _mm_srli_epi32(_mm_add_epi32(sum, _mm_set1_epi32(32)), 6);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(outSamples + x), packU32ToU16(result));
    }
    for (; x < x2; ++x)
        cubicPixel<1>(samples, x, sourceWidth, outSamples);
}

} // namespace

void generateLevelBoxRGBA(ImageRef<RGBA> source, ImageRef<RGBA> destination, box2i rect) noexcept {
    // Rows 2y and 2y + 1 are read without clamping, so `rect` must stay inside a destination at
    // most half the source's height.
    for (int y = rect.y1; y < rect.y2; ++y)
        boxRowRGBA(bytesOf(source.scanline(2 * y)), bytesOf(source.scanline(2 * y + 1)),
                   bytesOf(destination.scanline(y)), rect.x1, rect.x2);
}

void generateLevelBoxL16(ImageRef<L16> source, ImageRef<L16> destination, box2i rect) noexcept {
    for (int y = rect.y1; y < rect.y2; ++y)
        boxRowL16(samplesOf(source.scanline(2 * y)), samplesOf(source.scanline(2 * y + 1)),
                  samplesOf(destination.scanline(y)), rect.x1, rect.x2);
}

void generateLevelBoxAlphaCovIntoPremulRGBA(ImageRef<RGBA> source, ImageRef<RGBA> destination,
                                            box2i rect) noexcept {
    for (int y = rect.y1; y < rect.y2; ++y)
        alphaCovRow(bytesOf(source.scanline(2 * y)), bytesOf(source.scanline(2 * y + 1)),
                    bytesOf(destination.scanline(y)), rect.x1, rect.x2);
}

void generateLevelCubicRGBA(ImageRef<RGBA> source, ImageRef<RGBA> destination,
                            box2i rect) noexcept {
    for (int y = rect.y1; y < rect.y2; ++y) {
        // Clamped against the source's height, not the destination's: when the source height is
        // odd, its extra last row still contributes.
        const CubicRows r = CubicRows::of(y, source.height);
        const RGBA* const rows[4] = {source.scanline(r.above), source.scanline(r.top),
                                     source.scanline(r.bottom), source.scanline(r.below)};
        cubicRowRGBA(rows, destination.scanline(y), rect.x1, rect.x2, source.width);
    }
}

void generateLevelCubicL16(ImageRef<L16> source, ImageRef<L16> destination, box2i rect) noexcept {
    for (int y = rect.y1; y < rect.y2; ++y) {
        const CubicRows r = CubicRows::of(y, source.height);
        const L16* const rows[4] = {source.scanline(r.above), source.scanline(r.top),
                                    source.scanline(r.bottom), source.scanline(r.below)};
        cubicRowL16(rows, destination.scanline(y), rect.x1, rect.x2, source.width);
    }
}

} // namespace varno
