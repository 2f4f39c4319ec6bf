/*
 * Turns a filter specification into second-order sections in three steps that hand an `IIRLayout`
 * on. A prototype's poles and finite zeros are computed in the s-plane, `mapRoots` carries them to
 * the z-plane and evens out their number, and `layoutToSections` pairs neighbours and sets the
 * gain from the response it measures with `cascadeResponse`. The steps share one rule of order,
 * which the pairing relies on: conjugates sit side by side and a lone real root comes last.
 */
#include "dsp/iir_design.h"

#include "core/fatal.h"

#include <cmath>
#include <numbers>

namespace halvex {
namespace {

using Root = std::complex<double>;
using std::numbers::pi;

// A marker that `mapRoots` finds by equality and replaces. It must not reach the transform
// formulas, where infinity over infinity gives NaN.
constexpr Root rootAtInfinity = std::numeric_limits<double>::infinity();

/// The roots of the reverse Bessel polynomials, by order from 2 up: one of each conjugate pair,
/// then the real one.
constexpr Root besselPoles[][maxIIROrder / 2] = {
    {{-1.5, 0.866}},
    {{-1.839, 1.7543}, {-2.3222}},
    {{-2.1039, 2.6575}, {-2.8961, 0.8672}},
    {{-2.3247, 3.571}, {-3.352, 1.7427}, {-3.6467}},
    {{-2.5158, 4.4927}, {-3.7357, 2.6263}, {-4.2484, 0.8675}},
    {{-2.6857, 5.4206}, {-4.0701, 3.5173}, {-4.7584, 1.7393}, {-4.9716}},
    {{-5.2049, 2.6162}, {-4.3683, 4.4146}, {-2.8388, 6.354}, {-5.5878, 0.8676}},
};

/// `pair(k)` gives one pole of each conjugate pair; an odd order ends with `realPole`.
template <class Pair>
IIRLayout allPoleLayout(int order, double realPole, Pair pair) noexcept {
    IIRLayout layout;
    for (int k = 0; k < order / 2; ++k) {
        const Root pole = pair(k);
        layout.poles[layout.numPoles++] = pole;
        layout.poles[layout.numPoles++] = std::conj(pole);
    }
    if (order % 2 == 1)
        layout.poles[layout.numPoles++] = realPole;
    return layout;
}

// `layoutToSections` reads a zero for each pole, so the counts have to match by then.
void padZeros(IIRLayout& layout, Root zero) noexcept {
    while (layout.numZeros < layout.numPoles)
        layout.zeros[layout.numZeros++] = zero;
}

IIRLayout butterworth(int order) noexcept {
    return allPoleLayout(order, -1, [order](int k) {
        // The angles lie between a quarter and half a turn, which keeps the poles in the stable
        // left half. Order 2 gives 135 degrees, or -0.707 + 0.707i, and its conjugate.
        return std::polar(1.0, pi * (2 * k + order + 1) / (2 * order));
    });
}

IIRLayout bessel(int order) noexcept {
    varno::require(order >= 2);
    const Root* poles = besselPoles[order - 2];
    // For order 5 the index is 2, the real entry -3.6467. For an even order it picks the real part
    // of a complex pole, which `allPoleLayout` ignores.
    return allPoleLayout(order, poles[(order - 1) / 2].real(), [poles](int k) { return poles[k]; });
}

// For example, 1 dB gives sqrt(1.2589 - 1), about 0.509.
double rippleFactor(float db) noexcept {
    return std::sqrt(std::pow(10.0, db / 10.0) - 1);
}

Root chebyshevPole(int order, int k, double mu) noexcept {
    // For k below order / 2 the angle stays between -90 and 0 degrees, so the cosine is positive
    // and the pole's real part negative. Order 2 has -45 degrees.
    const double theta = pi * (1 - order + 2 * k) / (2 * order);
    return {-std::sinh(mu) * std::cos(theta), std::cosh(mu) * std::sin(theta)};
}

IIRLayout chebyshev1(int order, float rippleDb) noexcept {
    const double mu = std::asinh(1 / rippleFactor(rippleDb)) / order;
    // The textbook's real pole is the reciprocal of this one. The upsampler's response, and with
    // it the sound of saved projects, rests on it being here.
    const double realPole = -1 / std::sinh(mu);
    IIRLayout layout =
        allPoleLayout(order, realPole, [=](int k) { return chebyshevPole(order, k, mu); });
    padZeros(layout, rootAtInfinity);
    return layout;
}

IIRLayout chebyshev2(int order, float attenuationDb) noexcept {
    const double mu = std::asinh(rippleFactor(attenuationDb)) / order;
    IIRLayout layout = allPoleLayout(order, -1 / std::sinh(mu), [=](int k) {
        const Root pole = chebyshevPole(order, k, mu);
        // Dividing by the squared magnitude gives the reciprocal of the conjugate: the distance
        // from the origin is inverted, while the angle, and so the stable side, is kept.
        return pole / std::norm(pole);
    });
    // These zeros on the imaginary axis make the notches of the stop band: order 3 has them at
    // about ±1.155i. Its middle zero would divide by a cosine of 0, so the loop stops short and
    // the padding puts it at infinity, next to the real pole.
    for (int k = 0; k < order / 2; ++k) {
        const Root zero(0, 1 / std::cos(pi * (2 * k + 1) / (2 * order)));
        layout.zeros[layout.numZeros++] = zero;
        layout.zeros[layout.numZeros++] = std::conj(zero);
    }
    padZeros(layout, rootAtInfinity);
    return layout;
}

// Sends s = 0 to 1 and the left half-plane into the unit circle. With `warp` = tan(pi * cutoff), s
// = i lands exactly on the cutoff's angle: a cutoff of 0.25 has a warp of 1 and gives i.
Root bilinear(Root s, double warp) noexcept {
    return (1.0 + warp * s) / (1.0 - warp * s);
}

// The minus sign turns the circle by half a turn, which moves the pass band from DC to the Nyquist
// frequency.
Root MZT_TransformHighpass(Root s, double k) noexcept {
    return -std::exp(s * k);
}

/// Maps every finite root. Those at infinity, listed or implied, land on `stopBandEdge`.
template <class Map>
IIRLayout mapRoots(IIRLayout layout, Root stopBandEdge, Map map) noexcept {
    for (const std::span<Root> roots : {std::span<Root>(layout.poles).first(layout.numPoles),
                                        std::span<Root>(layout.zeros).first(layout.numZeros)}) {
        for (Root& root : roots)
            root = root == rootAtInfinity ? stopBandEdge : map(root);
    }
    padZeros(layout, stopBandEdge);
    return layout;
}

/// 1 + c1 / z + c2 / z^2
struct Quadratic {
    double c1;
    double c2;
};

// A complex `first` implies that `second` is its conjugate, which is not checked. Two real zeros
// at -1 give 1 + 2 / z + 1 / z^2.
Quadratic withRoots(Root first, Root second) noexcept {
    if (first.imag() != 0)
        return {-2 * first.real(), std::norm(first)};
    return {-(first.real() + second.real()), first.real() * second.real()};
}

} // namespace

IIRLayout generateSPlaneHalfBandLowPass(IIRDesign design, int order, float passBandRippleDb,
                                        float stopBandAttenuationDb) noexcept {
    varno::require(order >= 0 && order <= maxIIROrder);
    switch (design) {
    case IIRDesign::butterworth:
        return butterworth(order);
    case IIRDesign::bessel:
        return bessel(order);
    case IIRDesign::chebyshev1:
        return chebyshev1(order, passBandRippleDb);
    case IIRDesign::chebyshev2:
        return chebyshev2(order, stopBandAttenuationDb);
    }
    return {};
}

IIRLayout poleFilterTransform(const IIRLayout& prototype, const IIRDescriptor& descriptor,
                              double sampleRate) noexcept {
    const double cutoff = descriptor.cutoffHz / sampleRate;
    // The cutoff has to stay below half the sample rate, where the tangent has its pole.
    const double warp = std::tan(pi * cutoff);
    const bool isMatched = descriptor.design == IIRDesign::bessel;

    switch (descriptor.type) {
    case IIRType::lowPass:
        return mapRoots(prototype, -1, [=](Root s) {
            return isMatched ? std::exp(s * (2 * pi * cutoff)) : bilinear(s, warp);
        });
    case IIRType::highPass: {
        IIRLayout layout = mapRoots(prototype, 1, [=](Root s) {
            // The negated form equals the low-pass mapping of 1 / s, but needs no division by s.
            return isMatched ? MZT_TransformHighpass(s, 1 / warp) : -bilinear(s, 1 / warp);
        });
        // The gain is set at Nyquist for a high-pass. At DC its zeros make the response 0, and the
        // gain would be a division by 0.
        layout.normalW = pi - prototype.normalW;
        return layout;
    }
    }
    varno::fatal();
}

int layoutToSections(const IIRLayout& layout, std::span<BiquadCoefficients> sections) noexcept {
    const int numSections = (layout.numPoles + 1) / 2;
    varno::require(numSections <= std::ssize(sections));
    if (numSections == 0)
        return 0;

    for (int i = 0; i + 1 < layout.numPoles; i += 2) {
        const Quadratic zeros = withRoots(layout.zeros[i], layout.zeros[i + 1]);
        const Quadratic poles = withRoots(layout.poles[i], layout.poles[i + 1]);
        sections[i / 2] = {1, zeros.c1, zeros.c2, poles.c1, poles.c2};
    }
    // Only an odd count has an even last index: of 3 poles, pole 2 goes to section 1. Its b2 and
    // a2 are 0, as `nextSampleFirstOrder` requires.
    if (const int last = layout.numPoles - 1; last % 2 == 0)
        sections[last / 2] = {-layout.zeros[last].real(), 1, 0, -layout.poles[last].real(), 0};

    const Root response = cascadeResponse(sections.first(numSections), layout.normalW / (2 * pi));
    // Responses multiply along the cascade, so scaling the first section alone scales the whole.
    const double gain = layout.normalGain / std::abs(response);
    sections[0].b0 *= gain;
    sections[0].b1 *= gain;
    sections[0].b2 *= gain;
    return numSections;
}

std::complex<double> cascadeResponse(std::span<const BiquadCoefficients> sections,
                                     double frequency) noexcept {
    // This is 1 / z on the unit circle: 1 at DC and -1 at Nyquist. An empty cascade responds with
    // 1.
    const Root delay = std::polar(1.0, -2 * pi * frequency);
    Root numerator = 1;
    Root denominator = 1;
    for (const BiquadCoefficients& c : sections) {
        numerator *= c.b0 + c.b1 * delay + c.b2 * delay * delay;
        denominator *= 1.0 + c.a1 * delay + c.a2 * delay * delay;
    }
    return numerator / denominator;
}

} // namespace halvex
