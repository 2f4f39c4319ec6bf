#pragma once

#include "core/simd.h"
#include "dsp/gain_smoother.h"
#include "dsp/oversampling.h"

#include <array>
#include <span>

namespace velmora {

/// How long a change of the output or dry level takes to be heard, as a time constant.
inline constexpr float levelGlideSeconds = 0.04f;

/// Applies a gain curve and the output level to a stereo signal, at twice the sample rate so that
/// the product's sidebands do not fold back. Audio thread only, and it never allocates.
class OversampledGain {
public:
    static constexpr int maxFrames = 512;

    void initialize(float sampleRate) noexcept;
    void clear() noexcept;

    /// Works in place. `outputLevel` is linear, and is glided to.
    void nextBuffer(std::span<float> left, std::span<float> right, std::span<const float> gain,
                    float outputLevel) noexcept;

private:
    halvex::IIRUpsampler2x<varno::Float2> upsampler;
    halvex::IIRUpsampler2x<float> gainUpsampler;
    halvex::GainSmoother outputGain;
    halvex::Decimator2x<varno::Float2> decimator;

    std::array<halvex::SamplePair<varno::Float2>, maxFrames> wet2x;
    std::array<halvex::SamplePair<float>, maxFrames> gain2x;
};

} // namespace velmora
