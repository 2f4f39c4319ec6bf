#pragma once

#include "core/simd.h"

#include <array>
#include <span>

namespace halvex {

/// Turns time constants in seconds into one-pole coefficients, in place. A time of 0 gives 1
/// (follow at once) and an infinite time gives 0 (hold).
inline void timesToCoefficients(std::span<float> times, float sampleRate) noexcept {
    varno::transformByFours(times, [sampleRate](varno::Float4 seconds) {
        const varno::Float4 x = -1.0f / (sampleRate * seconds);
        return 1.0f - (isNearZero(x) ? expNearZero(x) : exp(x));
    });
}

/// An attack/release one-pole follower whose times may change with every sample. The corner that
/// each change leaves in the envelope is rounded off by a band-limited ramp, which makes the output
/// `latency` samples late. It never allocates.
class EnvelopeBLAMP {
public:
    static constexpr int latency = 3;

    /// Starts as if the input had always been `value`.
    void initialize(float newSampleRate, float value) noexcept {
        *this = {};
        sampleRate = newSampleRate;
        history.fill(value);
    }

    /// Calls `consume(index, envelope)` for each sample, so that the caller's own work overlaps
    /// with the recursion. The times, in seconds, are used up.
    template <class Consume>
    void nextBuffer(std::span<const float> input, std::span<float> attackTimes,
                    std::span<float> releaseTimes, Consume consume) noexcept {
        timesToCoefficients(attackTimes, sampleRate);
        timesToCoefficients(releaseTimes, sampleRate);

        EnvelopeBLAMP local = *this; // which the caller's stores cannot alias
        for (std::size_t i = 0; i < input.size(); ++i) {
            const float distance = input[i] - local.history[0];
            consume(i, local.advance(distance, distance > 0 ? attackTimes[i] : releaseTimes[i]));
        }
        *this = local;
    }

private:
    static constexpr float outerTap = 0.000260417f; // 1 / 3840
    static constexpr float innerTap = 0.0622396f;   // 239 / 3840

    float advance(float distance, float coefficient) noexcept {
        const float slopeChange = (coefficient - previousCoefficient) * (2 * distance);
        const float correction = (outerTap * slopeChange + innerTap * slopeHistory[1]) +
                                 (innerTap * slopeHistory[0] + outerTap * slopeHistory[2]);
        const float output = history[2] + correction;

        history = {distance * coefficient + history[0], history[0], history[1]};
        slopeHistory = {slopeChange, slopeHistory[0], slopeHistory[1]};
        previousCoefficient = coefficient;
        return output;
    }

    std::array<float, latency> history{}; // newest first
    std::array<float, latency> slopeHistory{};
    float previousCoefficient = 0.5f;
    float sampleRate = 0;
};

} // namespace halvex
