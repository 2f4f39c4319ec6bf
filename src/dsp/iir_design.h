#pragma once

#include <array>
#include <complex>
#include <limits>
#include <span>

// A filter is designed in three steps: an analog low-pass prototype, its transform to the z-plane,
// and the pairing of poles and zeros into second-order sections. None of them allocates.

namespace halvex {

enum class IIRType { lowPass, highPass };

enum class IIRDesign { butterworth, bessel, chebyshev1, chebyshev2 };

inline constexpr int maxIIROrder = 8;

struct IIRDescriptor {
    IIRType type;
    IIRDesign design;
    int order;      ///< up to `maxIIROrder`; at least 2 for `bessel`
    float cutoffHz; ///< or a fraction of the sample rate, if that is given as 1
    float passBandRippleDb = std::numeric_limits<float>::quiet_NaN();      ///< for `chebyshev1`
    float stopBandAttenuationDb = std::numeric_limits<float>::quiet_NaN(); ///< for `chebyshev2`
};

/// A filter's poles and zeros. Conjugates are neighbours, and a lone real one comes last.
struct IIRLayout {
    int numZeros = 0;
    int numPoles = 0;
    double normalGain = 1; ///< the gain wanted at `normalW`
    double normalW = 0;    ///< radians per sample
    std::array<std::complex<double>, maxIIROrder> poles;
    std::array<std::complex<double>, maxIIROrder> zeros;
};

/// (b0 + b1 / z + b2 / z^2) / (1 + a1 / z + a2 / z^2)
struct BiquadCoefficients {
    double b0 = 1;
    double b1 = 0;
    double b2 = 0;
    double a1 = 0;
    double a2 = 0;
};

/// The analog prototype, for a cutoff of one radian per second.
IIRLayout generateSPlaneHalfBandLowPass(IIRDesign design, int order, float passBandRippleDb,
                                        float stopBandAttenuationDb) noexcept;

/// Moves a prototype to the z-plane: a Bessel design by the matched z-transform, which keeps its
/// even delay, and the others by the pre-warped bilinear transform.
IIRLayout poleFilterTransform(const IIRLayout& prototype, const IIRDescriptor& descriptor,
                              double sampleRate) noexcept;

/// Pairs a z-plane layout into sections with the layout's gain, and returns how many it filled.
int layoutToSections(const IIRLayout& layout, std::span<BiquadCoefficients> sections) noexcept;

/// The response of a cascade at `frequency`, in cycles per sample.
std::complex<double> cascadeResponse(std::span<const BiquadCoefficients> sections,
                                     double frequency) noexcept;

} // namespace halvex
