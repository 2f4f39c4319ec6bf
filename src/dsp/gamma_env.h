#pragma once

#include "core/simd.h"

#include <array>

namespace halvex {

/// A smoother with a nearly flat, gamma-shaped impulse response: a signed sum of four cascades of
/// four one-poles each. The cascades run side by side, one to a vector lane.
class GammaKernel {
public:
    /// Sets the length of the response. The state stays as it is.
    void calcMults(double sampleRate, double seconds) noexcept;

    /// Continues as if the input had always been `value`.
    void settleAt(float value) noexcept {
        stages.fill(value);
        z = value;
    }

    float nextSample(float x) noexcept {
        using varno::Float4;

        // Lane 0 takes the input. It feeds lane 3 and, through z, lane 1, which feeds lane 2.
        Float4& last = stages.back();
        const Float4 inputs = varno::shuffle<0, 1, 1, 0>(zipLow(Float4(x), z), last);
        z += (last[0] - z) * zMult;

        // Each stage moves towards the new value of the one before it. Adding that one's step to
        // the old gap gets there without waiting for the new value itself.
        Float4 step = (inputs - stages[0]) * mults;
        for (std::size_t i = 1; i < stages.size(); ++i) {
            const Float4 gap = stages[i - 1] - stages[i];
            stages[i - 1] += step;
            step = (gap + step) * mults;
        }
        last += step;
        return (last[1] + last[0]) + last[2] - last[3] - z;
    }

private:
    std::array<varno::Float4, 4> stages{};
    varno::Float4 mults{};
    float z = 0;
    float zMult = 0;
};

/// An envelope follower that rises along one gamma kernel and falls along another.
class GammaEnv {
public:
    /// Sets the times, in seconds, and clears the state.
    void initialize(double sampleRate, float attackTime, float releaseTime) noexcept;
    void clear() noexcept;

    float process(float x) noexcept {
        const float rising = attack.nextSample(x);
        if (rising >= lastOutput) {
            release.settleAt(rising);
            lastOutput = rising;
        } else {
            lastOutput = release.nextSample(x);
        }
        return lastOutput;
    }

private:
    GammaKernel attack;
    GammaKernel release;
    float lastOutput = 0;
};

} // namespace halvex
