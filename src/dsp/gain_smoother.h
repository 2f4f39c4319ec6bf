#pragma once

#include <cmath>

namespace halvex {

/// A linear gain that glides towards its target.
///
/// Its steps round to nothing a little short of any target but 0, by up to a few thousandths of a
/// dB. That is part of the sound: a closed form or a wider type would settle elsewhere.
class GainSmoother {
public:
    void initialize(float sampleRate, float timeConstantSeconds) noexcept {
        const double samples = static_cast<double>(sampleRate) * timeConstantSeconds;
        coefficient = static_cast<float>(1 - std::exp(-1 / samples));
    }

    void jumpTo(float gain) noexcept { current = gain; }

    /// Calls `loop(nextGain)`, where each call of `nextGain()` is one sample's step. Mostly the
    /// gain is at rest, and then the loop is compiled with a constant in place of the recursion.
    template <class Loop>
    void glideTo(float target, Loop loop) noexcept {
        float gain = current;
        if (step(gain, target) == gain)
            loop([gain] { return gain; });
        else
            loop([&] { return gain = step(gain, target); });
        current = gain;
    }

private:
    static constexpr float snapDistance = 1e-10f;

    float step(float gain, float target) const noexcept {
        const float distance = target - gain;
        return std::abs(distance) < snapDistance ? target : gain + distance * coefficient;
    }

    float current = 0;
    float coefficient = 1;
};

} // namespace halvex
