#pragma once

#include "dsp/iir_filter.h"

#include <span>

// The way up to twice the sample rate and back, for `float` or for stereo `Float2` samples. The
// round trip has unity gain and takes about 1.8 samples at low frequencies. Nothing allocates.

namespace halvex {

/// Repeats every sample and smooths the steps. It is the same at every sample rate.
template <class Sample = float>
class IIRUpsampler2x {
public:
    void initialize() noexcept {
        constexpr double doubledRate = 1; // the cutoffs are fractions of it
        filterOrder2.initialize({IIRType::lowPass, IIRDesign::chebyshev1, 2, 0.2625f, 1.0f},
                                doubledRate);
        filterOrder1.initialize({IIRType::lowPass, IIRDesign::chebyshev1, 1, 0.4f, 2.0f},
                                doubledRate);
    }

    void clear() noexcept {
        filterOrder2.clear();
        filterOrder1.clear();
    }

    SamplePair<Sample> nextSample(Sample x) noexcept {
        const auto [first, second] = filterOrder2.nextSampleTwice(x);
        return {filterOrder1.nextSample(first), filterOrder1.nextSample(second)};
    }

    /// `output` is twice as long as `input`, and apart from it.
    void nextBuffer(std::span<const Sample> input, std::span<Sample> output) noexcept {
        for (std::size_t i = 0; i < input.size(); ++i) {
            const auto [first, second] = nextSample(input[i]);
            output[2 * i] = first;
            output[2 * i + 1] = second;
        }
    }

private:
    IIRFilter<2, Sample> filterOrder2;
    IIRFilter<1, Sample> filterOrder1;
};

/// Low-passes a signal and keeps every other sample.
template <class Sample = float>
class Decimator2x {
public:
    void clear() noexcept { *this = {}; }

    Sample nextSample(SamplePair<Sample> input) noexcept {
        const Wide delayed = y1; // one more sample of delay brings the round trip close to two
        const Wide even = k1 * varno::widen(input.first);
        // Both feedback terms take y1, where a two-pole filter would give the second one y2. Saved
        // projects were mixed with this response.
        y1 = (2.0 * x1 + x2 + even) + (c1 + c2) * y1;
        x2 = even;
        x1 = k1 * varno::widen(input.second);
        return varno::narrow(delayed);
    }

private:
    using Wide = varno::Widened<Sample>;

    static constexpr double k1 = 0.3445081380659771;
    static constexpr double c1 = -0.3139684953;
    static constexpr double c2 = -0.064064057;

    Wide x1 = 0.0; // the last two inputs, times k1
    Wide x2 = 0.0;
    Wide y1 = 0.0;
};

} // namespace halvex
