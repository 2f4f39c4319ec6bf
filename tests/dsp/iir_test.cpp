/*
 * Compares filter designs with fixed coefficients, with closed-form responses and with what the
 * running filter does to a sine. Most tests get their filter from `designed` and ask it for its
 * complex response, whose argument is in cycles per sample, hence the divisions by the rate. The
 * Bessel prototypes are checked earlier in the chain, as poles in the s-plane.
 */
#include "dsp/iir_filter.h"

#include "support/signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace halvex {
namespace {

using enum IIRType;
using enum IIRDesign;

IIRFilter<maxIIROrder> designed(const IIRDescriptor& descriptor, double sampleRate) {
    IIRFilter<maxIIROrder> filter;
    filter.initialize(descriptor, sampleRate);
    return filter;
}

TEST(IIRDesign, GivesTheCoefficientsThatTheEffectSoundsBy) {
    const struct {
        IIRDescriptor descriptor;
        double sampleRate;
        BiquadCoefficients expected;
    } cases[] = {
        {{lowPass, bessel, 2, 25}, 44100, {9.4645e-6, 1.8929e-5, 9.4645e-6, -1.9893333, 0.9893712}},
        {{lowPass, bessel, 2, 25}, 48000, {7.9925e-6, 1.5985e-5, 7.9925e-6, -1.9901986, 0.9902306}},
        {{lowPass, chebyshev1, 2, 0.2625f, 1},
         1,
         {0.3709978, 0.7419957, 0.3709978, 0.1669138, 0.3170775}},
        {{lowPass, chebyshev1, 1, 0.4f, 2}, 1, {0.7018272, 0.7018272, 0, 0.4036545, 0}},
    };
    // The tolerances for b1 and b2 also follow b0, because b2 is 0 in the first-order row and
    // would allow no error at all. The feedback terms need an absolute 1e-7: in the first row 1 +
    // a1 + a2 is only 3.79e-5, so an error of that size already moves the gain at DC by about 0.3
    // %.
    for (const auto& [descriptor, sampleRate, expected] : cases) {
        const auto filter = designed(descriptor, sampleRate);
        ASSERT_EQ(filter.sections().size(), 1u);
        const BiquadCoefficients& c = filter.sections()[0];
        EXPECT_NEAR(c.b0, expected.b0, 1e-5 * expected.b0);
        EXPECT_NEAR(c.b1, expected.b1, 1e-5 * expected.b0);
        EXPECT_NEAR(c.b2, expected.b2, 1e-5 * expected.b0);
        EXPECT_NEAR(c.a1, expected.a1, 1e-7);
        EXPECT_NEAR(c.a2, expected.a2, 1e-7);
    }
}

// The cosine form holds up to 1, beyond which acos has no real value and the hyperbolic form takes
// over. For example, order 2 at x = 2 gives 2 * 4 - 1 = 7. `x` must not be below -1; the callers
// pass positive ratios.
double chebyshevPolynomial(int order, double x) {
    return x <= 1 ? std::cos(order * std::acos(x)) : std::cosh(order * std::acosh(x));
}

/// The textbook's power response at `w` times the cutoff, relative to that at 0.
double analogPower(const IIRDescriptor& d, double w) {
    if (d.design == butterworth)
        return 1 / (1 + std::pow(w, 2 * d.order));
    if (d.design == chebyshev1) { // of even order
        // An even-order polynomial squares to 1 at w = 0, so the factor 1 + ripple on top makes
        // the response 1 there. With 1 dB, ripple is 0.2589 and the pass band swings between 0 and
        // +1 dB.
        const double ripple = std::pow(10, d.passBandRippleDb / 10) - 1;
        return (1 + ripple) / (1 + ripple * std::pow(chebyshevPolynomial(d.order, w), 2));
    }
    // The polynomial is 1 at w = 1, so the cutoff is where the full attenuation is first reached:
    // 40 dB gives 9999 here and a power of 1/10000 there.
    const double attenuation = std::pow(10, d.stopBandAttenuationDb / 10) - 1;
    return 1 / (1 + attenuation / std::pow(chebyshevPolynomial(d.order, 1 / w), 2));
}

TEST(IIRDesign, BilinearDesignsHaveTheTextbookResponse) {
    constexpr double rate = 48000;
    const IIRDescriptor shapes[] = {
        {lowPass, butterworth, 1, 3000},       {lowPass, butterworth, 2, 3000},
        {lowPass, butterworth, 7, 3000},       {lowPass, chebyshev1, 2, 3000, 1},
        {lowPass, chebyshev1, 8, 3000, 0.5f},  {lowPass, chebyshev2, 4, 3000, 0, 40},
        {lowPass, chebyshev2, 5, 3000, 0, 60},
    };
    // The bilinear transform bends the frequency axis by this tangent, so ratios to the cutoff
    // must be taken after it. At 1000 Hz with a cutoff of 3000 Hz, w is 0.0655 / 0.1989 = 0.329
    // for the low pass and its inverse, 3.04, for the high pass.
    const auto warped = [](double hz) { return std::tan(std::numbers::pi * hz / rate); };
    for (IIRDescriptor d : shapes) {
        for (const IIRType type : {lowPass, highPass}) {
            d.type = type;
            const auto filter = designed(d, rate);
            for (const double hz : {100, 1000, 2500, 3000, 4000, 12000, 20000}) {
                const double w =
                    std::pow(warped(hz) / warped(d.cutoffHz), type == lowPass ? 1 : -1);
                EXPECT_NEAR(10 * std::log10(std::norm(filter.response(hz / rate))),
                            10 * std::log10(analogPower(d, w)), 0.001)
                    << "design " << static_cast<int>(d.design) << ", order " << d.order << ", "
                    << hz << " Hz";
            }
        }
    }
}

TEST(IIRDesign, BesselPrototypesDelayByOneSecondAcrossThePassBand) {
    for (int order = 2; order <= maxIIROrder; ++order) {
        const IIRLayout layout = generateSPlaneHalfBandLowPass(bessel, order, 0, 0);
        ASSERT_EQ(layout.numPoles, order);
        for (const double w : {0.0, 0.1 * order}) {
            double delay = 0;
            // Each pole adds -Re(p) / |p - jw|² to the group delay. The second-order pair -1.5 ±
            // 0.866j has |p|² = 3 and so gives 0.5 + 0.5 = 1 second at w = 0.
            for (const std::complex<double> pole : std::span(layout.poles).first(order))
                delay -= pole.real() / std::norm(pole - std::complex(0.0, w));
            EXPECT_NEAR(delay, 1, 3e-4) << "order " << order;
        }
    }
}

TEST(IIRDesign, ABesselHighPassBlocksDcAndPassesTheTop) {
    const auto filter = designed({highPass, bessel, 2, 12000}, 48000);
    EXPECT_NEAR(std::abs(filter.response(0)), 0, 1e-12);
    EXPECT_NEAR(std::abs(filter.response(0.5)), 1, 1e-12);
}

TEST(IIRFilter, TreatsASineAsItsResponseSays) {
    constexpr double rate = 48000;
    auto filter = designed({lowPass, chebyshev2, 5, 6000, 0, 30}, rate);
    for (const double hz : {500, 5000, 9000}) {
        const std::complex<double> response = filter.response(hz / rate);
        const test::Signal expected = test::scaled(test::sine(hz, rate, 2000, std::arg(response)),
                                                   static_cast<float>(std::abs(response)));
        test::Signal signal = test::sine(hz, rate, 2000);
        filter.nextBuffer(signal);
        // The filter runs on from the previous tone, so only the last 500 samples count, after
        // 1500 in which the old tone and the onset die away.
        EXPECT_LT(test::errorDb(std::span(signal).last(500), std::span(expected).last(500)), -90);
    }
}

} // namespace
} // namespace halvex
