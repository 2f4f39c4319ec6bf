#include "image/sqz/sqz_idwt.h"

#include <cstdlib>

#include <emmintrin.h>

namespace ocrin {
namespace {

// The lifting terms, lane by lane on 8 coefficients and one at a time. The vector forms avoid
// widening: halving each operand first and adding back the carry of the low bits gives the same
// floor or ceiling as halving the sum.

constexpr int lanes = 8;

/// floor((a + b + 2) / 4)
int updateTerm(int a, int b) {
    return (a + b + 2) >> 2;
}

/// floor((a + b) / 2)
int floorHalfSum(int a, int b) {
    return (a + b) >> 1;
}

/// ceil((a + b) / 2)
int ceilHalfSum(int a, int b) {
    return (a + b + 1) >> 1;
}

std::int16_t wrap(int v) {
    return static_cast<std::int16_t>(v);
}

__m128i load(const std::int16_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

void store(std::int16_t* p, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

__m128i floorHalfSum(__m128i a, __m128i b) {
    const __m128i carry = _mm_and_si128(_mm_and_si128(a, b), _mm_set1_epi16(1));
    return _mm_add_epi16(_mm_add_epi16(_mm_srai_epi16(a, 1), _mm_srai_epi16(b, 1)), carry);
}

/// floor((floor((a + b) / 2) + 1) / 2), which is floor((a + b + 2) / 4).
__m128i updateTerm(__m128i a, __m128i b) {
    const __m128i q = floorHalfSum(a, b);
    return _mm_add_epi16(_mm_srai_epi16(q, 1), _mm_and_si128(q, _mm_set1_epi16(1)));
}

__m128i ceilHalfSum(__m128i a, __m128i b) {
    const __m128i carry = _mm_and_si128(_mm_or_si128(a, b), _mm_set1_epi16(1));
    return _mm_add_epi16(_mm_add_epi16(_mm_srai_epi16(a, 1), _mm_srai_epi16(b, 1)), carry);
}

/// x[i] -= floor((a[i] + b[i] + 2) / 4): an even row from its odd neighbours.
void updateRow(std::int16_t* x, const std::int16_t* a, const std::int16_t* b, std::uint64_t n) {
    std::uint64_t i = 0;
    for (; i + lanes <= n; i += lanes)
        store(x + i, _mm_sub_epi16(load(x + i), updateTerm(load(a + i), load(b + i))));
    for (; i < n; ++i)
        x[i] = wrap(x[i] - updateTerm(a[i], b[i]));
}

/// x[i] += floor((a[i] + b[i]) / 2): an odd row from its even neighbours.
void predictRow(std::int16_t* x, const std::int16_t* a, const std::int16_t* b, std::uint64_t n) {
    std::uint64_t i = 0;
    for (; i + lanes <= n; i += lanes)
        store(x + i, _mm_add_epi16(load(x + i), floorHalfSum(load(a + i), load(b + i))));
    for (; i < n; ++i)
        x[i] = wrap(x[i] + floorHalfSum(a[i], b[i]));
}

} // namespace

void SQZ_idwt_row(std::int16_t* row, std::uint64_t width, std::int16_t* scratch) noexcept {
    const std::uint64_t half = (width + 1) / 2; // low-pass samples s, then width / 2 high-pass d
    const std::uint64_t highs = width / 2;
    const std::int16_t* s = row;
    const std::int16_t* d = row + half;
    std::int16_t* e = scratch;
    std::int16_t* o = scratch + half;

    // e[n] = s[n] - floor((d[n - 1] + d[n] + 2) / 4), mirrored at both ends.
    e[0] = wrap(s[0] - updateTerm(d[0], d[0]));
    std::uint64_t n = 1;
    for (; n + lanes <= highs; n += lanes)
        store(e + n, _mm_sub_epi16(load(s + n), updateTerm(load(d + n - 1), load(d + n))));
    for (; n < highs; ++n)
        e[n] = wrap(s[n] - updateTerm(d[n - 1], d[n]));
    if (half > highs)
        e[highs] = wrap(s[highs] - updateTerm(d[highs - 1], d[highs - 1]));

    // o[n] = d[n] + ceil((e[n] + e[n + 1]) / 2); past the last e its neighbour stands in.
    const std::uint64_t inner = half > highs ? highs : highs - 1;
    n = 0;
    for (; n + lanes <= inner; n += lanes)
        store(o + n, _mm_add_epi16(load(d + n), ceilHalfSum(load(e + n), load(e + n + 1))));
    for (; n < inner; ++n)
        o[n] = wrap(d[n] + ceilHalfSum(e[n], e[n + 1]));
    if (inner < highs)
        o[inner] = wrap(d[inner] + e[inner]);

    n = 0;
    for (; n + lanes <= highs; n += lanes) {
        const __m128i even = load(e + n);
        const __m128i odd = load(o + n);
        store(row + 2 * n, _mm_unpacklo_epi16(even, odd));
        store(row + 2 * n + lanes, _mm_unpackhi_epi16(even, odd));
    }
    for (; n < highs; ++n) {
        row[2 * n] = e[n];
        row[2 * n + 1] = o[n];
    }
    if (half > highs)
        row[width - 1] = e[highs];
}

void SQZ_idwt_level(std::int16_t* image, std::uint64_t width, std::uint64_t height,
                    std::uint64_t pitch, std::int16_t* scratch) noexcept {
    const auto row = [&](std::uint64_t k) { return image + k * pitch; };
    // Row by row: once an odd row is predicted, it and the even row above it take no further
    // part in the vertical step, and can be transformed along.
    for (std::uint64_t k = 0; k < height; k += 2) {
        const std::uint64_t above = k == 0 ? 1 : k - 1;
        const std::uint64_t below = k + 1 < height ? k + 1 : k - 1;
        updateRow(row(k), row(above), row(below), width);
        if (k >= 2) {
            predictRow(row(k - 1), row(k - 2), row(k), width);
            SQZ_idwt_row(row(k - 2), width, scratch);
            SQZ_idwt_row(row(k - 1), width, scratch);
        }
    }
    if (height % 2 == 0) {
        predictRow(row(height - 1), row(height - 2), row(height - 2), width);
        SQZ_idwt_row(row(height - 2), width, scratch);
        SQZ_idwt_row(row(height - 1), width, scratch);
    } else {
        SQZ_idwt_row(row(height - 1), width, scratch);
    }
}

int SQZ_idwt(SQZ_context_t& context) noexcept {
    const SQZ_image_descriptor_t& d = context.descriptor;
    auto* scratch = static_cast<std::int16_t*>(std::malloc(d.width * sizeof(std::int16_t)));
    if (!scratch)
        return SQZ_out_of_memory;
    const std::uint64_t levels = d.dwt_levels;
    for (std::uint64_t p = 0; p < d.num_planes; ++p)
        for (std::uint64_t level = 0; level < levels; ++level)
            SQZ_idwt_level(
                context.planes[p].plane_coefficients, SQZ_level_size(d.width, levels, level),
                SQZ_level_size(d.height, levels, level), d.width << (levels - 1 - level), scratch);
    std::free(scratch);
    return SQZ_ok;
}

} // namespace ocrin
