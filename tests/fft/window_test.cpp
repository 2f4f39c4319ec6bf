/*
 * Compares window samples with values worked out independently, and I0 with sums of its power
 * series. Near-equality serves for the general shapes, exact equality where the choice of
 * evaluation point shows only in the rounding.
 */
#include "fft/window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace varno {
namespace {

TEST(Window, HasTheKnownValuesAtItsEdgeFlankAndCentre) {
    using enum WindowType;
    using enum WindowAlignment;
    const double beta = 3 * std::numbers::pi;
    // The height is sqrt(1 - t * t) for t running from -1 to 1: 0 at the edge, sqrt(0.75) halfway
    // and 1 at the centre.
    const auto kaiserAt = [beta](double height) {
        return std::cyl_bessel_i(0, beta * height) / std::cyl_bessel_i(0, beta);
    };
    // The length of the expected list is also the window size. Hann over four points is periodic,
    // while its symmetric form needs five to reach zero at both ends. The raw type value 9 must
    // give ones, as rect does.
    const struct {
        WindowDesc desc;
        std::vector<double> expected;
    } cases[] = {
        {{hann, left}, {0, 0.5, 1, 0.5}},
        {{hann, right}, {0.5, 1, 0.5, 0}},
        {{hann, symmetric}, {0, 0.5, 1, 0.5, 0}},
        {{rect}, {1, 1, 1}},
        {{static_cast<WindowType>(9)}, {1, 1, 1}},
        {{bartlett}, {0, 0.4, 0.8, 0.8, 0.4}},
        {{hamming}, {0.08, 0.54, 1, 0.54}},
        {{nuttall}, {0, 0.211536, 1, 0.211536}},
        {{blackmanNuttall}, {0.0003628, 0.2269824, 1, 0.2269824}},
        {{blackmanHarris}, {0.00006, 0.21747, 1, 0.21747}},
        {{flatTop}, {0, -0.262, 4.636, -0.262}},
        {{kaiser, left, 3}, {kaiserAt(0), kaiserAt(std::sqrt(0.75)), 1, kaiserAt(std::sqrt(0.75))}},
    };
    for (const auto& [desc, expected] : cases) {
        const int size = static_cast<int>(expected.size());
        for (int n = 0; n < size; ++n)
            EXPECT_NEAR(evalWindow(desc, n, size), expected[n], 1e-12)
                << "type " << static_cast<int>(desc.type) << ", sample " << n;
    }
}

TEST(Window, RightAlignedTakesItsFirstSampleFromTheEndOfThePeriod) {
    // Equal to the second sample in theory, but not once the cosine is rounded.
    const double lastPoint =
        0.5 - 0.5 * std::cos(static_cast<double>(2 * std::numbers::pi_v<long double> * 3 / 4));
    // Sample 0 must be evaluated at three quarters of a turn, not at one quarter, and only an
    // exact comparison can tell the two apart.
    EXPECT_EQ(evalWindow({WindowType::hann, WindowAlignment::right}, 0, 4), lastPoint);
}

TEST(Window, BesselFunctionIsTheFirst33TermsOfItsSeriesEvenWhereMoreWouldCount) {
    // At zero the terms after the first vanish, so the result is exactly 1.
    EXPECT_EQ(I0(0), 1);
    EXPECT_DOUBLE_EQ(I0(1), 1.2660658777520082);
    // The first 33 terms summed exactly; the function itself is 5.894e24 here.
    EXPECT_NEAR(I0(60), 4.509163852982803e24, 1e-14 * 4.5e24);
}

} // namespace
} // namespace varno
