#pragma once

#include "core/simd.h"
#include "dsp/iir_design.h"

#include <array>
#include <span>

namespace halvex {

/// Two samples in a row.
template <class Sample>
struct SamplePair {
    Sample first;
    Sample second;
};

/// The memory of one second-order section. Its samples are `float`, or `Float2` for two channels
/// at the price of one; the recursion itself runs in double precision.
template <class Sample>
class BiquadSection {
public:
    Sample nextSample(const BiquadCoefficients& c, Sample input) noexcept {
        const Wide x = varno::widen(input);
        // The newest output comes in last, since waiting for it is what takes the time.
        const Wide y = (c.b1 * x1 + c.b2 * x2 + c.b0 * x - c.a2 * y2) - c.a1 * y1;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return varno::narrow(y);
    }

    /// Two steps on one input, for a section that gets all of its input that way: then x2 is x1,
    /// and two of the three taps merge.
    SamplePair<Sample> nextSampleTwice(const BiquadCoefficients& c, Sample input) noexcept {
        const Wide x = varno::widen(input);
        y2 = ((c.b1 + c.b2) * x1 + c.b0 * x - c.a2 * y2) - c.a1 * y1;
        y1 = (c.b2 * x1 + (c.b0 + c.b1) * x - c.a2 * y1) - c.a1 * y2;
        x1 = x;
        return {varno::narrow(y2), varno::narrow(y1)};
    }

    /// Half the work of `nextSample`, for coefficients whose b2 and a2 are 0.
    Sample nextSampleFirstOrder(const BiquadCoefficients& c, Sample input) noexcept {
        const Wide x = varno::widen(input);
        y1 = c.b1 * x1 + c.b0 * x - c.a1 * y1;
        x1 = x;
        return varno::narrow(y1);
    }

private:
    using Wide = varno::Widened<Sample>;

    Wide x1 = 0.0;
    Wide x2 = 0.0;
    Wide y1 = 0.0;
    Wide y2 = 0.0;
};

/// A filter of up to `maxOrder`, as a cascade of sections. It never allocates.
template <int maxOrder, class Sample = float>
class IIRFilter {
public:
    /// Designs the filter and clears it.
    void initialize(const IIRDescriptor& descriptor, double sampleRate) noexcept {
        const IIRLayout prototype = generateSPlaneHalfBandLowPass(
            descriptor.design, descriptor.order, descriptor.passBandRippleDb,
            descriptor.stopBandAttenuationDb);
        generateCoefficients(poleFilterTransform(prototype, descriptor, sampleRate));
        clear();
    }

    /// Takes a z-plane layout. The filter's memory stays as it is.
    void generateCoefficients(const IIRLayout& layout) noexcept {
        coefficients = {};
        numSections = layoutToSections(layout, coefficients);
    }

    void clear() noexcept { states = {}; }

    std::span<const BiquadCoefficients> sections() const noexcept {
        return std::span(coefficients).first(numSections);
    }

    /// `frequency` is in cycles per sample.
    std::complex<double> response(double frequency) const noexcept {
        return cascadeResponse(sections(), frequency);
    }

    Sample nextSample(Sample x) noexcept {
        if constexpr (maxOrder == 1)
            return states[0].nextSampleFirstOrder(coefficients[0], x);
        for (int i = 0; i < maxSections; ++i)
            x = states[i].nextSample(coefficients[i], x);
        return x;
    }

    /// See `BiquadSection::nextSampleTwice`.
    SamplePair<Sample> nextSampleTwice(Sample x) noexcept {
        static_assert(maxSections == 1);
        return states[0].nextSampleTwice(coefficients[0], x);
    }

    /// Filters `buffer` in place.
    void nextBuffer(std::span<Sample> buffer) noexcept {
        for (Sample& x : buffer)
            x = nextSample(x);
    }

private:
    static constexpr int maxSections = (maxOrder + 1) / 2;

    int numSections = 0; // those beyond it pass their input on
    std::array<BiquadCoefficients, maxSections> coefficients{};
    std::array<BiquadSection<Sample>, maxSections> states{};
};

} // namespace halvex
