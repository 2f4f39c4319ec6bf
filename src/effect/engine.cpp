/*
 * Shapes transients by computing a gain from the input's level and applying it to a delayed copy,
 * to which a second delayed copy is added at the dry level. `process` runs the stages in a fixed
 * order, and they hand results on through the scratch members, whose used length is `frames`.
 * `reset` must come first, since it sizes the delays and sets the rate. `displaySignals` reads
 * what the last `process` left in the scratch buffers.
 */
#include "effect/engine.h"

#include "core/fatal.h"
#include "dsp/decibel.h"
#include "effect/latency.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace velmora {
namespace {

// Saved projects were mixed with these three, so they stay, odd as they are.
constexpr float gainClipDb = 28; // for the choice that reads "20 dB"
constexpr float outputTrimDb = -1;
// Together with the trim of -1 dB (0.891), this gives about 0.954 with the faders at 0 dB.
constexpr float saturationBoost = 1.07f;

// A limit so high that it stands for no clipping, which spares the gain curve a separate case.
constexpr float noClipDb = 1000;

float amountOf(const Controls& controls) noexcept {
    return controls.amountPercent * 0.01f;
}

/// Amount scales the faders in dB. At 0 % that makes NaN of a closed one, which stays closed.
float faderGain(float db) noexcept {
    return std::isnan(db) ? 0 : halvex::dbToGain(db);
}

void mixToMono(Stereo<const float> stereo, std::span<float> mono) noexcept {
    for (std::size_t i = 0; i < mono.size(); ++i)
        mono[i] = (stereo.left[i] + stereo.right[i]) * 0.5f;
}

bool isSilent(std::span<const float> samples) noexcept {
    // Only exact zeros count, of either sign. The faintest noise keeps the engine awake, and so
    // does a NaN, which never equals 0.
    return std::all_of(samples.begin(), samples.end(), [](float x) { return x == 0; });
}

/// Counts, where a search would stop early, because that vectorises and the answer is rarely no.
bool isFinite(std::span<const float> samples) noexcept {
    int bad = 0;
    for (const float x : samples)
        bad += !std::isfinite(x);
    return bad == 0;
}

} // namespace

void Engine::reset(double newSampleRate) {
    varno::require(newSampleRate > 0);
    // The stored rate starts at 0, which `require` refuses as a new rate, so the first reset
    // always initializes. Later resets to the same rate only clear.
    if (newSampleRate != sampleRate) {
        sampleRate = newSampleRate;
        initialize();
    }
    clear();
}

void Engine::initialize() {
    const auto rate = static_cast<float>(sampleRate);
    const PathDelays delays = pathDelaysFor(rate);
    wetL.delay.initialize(delays.wet);
    wetR.delay.initialize(delays.wet);
    dryL.delay.initialize(delays.dry);
    dryR.delay.initialize(delays.dry);
    levelDelay.initialize(delays.level);

    detector.initialize(rate);
    timing.initialize(sampleRate);
    transientDesign.initialize(rate);
    oversampledGain.initialize(rate);
    dryGain.initialize(rate, levelGlideSeconds);
    // Kept in frames, so that the count does not depend on piece size: 2 s at 48000 Hz is 96000
    // frames.
    silenceLimit = std::llround(tailSeconds * sampleRate);
}

void Engine::clear() noexcept {
    for (DelayedPath* path : {&wetL, &wetR, &dryL, &dryR})
        path->delay.clear();
    levelDelay.clear();

    detector.clear();
    timing.clear();
    transientDesign.clear();
    oversampledGain.clear();
    // The dry signal therefore glides up from nothing after a clear instead of starting at full
    // level.
    dryGain.jumpTo(0);
    silentFrames = 0;
}

void Engine::process(const Controls& controls, Stereo<const float> input,
                     Stereo<float> output) noexcept {
    assert(input.size() <= maxFrames && output.size() == input.size());
    // Must be set before any stage runs, because `piece` cuts every scratch buffer to this length.
    frames = input.size();

    if (isResting(input)) {
        outputSilence(output);
    } else {
        detectLevel(controls, input);
        computeGain(controls);
        mixDry(controls, input, applyGain(controls, input), output);

        // Once in a recursion, an infinity or a NaN would stay there for good.
        if (!isFinite(output.left) || !isFinite(output.right)) {
            // Clearing removes the bad value from the filters and delays. Silence then replaces
            // the output and also the level and gain that the displays would read.
            clear();
            outputSilence(output);
        }
    }
    // Comes last because the gain computation needs the undelayed level, while the displays get
    // the delayed one. It also runs at rest, so the line keeps moving and fills with the silence
    // floor.
    levelDelay.nextBuffer(piece(levelDb));
}

DisplaySignals Engine::displaySignals(Stereo<const float> output) noexcept {
    mixToMono(output, piece(monoOut));
    return {piece(monoIn), piece(monoOut), piece(levelDb), piece(gain)};
}

bool Engine::isResting(Stereo<const float> input) noexcept {
    if (!isSilent(input.left) || !isSilent(input.right)) {
        silentFrames = 0;
        return false;
    }
    // Tested before this piece is counted, so the piece that reaches the limit is still processed
    // and the next silent one is the first to rest. A single nonzero sample in either channel
    // starts the count again.
    const bool tailHasEnded = silentFrames >= silenceLimit;
    silentFrames += std::ssize(input);
    return tailHasEnded;
}

void Engine::detectLevel(const Controls& controls, Stereo<const float> input) noexcept {
    mixToMono(input, piece(monoIn));
    detector.setWeighting(controls.weighting);
    detector.nextBuffer(piece(monoIn), piece(levelDb), {},
                        halvex::dbToGain(controls.detectorBassDb));
}

void Engine::computeGain(const Controls& controls) noexcept {
    // Speed's milliseconds are taken as seconds, and the crest, tens of dB, divides them again.
    const EnvelopeTimes times = {piece(attackTimes), piece(releaseTimes), piece(smoothTimes)};
    timing.nextBuffer(piece(levelDb), controls.speedMs, controls.releaseRatio, times);

    // A longer release keeps the envelope above the level; the offset makes up for that.
    const float scaleDb = controls.gainMultiplier * (controls.gainDb * amountOf(controls));
    // Gain 12 dB, multiplier 2 and Amount 50 % give a scale of 12. A release ratio of 10 then
    // gives an offset of 2 * 1 * 12 / 20 = 1.2, and a ratio of 1 gives none. At 0 % both are 0.
    const GainCurve curve = {.scaleDb = scaleDb,
                             .offsetDb = 2 * std::log10(controls.releaseRatio) * scaleDb / 20,
                             .clipDb = controls.clipGain ? gainClipDb : noClipDb};
    transientDesign.nextBuffer(piece(levelDb), times, curve, piece(gain));
}

Stereo<float> Engine::applyGain(const Controls& controls, Stereo<const float> input) noexcept {
    // The trim stands outside the Amount scaling, so it holds at 0 % too. A fader at -6 dB with
    // Amount at 50 % gives -3 - 1 = -4 dB.
    float outputLevel = faderGain(controls.outputDb * amountOf(controls) + outputTrimDb);
    if (controls.saturation)
        outputLevel *= saturationBoost;

    const Stereo<float> wet = {wetL.take(input.left), wetR.take(input.right)};
    oversampledGain.nextBuffer(wet.left, wet.right, piece(gain), outputLevel);
    return wet;
}

void Engine::mixDry(const Controls& controls, Stereo<const float> input, Stereo<float> wet,
                    Stereo<float> output) noexcept {
    const float dryLevel = faderGain(controls.dryMixDb * amountOf(controls));
    // Both channels are copied before the loop first writes, and the wet copies were taken earlier
    // still. That is what allows the output to share memory with the input.
    const Stereo<float> dry = {dryL.take(input.left), dryR.take(input.right)};

    dryGain.glideTo(dryLevel, [&](auto nextLevel) {
        for (std::size_t i = 0; i < output.size(); ++i) {
            // Taken once per frame and used for both channels, so left and right keep the same
            // level throughout a glide.
            const float level = nextLevel();
            output.left[i] = dry.left[i] * level + wet.left[i];
            output.right[i] = dry.right[i] * level + wet.right[i];
        }
    });
}

void Engine::outputSilence(Stereo<float> output) noexcept {
    std::ranges::fill(output.left, 0.0f);
    std::ranges::fill(output.right, 0.0f);
    std::ranges::fill(piece(monoIn), 0.0f);
    std::ranges::fill(piece(levelDb), halvex::HFCFollower::silenceFloorDb);
    // Unity, not 0: a resting engine changes nothing, and the gain display should show that.
    std::ranges::fill(piece(gain), 1.0f);
}

// Delays a private copy and leaves the input untouched. The returned span points into `samples`,
// so it holds only until the next call on the same path, and the input must fit within
// `maxFrames`.
std::span<float> Engine::DelayedPath::take(std::span<const float> input) noexcept {
    const std::span<float> delayed(samples.data(), input.size());
    std::ranges::copy(input, delayed.begin());
    delay.nextBuffer(delayed);
    return delayed;
}

} // namespace velmora
