#pragma once

#include "core/simd.h"

#include <cmath>
#include <cstddef>
#include <numbers>

namespace varno {

/// One complex number, or with `Float4` four of them side by side.
template <class T>
struct Complex {
    T re;
    T im;

    friend Complex operator+(Complex a, Complex b) noexcept { return {a.re + b.re, a.im + b.im}; }
    friend Complex operator-(Complex a, Complex b) noexcept { return {a.re - b.re, a.im - b.im}; }

    friend Complex operator*(Complex a, Complex b) noexcept {
        return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
    }
};

inline Complex<float> laneOf(const Complex<Float4>& x, int lane) noexcept {
    return {x.re[lane], x.im[lane]};
}

template <class T>
inline constexpr int lanesOf = sizeof(T) / sizeof(float);

template <class T>
T loadAs(const float* source) noexcept {
    if constexpr (lanesOf<T> == 1)
        return *source;
    else
        return T::load(source);
}

/// Borrows a complex signal that is kept as one array of real parts and one of imaginary parts.
/// In that form four neighbouring points fill two vectors without any shuffling.
struct SplitComplex {
    float* re;
    float* im;

    SplitComplex operator+(std::ptrdiff_t offset) const noexcept {
        return {re + offset, im + offset};
    }

    template <class T>
    Complex<T> load(std::ptrdiff_t index) const noexcept {
        return {loadAs<T>(re + index), loadAs<T>(im + index)};
    }

    void store(std::ptrdiff_t index, Complex<float> value) const noexcept {
        re[index] = value.re;
        im[index] = value.im;
    }

    void store(std::ptrdiff_t index, Complex<Float4> value) const noexcept {
        value.re.store(re + index);
        value.im.store(im + index);
    }
};

/// e^(-2 pi i k / n) for four values of k: `first`, `first` + `step` and so on.
inline Complex<Float4> twiddles(int n, int first, int step) noexcept {
    float re[4];
    float im[4];
    for (int lane = 0; lane < 4; ++lane) {
        const double angle = -2 * std::numbers::pi * (first + lane * step) / n;
        re[lane] = static_cast<float>(std::cos(angle));
        im[lane] = static_cast<float>(std::sin(angle));
    }
    return {Float4::load(re), Float4::load(im)};
}

} // namespace varno
