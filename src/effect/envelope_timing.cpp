/*
 * Turns a buffer of levels into attack, release and smoothing times for each sample. The lightly
 * smoothed crest divides the base speed and a warm-up ramp scales the result, so peaky material
 * gets short times. `initialize` must run first, because `clear` primes the smoother with the
 * coefficients and sample count derived there. The tracker, smoother and ramp carry over from
 * buffer to buffer.
 */
#include "effect/envelope_timing.h"

#include <cmath>

namespace velmora {
namespace {

constexpr float crestDecaySeconds = 0.2f;
constexpr float initialPeakDb = -15;
constexpr float initialAverageDb = -45;

constexpr double crestSmoothingSeconds = 5.65e-6;
constexpr double crestPrimingSeconds = 2.26e-5;
constexpr double warmupSeconds = 0.1;

/// The crest at which the gain's smoothing time is half a second; it is never below a quarter.
constexpr float smoothingCrestDb = 13.596f;

} // namespace

void EnvelopeTiming::initialize(double sampleRate) noexcept {
    crestTracker.initialize(static_cast<float>(sampleRate), crestDecaySeconds);

    const double follow = 1 - std::exp(-1 / (crestSmoothingSeconds * sampleRate));
    crestSmoothing = {.b0 = follow, .a1 = follow - 1};
    primingSamples = static_cast<int>(std::lround(crestPrimingSeconds * sampleRate));

    warmupDecay = std::exp(-1 / (warmupSeconds * sampleRate));
    clear();
}

void EnvelopeTiming::clear() noexcept {
    crestTracker.restartAt(initialPeakDb, initialAverageDb);
    crestSmoother = {};
    // Feeds in the 30 dB crest between the two starting levels, so that the first crests do not
    // start near 0 and make `1 / crest` blow up.
    for (int i = 0; i < primingSamples; ++i)
        crestSmoother.nextSampleFirstOrder(crestSmoothing, initialPeakDb - initialAverageDb);
    warmupState = 1;
}

void EnvelopeTiming::nextBuffer(std::span<const float> levelDb, float speed, float releaseRatio,
                                const EnvelopeTimes& times) noexcept {
    // The recursions come first and borrow two of the outputs, which leaves a loop that vectorises.
    const std::span<float> crest = times.attack;
    const std::span<float> warmup = times.smooth;
    trackCrest(levelDb, crest, warmup);

    const float releaseFactor = std::sqrt(releaseRatio);
    const float attackFactor = 1 / releaseFactor;
    for (std::size_t i = 0; i < levelDb.size(); ++i) {
        // Both are read before the stores below overwrite them: `crest` is `times.attack` and
        // `warmup` is `times.smooth`.
        const float perCrest = 1 / crest[i];
        const float ramp = warmup[i];
        // A speed of 0.02 s at a crest of 10 dB gives 0.002 s once the ramp is at 1. A ratio of 4
        // then splits that into 0.001 s of attack and 0.004 s of release.
        const float seconds = perCrest * speed * ramp;
        times.attack[i] = attackFactor * seconds;
        times.release[i] = seconds * releaseFactor;
        times.smooth[i] = (perCrest * smoothingCrestDb * (ramp * 0.5f) + ramp * 0.5f) * 0.5f;
    }
}

void EnvelopeTiming::trackCrest(std::span<const float> levelDb, std::span<float> crest,
                                std::span<float> warmup) noexcept {
    halvex::CrestTracker tracker = crestTracker; // a local copy, which the stores cannot alias
    for (std::size_t i = 0; i < levelDb.size(); ++i) {
        crest[i] =
            crestSmoother.nextSampleFirstOrder(crestSmoothing, tracker.nextSample(levelDb[i]));
        warmupState *= warmupDecay;
        warmup[i] = static_cast<float>(1 - warmupState);
    }
    crestTracker = tracker;
}

} // namespace velmora
