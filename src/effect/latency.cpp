/*
 * Works out how long the detector and the gain computer hold the gain back, in whole samples, so
 * that the audio can be delayed to match. Each filter's delay is rounded on its own before the
 * sums.
 */
#include "effect/latency.h"

#include "core/fatal.h"
#include "dsp/hfc_follower.h"
#include "effect/transient_design.h"

namespace velmora {
namespace {

/// What the upsampler and the decimator take together, rounded up.
constexpr int oversamplingDelay = 2;

int nearestSample(float samples) noexcept {
    constexpr float longestDelay = 1 << 30; // leaves room for the sums below
    varno::require(samples >= 0 && samples < longestDelay);
    return static_cast<int>(samples + 0.5f); // NOLINT(bugprone-incorrect-roundings): not negative
}

} // namespace

PathDelays pathDelaysFor(float sampleRate) noexcept {
    using halvex::HFCFollower;
    // About 1 / 2π. A cutoff of 25 Hz at 48 kHz has a period of 1920 samples, which gives 305.6
    // and rounds to 306.
    constexpr double radiansToCycles = 0.15915;

    const int halfWindow = HFCFollower::windowSizeFor(sampleRate) / 2;
    const int smoothing = nearestSample(HFCFollower::smoothingSecondsFor(sampleRate) * sampleRate);
    const int detector = halfWindow + smoothing;

    const float gainFilterPeriod = sampleRate / TransientDesign::gainSmootherDesc.cutoffHz;
    const int gainFilter = nearestSample(static_cast<float>(gainFilterPeriod * radiansToCycles));
    const int designer = halvex::EnvelopeBLAMP::latency + gainFilter;

    // The oversampled gain delays the wet path by itself, so only the dry path adds that share
    // here.
    return {.wet = detector + designer,
            .dry = detector + designer + oversamplingDelay,
            .level = designer};
}

} // namespace velmora
