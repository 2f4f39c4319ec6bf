/*
 * Computes a linear gain from the level's distance to its envelope. `computeGainDb` writes
 * decibels to the output span, which `nextBuffer` then converts and low-passes in place. The
 * envelope, the level history, the smoothed gain and the low-pass run on across buffers, so
 * `initialize` has to come first and `clear` marks a new start.
 */
#include "effect/transient_design.h"

#include "dsp/decibel.h"

#include <algorithm>

namespace velmora {
namespace {

constexpr float initialLevelDb = -45;
constexpr float perFullDistance = 1.0f / 24;

/// The gain is mostly the curve itself, with a little of its smoothed copy.
constexpr float directShare = 0.82f;
constexpr float smoothedShare = 0.18f;

} // namespace

void TransientDesign::initialize(float newSampleRate) noexcept {
    sampleRate = newSampleRate;
    gainFilter.initialize(gainSmootherDesc, sampleRate);
    clear();
}

void TransientDesign::clear() noexcept {
    envelope.initialize(sampleRate, initialLevelDb);
    levelHistory.fill(initialLevelDb);
    smoothState = 0;
    gainFilter.clear();
}

void TransientDesign::nextBuffer(std::span<const float> levelDb, const EnvelopeTimes& times,
                                 GainCurve curve, std::span<float> gain) noexcept {
    computeGainDb(levelDb, times, curve, gain);
    varno::transformByFours(gain, [](varno::Float4 db) { return exp(db * halvex::nepersPerDb); });
    gainFilter.nextBuffer(gain);
}

void TransientDesign::computeGainDb(std::span<const float> levelDb, const EnvelopeTimes& times,
                                    GainCurve curve, std::span<float> gainDb) noexcept {
    const std::span<float> smoothing = times.smooth;
    // Works in place: from here on `times.smooth` holds coefficients instead of seconds.
    halvex::timesToCoefficients(smoothing, sampleRate);

    // Local copies, which the stores to `gainDb` cannot alias.
    auto history = levelHistory;
    float smoothed = smoothState;
    envelope.nextBuffer(levelDb, times.attack, times.release, [&](std::size_t i, float envelopeDb) {
        // The oldest entry is the level from three samples ago, to match the envelope's latency.
        // The shift below is written out for exactly three entries, so it has to follow that
        // latency.
        const float distanceDb = history.back() - envelopeDb;
        history = {levelDb[i], history[0], history[1]};

        // A level 12 dB above its envelope, with a scale of 6 dB and no offset, gives 12 / 24 * 6
        // = 3 dB.
        const float wanted = distanceDb * perFullDistance * curve.scaleDb + curve.offsetDb;
        const float limited = std::clamp(wanted, -curve.clipDb, curve.clipDb);
        smoothed += (limited - smoothed) * smoothing[i];
        gainDb[i] = limited * directShare + smoothed * smoothedShare;
    });
    levelHistory = history;
    smoothState = smoothed;
}

} // namespace velmora
