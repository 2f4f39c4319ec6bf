#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>

#include <emmintrin.h>

// The project's one wrapper around SSE2. Every operation rounds exactly as its scalar counterpart
// does, lane by lane, and loads and stores need no alignment.

namespace varno {

/// Four floats. A plain `float` converts to four copies of itself.
struct Float4 {
    __m128 v;

    Float4() = default;
    Float4(__m128 lanes) noexcept : v(lanes) {}
    Float4(float all) noexcept : v(_mm_set1_ps(all)) {}
    Float4(float a, float b, float c, float d) noexcept : v(_mm_setr_ps(a, b, c, d)) {}

    static Float4 load(const float* source) noexcept { return _mm_loadu_ps(source); }
    void store(float* destination) const noexcept { _mm_storeu_ps(destination, v); }

    float operator[](int lane) const noexcept { return v[lane]; }

    friend Float4 operator+(Float4 a, Float4 b) noexcept { return _mm_add_ps(a.v, b.v); }
    friend Float4 operator-(Float4 a, Float4 b) noexcept { return _mm_sub_ps(a.v, b.v); }
    friend Float4 operator*(Float4 a, Float4 b) noexcept { return _mm_mul_ps(a.v, b.v); }
    friend Float4 operator/(Float4 a, Float4 b) noexcept { return _mm_div_ps(a.v, b.v); }
    Float4& operator+=(Float4 other) noexcept { return *this = *this + other; }
};

/// (a[i], a[j], b[k], b[l])
template <int i, int j, int k, int l>
Float4 shuffle(Float4 a, Float4 b) noexcept {
    return _mm_shuffle_ps(a.v, b.v, _MM_SHUFFLE(l, k, j, i));
}

inline Float4 reversed(Float4 a) noexcept {
    return shuffle<3, 2, 1, 0>(a, a);
}

/// (a[0], b[0], a[1], b[1])
inline Float4 zipLow(Float4 a, Float4 b) noexcept {
    return _mm_unpacklo_ps(a.v, b.v);
}

/// Turns the rows of a 4 x 4 matrix into its columns.
inline void transpose(Float4& a, Float4& b, Float4& c, Float4& d) noexcept {
    _MM_TRANSPOSE4_PS(a.v, b.v, c.v, d.v);
}

inline float sumOfLanes(Float4 a) noexcept {
    return (a[0] + a[2]) + (a[1] + a[3]);
}

/// A NaN in `x` passes through.
inline Float4 clamp(Float4 x, Float4 low, Float4 high) noexcept {
    return _mm_max_ps(low.v, _mm_min_ps(high.v, x.v));
}

/// A NaN in `a` gives `b`.
inline Float4 min(Float4 a, Float4 b) noexcept {
    return _mm_min_ps(a.v, b.v);
}

/// A NaN in `a` gives `b`.
inline Float4 max(Float4 a, Float4 b) noexcept {
    return _mm_max_ps(a.v, b.v);
}

/// 1 / sqrt(x) to about 12 bits. The low bits differ between processor makers, never between runs.
inline Float4 rsqrtEstimate(Float4 x) noexcept {
    return _mm_rsqrt_ps(x.v);
}

/// The natural logarithm of a positive normal number, within two units in the last place.
inline Float4 log(Float4 x) noexcept {
    constexpr float ln2High = 0.693359375f; // as in `exp`
    constexpr float ln2Low = -2.12194440e-4f;
    constexpr int sqrtHalfBits = 0x3F3504F3;
    constexpr int significandMask = 0x007FFFFF;
    constexpr int significandBits = 23;

    // x = m 2^e with m in [sqrt(1/2), sqrt(2)), so that u below stays under 0.172.
    const __m128i shifted = _mm_sub_epi32(_mm_castps_si128(x.v), _mm_set1_epi32(sqrtHalfBits));
    const Float4 e = _mm_cvtepi32_ps(_mm_srai_epi32(shifted, significandBits));
    const Float4 m = _mm_castsi128_ps(_mm_add_epi32(
        _mm_and_si128(shifted, _mm_set1_epi32(significandMask)), _mm_set1_epi32(sqrtHalfBits)));

    // ln m = 2 atanh(u) with u = (m - 1) / (m + 1); the series ends where its terms drop below
    // a float's precision.
    const Float4 u = (m - 1.0f) / (m + 1.0f);
    const Float4 u2 = u * u;
    Float4 series = 1.0f / 9;
    for (const float coefficient : {1.0f / 7, 1.0f / 5, 1.0f / 3, 1.0f})
        series = series * u2 + coefficient;
    return (e * ln2Low + (u + u) * series) + e * ln2High;
}

/// e^x within one unit in the last place. It is 0 from about -87.7 down, stops growing just short
/// of the largest float, and passes a NaN through.
inline Float4 exp(Float4 x) noexcept {
    constexpr float log2e = 1.44269504f;
    constexpr float ln2High = 0.693359375f; // has so few bits that its multiples are exact
    constexpr float ln2Low = -2.12194440e-4f;
    constexpr int exponentBias = 127;
    constexpr int significandBits = 23;

    // e^x = 2^n e^r, with r small enough for a short Taylor series.
    x = clamp(x, -88.0f, 88.376f);
    const __m128i exponent = _mm_cvtps_epi32((x * log2e).v);
    const Float4 n = _mm_cvtepi32_ps(exponent);
    const Float4 r = (x - n * ln2High) - n * ln2Low;

    Float4 series = 1.0f / 5040;
    for (const float coefficient : {1.0f / 720, 1.0f / 120, 1.0f / 24, 1.0f / 6, 1.0f / 2})
        series = series * r + coefficient;

    const __m128i biased = _mm_add_epi32(exponent, _mm_set1_epi32(exponentBias));
    return (series * (r * r) + r + 1.0f) *
           _mm_castsi128_ps(_mm_slli_epi32(biased, significandBits));
}

/// Whether `expNearZero` serves for all four lanes.
inline bool isNearZero(Float4 x) noexcept {
    constexpr float reach = 1.0f / 64;
    return _mm_movemask_ps(_mm_cmplt_ps((x * x).v, _mm_set1_ps(reach * reach))) == 0b1111;
}

/// As exact as `exp` where `isNearZero`, for a third of the work.
inline Float4 expNearZero(Float4 x) noexcept {
    return (x * (1.0f / 6) + 0.5f) * (x * x) + x + 1.0f;
}

/// Replaces `values` by what `function` makes of them, four at a time, whatever their count.
template <class Function>
void transformByFours(std::span<float> values, Function function) noexcept {
    std::size_t i = 0;
    for (; i + 4 <= values.size(); i += 4)
        function(Float4::load(&values[i])).store(&values[i]);
    if (const std::span<float> rest = values.subspan(i); !rest.empty()) {
        std::array<float, 4> padded{};
        std::copy(rest.begin(), rest.end(), padded.begin());
        function(Float4::load(padded.data())).store(padded.data());
        std::copy_n(padded.begin(), rest.size(), rest.begin());
    }
}

/// Two floats: one stereo frame. The register's upper half is unused.
struct Float2 {
    __m128 v;

    Float2() = default;
    Float2(__m128 lanes) noexcept : v(lanes) {}
    Float2(float a, float b) noexcept : v(_mm_setr_ps(a, b, 0, 0)) {}

    float operator[](int lane) const noexcept { return v[lane]; }

    friend Float2 operator*(Float2 a, float b) noexcept { return _mm_mul_ps(a.v, _mm_set1_ps(b)); }
};

/// Two doubles. A plain `double` converts to two copies of itself.
struct Double2 {
    __m128d v;

    Double2() = default;
    Double2(__m128d lanes) noexcept : v(lanes) {}
    Double2(double both) noexcept : v(_mm_set1_pd(both)) {}

    friend Double2 operator+(Double2 a, Double2 b) noexcept { return _mm_add_pd(a.v, b.v); }
    friend Double2 operator-(Double2 a, Double2 b) noexcept { return _mm_sub_pd(a.v, b.v); }
    friend Double2 operator*(Double2 a, Double2 b) noexcept { return _mm_mul_pd(a.v, b.v); }
};

// With these, one template filters a `float` or a `Float2` in double precision.

inline double widen(float x) noexcept {
    return x;
}

inline Double2 widen(Float2 x) noexcept {
    return _mm_cvtps_pd(x.v);
}

inline float narrow(double x) noexcept {
    return static_cast<float>(x);
}

inline Float2 narrow(Double2 x) noexcept {
    return _mm_cvtpd_ps(x.v);
}

template <class Sample>
using Widened = decltype(widen(Sample{}));

} // namespace varno
