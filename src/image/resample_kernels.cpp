/*
 * Computes the weights of several resampling filters as even functions of the distance `x`. Each
 * formula is written once as a private function, and the exported ones adapt it to the kernel
 * signature or blend two of them. The support functions return fixed distances.
 */
#include "image/resample_kernels.h"

#include <cfloat>
#include <cmath>

// The branches are written in the precision, and the order of operations, in which the weights
// were first computed, so that every resampled picture comes out bit for bit the same.

namespace ocrin {
namespace {

constexpr float pi = 3.1415927f;

/// For a = `twiceA` / 2.
template <int twiceA>
float lanczos(float x) {
    constexpr float a = twiceA * 0.5f;
    const float t = std::fabs(x);
    // At 0 the formula below would be 0 / 0; its limit there is 1.
    if (t <= FLT_MIN)
        return 1.0f;
    if (t >= a)
        return 0.0f;
    const float p = t * pi;
    // Dividing by 2 or by 4 is the same as multiplying by 0.5 or 0.25.
    return std::sin(p / a) * (std::sin(p) * a) / (p * p);
}

// The pieces meet: at 0.5 both give 0.5, and at 1.5 the second reaches 0.
float mk2013(float x) {
    const float t = std::fabs(x);
    if (t < 0.5f)
        return 0.75f - x * x;
    if (t < 1.5f) {
        const double d = double{t} - 1.5;
        return static_cast<float>(0.5 * (d * d));
    }
    return 0.0f;
}

float mks2013(float x) {
    const double t = std::fabs(x);
    if (t <= FLT_MIN)
        return 1.0625f;
    if (t < 0.5)
        return static_cast<float>(-7 * t * t * 0.25 + 1.0625);
    if (t < 1.5) {
        // Squared in float and only then widened; using `t * t` in double would round differently.
        const float squared = x * x;
        return static_cast<float>((4 * double{squared} - 11 * t + 7) * 0.25);
    }
    if (t < 2.5) {
        const double d = t - 2.5;
        return static_cast<float>(-0.125 * (d * d));
    }
    return 0.0f;
}

// Neighbouring pieces agree at each half-integer bound up to rounding: at 1.5 both give -14.5 /
// 144, at 2.5 both give 2.5 / 144, and at 4.5 the last one reaches 0.
float mks2021(float x) {
    const float t = std::fabs(x);
    const float squared = x * x;
    if (t < 0.5f)
        return squared * -1.6597222f + 1.0017362f;
    if (t < 1.5f)
        return (squared * 140 + t * -379 + 239) / 144;
    if (t < 2.5f)
        return (squared * 24 + t * -113 + 130) / -144;
    if (t < 3.5f)
        return (squared * 4 + t * -27 + 45) / 144;
    if (t < 4.5f)
        return (squared * 4 + t * -36 + 81) / -1152;
    return 0.0f;
}

} // namespace

float filterLanczos2(float x, float, void*) {
    return lanczos<4>(x);
}

// The template argument is twice the extent, so 5 stands for a = 2.5.
float filterLanczos2_5(float x, float, void*) {
    return lanczos<5>(x);
}

float filterLanczos3(float x, float, void*) {
    return lanczos<6>(x);
}

float filterLanczos4(float x, float, void*) {
    return lanczos<8>(x);
}

float filterMK2013(float x, float, void*) {
    return mk2013(x);
}

float filterMKS2013(float x, float, void*) {
    return mks2013(x);
}

float filterMKS2013HS(float x, float, void*) {
    // At 0 this gives 0.86 x 1.0625 + 0.14 x 0.75 = 1.01875; beyond 1.5 only the sharp kernel
    // contributes.
    return 0.86f * mks2013(x) + 0.14f * mk2013(x);
}

float filterMKS2021(float x, float, void*) {
    return mks2021(x);
}

float supportTwo(float, void*) {
    return 2.0f;
}

// Supports are whole numbers, so a kernel of extent 2.5 needs 3 and simply weighs 0 over the last
// half pixel.
float supportThree(float, void*) {
    return 3.0f;
}

float supportFour(float, void*) {
    return 4.0f;
}

float supportFive(float, void*) {
    return 5.0f;
}

} // namespace ocrin
