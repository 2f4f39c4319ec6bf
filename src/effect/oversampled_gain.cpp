/*
 * Doubles the rate of the audio and of its gain curve, multiplies the two with the gliding output
 * level, and brings the product back to the original rate. The sample pairs wait in fixed buffers
 * between the two loops. Filter states carry over between calls, so `clear` belongs at a break in
 * the signal.
 */
#include "effect/oversampled_gain.h"

#include <cassert>

namespace velmora {

void OversampledGain::initialize(float sampleRate) noexcept {
    upsampler.initialize();
    gainUpsampler.initialize();
    // The glide advances twice per frame, once for each half of a pair, so it needs the doubled
    // rate to keep its time constant.
    outputGain.initialize(2 * sampleRate, levelGlideSeconds);
    clear();
}

void OversampledGain::clear() noexcept {
    upsampler.clear();
    gainUpsampler.clear();
    outputGain.jumpTo(1);
    decimator.clear();
}

void OversampledGain::nextBuffer(std::span<float> left, std::span<float> right,
                                 std::span<const float> gain, float outputLevel) noexcept {
    const std::size_t frames = gain.size();
    assert(frames <= maxFrames);

    // The two upsamplers share a loop, so that each works while the other waits for its feedback.
    for (std::size_t i = 0; i < frames; ++i) {
        wet2x[i] = upsampler.nextSample({left[i], right[i]});
        gain2x[i] = gainUpsampler.nextSample(gain[i]);
    }

    outputGain.glideTo(outputLevel, [&](auto nextLevel) {
        for (std::size_t i = 0; i < frames; ++i) {
            const varno::Float2 first = wet2x[i].first * gain2x[i].first * nextLevel();
            const varno::Float2 second = wet2x[i].second * gain2x[i].second * nextLevel();
            const varno::Float2 frame = decimator.nextSample({first, second});
            left[i] = frame[0];
            right[i] = frame[1];
        }
    });
}

} // namespace velmora
