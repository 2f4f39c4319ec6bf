/*
 * Computes window samples one at a time, in double precision. evalWindow turns a sample index and
 * its alignment into a point k of a period, and evalWindowInternal evaluates the chosen shape
 * there: a straight line, a sum of cosines, or for Kaiser a ratio of two I0 values. Nothing is
 * cached between calls.
 */
#include "fft/window.h"

#include "core/fatal.h"

#include <array>
#include <cmath>
#include <initializer_list>
#include <numbers>

namespace varno {
namespace {

constexpr long double pi = std::numbers::pi_v<long double>;

constexpr int besselTerms = 33;

/// j! rounded once to the nearest double. Multiplying doubles up would round from 23! on.
constexpr std::array<double, besselTerms> factorials = [] {
    __extension__ using Exact = unsigned __int128; // holds 32!, which needs 118 bits
    std::array<double, besselTerms> table{};
    Exact factorial = 1;
    for (int j = 0; j < besselTerms; ++j) {
        factorial *= j > 0 ? j : 1;
        table[j] = static_cast<double>(factorial);
    }
    return table;
}();

// The amplitudes' signs alternate as cos(m * pi) does, so at the centre, x = pi, the terms add up:
// 0.5 + 0.5 = 1 for Hann.
double cosineSum(double x, std::initializer_list<double> amplitudes) noexcept {
    double sum = 0;
    int harmonic = 0;
    for (const double amplitude : amplitudes)
        sum += amplitude * std::cos(x * harmonic++);
    return sum;
}

double kaiser(float alpha, int k, int period) noexcept {
    const auto beta = static_cast<double>(pi * alpha);
    // Runs from -1 at k = 0 to 1 at k = period, which keeps the root real. The centre gives 1,
    // both ends 1 / I0(beta).
    const double fromCentre = 2.0 * k / period - 1;
    return I0(beta * std::sqrt(1 - fromCentre * fromCentre)) / I0(beta);
}

double evalWindowInternal(WindowDesc desc, int k, int period) noexcept {
    const auto x = static_cast<double>(2 * pi * k / period);
    const double centre = period / 2.0;
    switch (desc.type) {
    case WindowType::rect:
        break;
    case WindowType::bartlett:
        return 1 - std::abs(k - centre) / centre;
    case WindowType::hann:
        return cosineSum(x, {0.5, -0.5});
    case WindowType::hamming:
        return cosineSum(x, {0.54, -0.46});
    case WindowType::nuttall:
        return cosineSum(x, {0.355768, -0.487396, 0.144232, -0.012604});
    case WindowType::blackmanNuttall:
        return cosineSum(x, {0.3635819, -0.4891775, 0.1365995, -0.0106411});
    case WindowType::blackmanHarris:
        return cosineSum(x, {0.35875, -0.48829, 0.14128, -0.01168});
    case WindowType::flatTop:
        return cosineSum(x, {1, -1.93, 1.29, -0.388, 0.028});
    case WindowType::kaiser:
        return kaiser(desc.param, k, period);
    }
    return 1;
}

} // namespace

double evalWindow(WindowDesc desc, int n, int size) noexcept {
    switch (desc.alignment) {
    case WindowAlignment::left:
        return evalWindowInternal(desc, n, size);
    // The shapes are symmetric, so point size - 1 has the value of point 1. For size 8 the points
    // 7, 2, 3 .. 8 thus give the values of 1 .. 8.
    case WindowAlignment::right:
        // The period's last point stands in for its first, which this alignment leaves out.
        return evalWindowInternal(desc, n == 0 ? size - 1 : n + 1, size);
    // Sample size - 1 falls on the period's end; a size of 1 would divide by zero.
    case WindowAlignment::symmetric:
        return evalWindowInternal(desc, n, size - 1);
    }
    fatal();
}

/// Always the first 33 terms of its power series, which fall short for large arguments.
double I0(double x) noexcept {
    double sum = 1;
    double power = 1;
    for (int j = 1; j < besselTerms; ++j) {
        power *= x / 2;
        // Term j is ((x / 2)^j / j!)^2, squared only after the division. For x = 2 the sum runs 1
        // + 1 + 0.25 + 0.028 and so on, towards 2.2796.
        const double root = power / factorials[j];
        sum += root * root;
    }
    return sum;
}

} // namespace varno
