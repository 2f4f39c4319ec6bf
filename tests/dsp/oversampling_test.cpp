/*
 * Checks the upsampler against a sample-and-hold followed by two ordinary filters, then sends an
 * impulse through upsampler and decimator and reads gain and delay from the Fourier sum of the
 * result.
 */
#include "dsp/oversampling.h"

#include "support/signals.h"

#include <gtest/gtest.h>

#include <numbers>

namespace halvex {
namespace {

using test::Signal;

TEST(Oversampling, UpsamplingIsAHoldThroughItsTwoFilters) {
    const Signal input = test::noise(500);
    Signal expected;
    for (const float x : input)
        expected.insert(expected.end(), 2, x);
    // Designed at a rate of 1, so the cutoffs are fractions of the doubled rate. The second filter
    // works on the output of the first.
    for (const IIRDescriptor d :
         {IIRDescriptor{IIRType::lowPass, IIRDesign::chebyshev1, 2, 0.2625f, 1},
          {IIRType::lowPass, IIRDesign::chebyshev1, 1, 0.4f, 2}}) {
        IIRFilter<2> filter;
        filter.initialize(d, 1);
        filter.nextBuffer(expected);
    }

    IIRUpsampler2x upsampler;
    Signal output(1000);
    for (int round = 0; round < 2; ++round) { // the second one starts from a used state
        upsampler.initialize();
        upsampler.nextBuffer(input, output);
        EXPECT_LT(test::errorDb(output, expected), -130);
    }
}

TEST(Oversampling, TheRoundTripIsNearlyFlatAndNearlyTwoSamplesLate) {
    IIRUpsampler2x upsampler;
    Decimator2x decimator;
    upsampler.initialize();
    Signal impulseResponse(100);
    for (int n = 0; n < 100; ++n)
        impulseResponse[n] = decimator.nextSample(upsampler.nextSample(n == 0 ? 1 : 0));

    const auto responseAt = [&](double cycles) {
        std::complex<double> sum;
        // The frequency is in cycles per sample of the original rate, so 0.5 would be its Nyquist
        // frequency.
        for (int n = 0; n < 100; ++n)
            sum += std::polar(1.0, -2 * std::numbers::pi * cycles * n) * double{impulseResponse[n]};
        return sum;
    };
    const struct {
        double cycles, db, tolerance;
    } rows[] = {{0, 0, 1e-5}, {0.1, 0.25, 0.25}, {0.3, 0.5, 0.1}, {0.45, -0.7, 0.1}};
    for (const auto& row : rows)
        EXPECT_NEAR(test::toDb(std::abs(responseAt(row.cycles))), row.db, row.tolerance);
    // Phase delay in samples. At 0.01 cycles a delay of 1.8 turns the phase by only 0.113 radians,
    // far from where arg wraps.
    EXPECT_NEAR(-std::arg(responseAt(0.01)) / (2 * std::numbers::pi * 0.01), 1.8, 0.05);
}

} // namespace
} // namespace halvex
